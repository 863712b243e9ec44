#!/usr/bin/env bash
# The installed program: `cmake --install` into a temporary prefix, then sonarvo-cli from there
# with HOME pointed at an empty folder. It must convert with the shipped profiles, find the
# user's own files in the XDG config directory (and those win over the shipped ones), write
# nothing into the prefix and nothing into HOME on its own; the menu entry and the AppStream
# metainfo must validate.
# Usage: install_check.sh BUILD_DIR MEDIA_DIR DESKTOP_FILE METAINFO_FILE
set -euo pipefail
build=$1 media=$2 desktop_built=$3 metainfo_built=$4
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix=$tmp/prefix
cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" || { cat "$tmp/install.log"; fail "cmake --install"; }
cli=$prefix/bin/sonarvo-cli
shared=$prefix/share/sonarvo
[ -x "$cli" ] || fail "bin/sonarvo-cli not installed"
for f in lang/English.ini profiles/MP3_192_CBR.ini styles/Carbon.vsf data/audio_bitrates.txt; do
  [ -f "$shared/$f" ] || fail "share/sonarvo/$f not installed"
done
[ -f "$prefix/share/man/man1/sonarvo-cli.1.gz" ] || fail "manual page not installed"
[ -z "$(find "$prefix" -name .keep)" ] || fail "placeholder files installed"
snapshot() { (cd "$prefix" && find . -printf '%p %s %T@ %m\n' | sort); }
before=$(snapshot)

export HOME=$tmp/home
unset XDG_CONFIG_HOME
mkdir "$HOME"
work=$tmp/work
mkdir "$work"
cd "$work"
cp "$media/tagged.wma" in.wma
cp "$media/tone.wav" in.wav

# codec and bitrate of the first audio stream, e.g. "mp3,192000"
audio_of() { ffprobe -v error -select_streams a:0 -show_entries stream=codec_name,bit_rate -of csv=p=0 "$1"; }
run_cli() {  # run_cli OUTDIR ARGS...: runs the installed CLI, which must succeed
  local out=$1
  shift
  "$cli" -OUTDIR="$work/$out" "$@" >"$tmp/cli.log" 2>&1 || { cat "$tmp/cli.log"; fail "sonarvo-cli $* failed"; }
}
home_files() { (cd "$HOME" && find . -mindepth 1 | sort | tr '\n' ' '); }

# The shipped profile from share/sonarvo; the tools from PATH; nothing written anywhere.
"$cli" --tools >"$tmp/tools.log" || { cat "$tmp/tools.log"; fail "--tools: FFmpeg not found"; }
grep -qxF "settings  $HOME/.config/sonarvo/Sonarvo.ini" "$tmp/tools.log" || { cat "$tmp/tools.log"; fail "--tools: settings"; }
grep -qxF "shipped   $shared" "$tmp/tools.log" || { cat "$tmp/tools.log"; fail "--tools: shipped files"; }
run_cli out1 -PROFILE=MP3_192_CBR in.wma
[ "$(audio_of out1/in.mp3)" = "mp3,192000" ] || fail "shipped profile not applied: $(audio_of out1/in.mp3)"
[ -z "$(home_files)" ] || fail "HOME written by a conversion: $(home_files)"

# The user's profile of the same name wins; the user's settings file is read from ~/.config/sonarvo.
mkdir -p "$HOME/.config/sonarvo/profiles"
sed 's/^AudioBitrate=.*/AudioBitrate=64/' "$shared/profiles/MP3_192_CBR.ini" \
  >"$HOME/.config/sonarvo/profiles/MP3_192_CBR.ini"
run_cli out2 -PROFILE=MP3_192_CBR in.wma
[ "$(audio_of out2/in.mp3)" = "mp3,64000" ] || fail "user's profile did not win: $(audio_of out2/in.mp3)"
if "$cli" -OUTDIR="$work/out3" in.wav >"$tmp/cli.log" 2>&1; then fail "a WAV input was accepted by default"; fi
printf '[MAIN]\nAcceptAllMediaFiles=1\n' >"$HOME/.config/sonarvo/Sonarvo.ini"
run_cli out3 -PROFILE=MP3_192_CBR in.wav
[ "$(audio_of out3/in.mp3)" = "mp3,64000" ] || fail "settings file in ~/.config/sonarvo not read"
expected="./.config ./.config/sonarvo ./.config/sonarvo/Sonarvo.ini ./.config/sonarvo/profiles ./.config/sonarvo/profiles/MP3_192_CBR.ini "
[ "$(home_files)" = "$expected" ] || fail "HOME changed by the CLI: $(home_files)"

# XDG_CONFIG_HOME moves the user's folder.
mv "$HOME/.config" "$tmp/xdg"
XDG_CONFIG_HOME=$tmp/xdg run_cli out4 -PROFILE=MP3_192_CBR in.wav
[ "$(audio_of out4/in.mp3)" = "mp3,64000" ] || fail "XDG_CONFIG_HOME not followed"

# The desktop program, when built: installed with its menu entry and icons, and it starts.
desktop=$prefix/share/applications/org.sonarvo.Sonarvo.desktop
metainfo=$prefix/share/metainfo/org.sonarvo.Sonarvo.metainfo.xml
if [ -x "$prefix/bin/sonarvo" ]; then
  [ -f "$desktop" ] && [ -f "$metainfo" ] || fail "menu entry or metainfo not installed"
  for icon in scalable/apps/org.sonarvo.Sonarvo.svg 48x48/apps/org.sonarvo.Sonarvo.png; do
    [ -f "$prefix/share/icons/hicolor/$icon" ] || fail "icon $icon not installed"
  done
  rc=0
  QT_QPA_PLATFORM=offscreen timeout 5 "$prefix/bin/sonarvo" >"$tmp/gui.log" 2>&1 || rc=$?
  [ "$rc" = 124 ] || { cat "$tmp/gui.log"; fail "the installed desktop program ended with $rc at start"; }
else
  echo "no desktop program built: checking the menu entry and metainfo of the build tree"
  desktop=$desktop_built
  metainfo=$metainfo_built
fi
desktop-file-validate "$desktop" || fail "desktop-file-validate $desktop"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate $metainfo"

[ "$(snapshot)" = "$before" ] || { diff <(echo "$before") <(snapshot) || true; fail "the prefix was written to"; }
echo "install check passed"
