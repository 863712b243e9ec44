#!/usr/bin/env bash
# Makes the seed corpora under fuzz/corpus/<target>/: small real samples of what each reader
# gets. Media are made with ffmpeg from its own test sources (a fraction of a second, an 8x8
# cover); text seeds are the program's own tool output, shipped files cut short, and a few
# hand-written cases of each format's quirks. Run again to refresh; existing seeds are replaced.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
out=$here/corpus
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
command -v ffmpeg >/dev/null || { echo "ffmpeg is needed" >&2; exit 1; }

seed() {  # seed TARGET NAME: stdin into corpus/TARGET/NAME
  mkdir -p "$out/$1"
  cat >"$out/$1/$2"
}

# --- media made with ffmpeg ----------------------------------------------------------------
ff=(ffmpeg -hide_banner -loglevel error -y)
"${ff[@]}" -f lavfi -i "testsrc=size=8x8:rate=1" -frames:v 1 "$tmp/cover.png"
"${ff[@]}" -f lavfi -i "testsrc=size=8x8:rate=1" -frames:v 1 -q:v 20 "$tmp/cover.jpg"
tone=(-f lavfi -i "sine=frequency=440:sample_rate=8000:duration=0.1")
meta=(-metadata title="T" -metadata artist="A" -metadata album="Al" -metadata date=2020
      -metadata genre=Rock -metadata track=3/9 -metadata comment=c)
"${ff[@]}" "${tone[@]}" "${meta[@]}" -c:a wmav2 -b:a 32k "$tmp/a.wma"
"${ff[@]}" "${tone[@]}" -i "$tmp/cover.png" -map 0 -map 1 "${meta[@]}" -c:a aac -b:a 16k -c:v copy \
  -disposition:v attached_pic "$tmp/a.m4a"
"${ff[@]}" "${tone[@]}" -i "$tmp/cover.png" -map 0 -map 1 "${meta[@]}" -c:a flac -c:v copy \
  -disposition:v attached_pic "$tmp/a.flac"
"${ff[@]}" "${tone[@]}" "${meta[@]}" -c:a libvorbis -q:a 0 -fflags +bitexact "$tmp/a.ogg"
"${ff[@]}" -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=0.1" "${meta[@]}" -c:a libopus -b:a 8k -fflags +bitexact "$tmp/a.opus"
"${ff[@]}" "${tone[@]}" -i "$tmp/cover.jpg" -map 0 -map 1 "${meta[@]}" -c:a libmp3lame -b:a 8k -c:v copy \
  -id3v2_version 3 -disposition:v attached_pic "$tmp/a.mp3"
"${ff[@]}" "${tone[@]}" -c:a aac -b:a 16k -f adts "$tmp/a.aac"
"${ff[@]}" "${tone[@]}" -c:a pcm_s16le "$tmp/a.wav"

# The tag reader's first byte picks the reader: 0 WMA/ASF, 1 MP4, 2 FLAC, 3 Ogg Vorbis, 4 Opus,
# 5 MP3, 6 AAC, 7 by content.
rm -rf "$out/fuzz_tag_reader"
i=0
for ext in wma m4a flac ogg opus mp3 aac; do
  { printf "\\x$(printf %02x $i)"; cat "$tmp/a.$ext"; } | seed fuzz_tag_reader "$ext"
  i=$((i + 1))
done
{ printf '\x07'; cat "$tmp/a.wav"; } | seed fuzz_tag_reader wav
# The in-process probe's first byte picks the name: 0 WMA ... 6 AAC as above, 7 WAV, 8 none.
rm -rf "$out/fuzz_lavf_banner"
i=0
for ext in wma m4a flac ogg opus mp3 aac wav; do
  { printf "\\x$(printf %02x $i)"; cat "$tmp/a.$ext"; } | seed fuzz_lavf_banner "$ext"
  i=$((i + 1))
done

# The loudness meter's raw float samples behind four bytes: channels, rate (4: 8000 Hz, 3: 400 Hz),
# layout (1: stereo, 3: mono; the upper bits repeat the samples) and the measures (7: all).
rm -rf "$out/fuzz_loudness"
{ printf '\x02\x04\x01\x07'; "${ff[@]}" -f lavfi -i "sine=frequency=440:sample_rate=8000:duration=0.05" -ac 2 \
    -f f32le -c:a pcm_f32le -; } | seed fuzz_loudness stereo-8000
{ printf '\x01\x03\xfb\x07'; "${ff[@]}" -f lavfi -i "anoisesrc=sample_rate=8000:duration=1" -ar 400 \
    -f f32le -c:a pcm_f32le -; } | seed fuzz_loudness mono-400-repeated
{ printf '\x01\x03\x03\x07'; printf '\x00\x00\xc0\x7f\x00\x00\x80\x7f\x00\x00\x80\xff\xff\xff\x7f\x7f'; } \
  | seed fuzz_loudness nan-inf-max

# --- FFmpeg's and ffprobe's own output on those files ----------------------------------------
# Run in the scratch folder, so that the lines name the inputs alike on every machine.
cd "$tmp"
for ext in wma m4a mp3; do
  ffmpeg -hide_banner -i "a.$ext" 2>&1 | seed fuzz_banner_parser "$ext.txt" || true
  ffmpeg -i "a.$ext" 2>&1 | seed fuzz_banner_parser "$ext-full.txt" || true
done
# The ffprobe target's first byte picks the reader: 0 format, 1 streams, 2 chapters, 3 the file
# list's chapter reader, 4 value unescaping.
rm -rf "$out/fuzz_ffprobe_report"
probe() { ffprobe -v quiet -of ini "$@"; }
for ext in wma m4a mp3; do
  { printf '\x00'; probe -show_format "a.$ext"; } | seed fuzz_ffprobe_report "$ext-format.ini"
  { printf '\x01'; probe -show_streams "a.$ext"; } | seed fuzz_ffprobe_report "$ext-streams.ini"
done
"${ff[@]}" "${tone[@]}" -metadata title="ch" -c:a flac "ch.flac"
printf ';FFMETADATA1\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=50\ntitle=One\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=50\nEND=100\ntitle=Two\n' >"ch.txt"
"${ff[@]}" -i "a.m4a" -i "ch.txt" -map 0:a -map_metadata 1 -c copy "ch.m4a"
{ printf '\x02'; probe -show_chapters "ch.m4a"; } | seed fuzz_ffprobe_report chapters.ini
{ printf '\x03'; probe -show_chapters "ch.m4a"; } | seed fuzz_ffprobe_report list-chapters.ini
printf '\x04a\\=b\\\\c\\nd\\te\\' | seed fuzz_ffprobe_report escapes.txt
ffmpeg -hide_banner -y -stats -i "a.wma" -c:a libmp3lame "out.mp3" 2>&1 | tr '\n' '\r' | seed fuzz_ffmpeg_output progress.txt
ffmpeg -hide_banner -y -i "missing.wma" "out.mp3" 2>&1 | seed fuzz_ffmpeg_output error.txt || true
ffmpeg -hide_banner -encoders >"encoders.txt" 2>/dev/null
head -40 "encoders.txt" | seed fuzz_encoder_list encoders.txt

# --- the program's own files, cut short --------------------------------------------------------
cp "$root/data/profiles/AAC_192.ini" "$root/data/profiles/Opus_48_speech.ini" "$root/data/profiles/MP3_VBR_V0.ini" \
  "$tmp/"
for f in AAC_192 Opus_48_speech MP3_VBR_V0; do seed fuzz_profile "$f.ini" <"$tmp/$f.ini"; done
printf '\xef\xbb\xbf[MAIN]\r\nAppName=SONARVO\r\nAppVer=1.4\r\nSortIndex=1e308\r\nBgColor=0xFFFFFFFF\r\n[AUDIO]\r\nOutputFormat=Opus\r\nAudioBitrate=100\r\nQuality=-2147483648\r\nVolume=99999\r\n[ADDITIONAL]\r\nTimeStart=1\r\nTimeStartH=-5\r\nTimeStartMs=0x7FFFFFFF\r\n' \
  | seed fuzz_profile quirks.ini
for f in Auric Jet Luna; do seed fuzz_style_file "$f.vsf" <"$root/data/styles/$f.vsf"; done
printf '[style]\nname= Odd \nbase=\n[palette]\nwindow=#12345G\nTEXT=#abcdef\nButton= #000000 \nNoSuchRole=#FFFFFF\n[StyleSheet]\nFile=../../etc/passwd\n' \
  | seed fuzz_style_file quirks.vsf
for f in English German; do head -c 3000 "$root/data/lang/$f.ini" | seed fuzz_language_file "$f.ini"; done
printf '[INFO]\nLangName_InEnglish=X\n[MAIN]\nchKeepFileDates=%%s%%s%%s\\n\\t%%\n[Errors]\nFileNotFound=%%s\\\n' \
  | seed fuzz_language_file placeholders.ini
for f in Carbon Glossy; do seed fuzz_ini_file "$f.ini" <"$root/data/styles/$f.vsf"; done
printf '\xff\xfe[\x00A\x00]\x00\n\x00k\x00=\x001\x00\n\x00' | seed fuzz_ini_file utf16le.ini
printf '[A]\nk=1\n[a]\nK=2\n=x\n[]\nnokey\n[B\nk==v\n' | seed fuzz_ini_file duplicates.ini

# --- hand-written cases of the small formats ---------------------------------------------------
printf '[VersionInfo]\r\nLastVersion=1.5\r\nReleaseDate=2020.03.14\r\n' | seed fuzz_version_file newer.ini
printf '[VersionInfo]\nLastVersion= 1 , 4 \n' | seed fuzz_version_file comma.ini
printf '[versioninfo]\nlastversion=1.4.2\n' | seed fuzz_version_file three-parts.ini
printf '<html><body>404</body></html>\n' | seed fuzz_version_file error-page.html
printf '[VersionInfo]\nLastVersion=999999999.999\n\0[VersionInfo]\nLastVersion=2.0\n' | seed fuzz_version_file zero-byte.ini
printf '/music/a.wma\r\n/music/./b.wma\r\n./c.wma\r\nd.wma\r\n//e.wma\r\n/music//f.wma\r\n\r\n' | seed fuzz_file_list crlf.lst
printf '\xef\xbb\xbf/m\xc3\xbcsic/\xe6\x97\xa5.wma\n/.\n/\n.\n..\n/a/./\n' | seed fuzz_file_list bom.lst
printf '\xff\xfe/\x00a\x00.\x00w\x00m\x00a\x00\r\x00\n\x00' | seed fuzz_file_list utf16.lst
printf '\xef\xbb\xbf;Encoding: UTF-8\n;\n;List of directories\n;\n[Item_01]\nActive=1\nValue=[/data/Music]\n[Item_02]\nActive=0\nValue=[  /with blanks/.  ]\n' \
  | seed fuzz_directory_list directories.ini
printf '[Item_01]\nValue=/a/\n[item_01]\nValue=/b\n[Item_02]\nActive=x\nValue=[[/c]]\n[ ]\nValue=/d\n[Item_03]\nValue=\n' \
  | seed fuzz_directory_list quirks.dirlist
echo "Seeds written under $out"
