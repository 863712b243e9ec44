#!/usr/bin/env bash
# Screenshots of the desktop program for looking at it as a user would: starts the built
# program under Xvfb (through guiprobe's gui-session) with the test media on its list and
# saves PNGs into docs/screenshots/.
#
#   bash scripts/screenshots.sh [BUILD_DIR]      (default: build; build it first)
#   SONARVO_SHOTS=secondary bash scripts/screenshots.sh   (only some groups: main, filelist, secondary,
#                                                         list, conversion, progressend, formats, scale2)
#
# Each shot runs a fresh copy of the program in a temporary portable layout, so the build
# tree's own settings are never touched. To add a window, add a shot_* function below and
# call it from the list at the end.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
guiprobe_dir=${GUIPROBE_DIR:-/work/shared/tools/guiprobe}
out=$root/docs/screenshots
title='Sonarvo 1.4  [64-bit]'

if [ ! -x "$build/bin/sonarvo" ]; then
  echo "screenshots: $build/bin/sonarvo is missing; build first (cmake --build $build)" >&2
  exit 2
fi
media=$build/media
bash "$root/tests/fixtures/make_media.sh" "$media" >/dev/null
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A portable copy of the program with a settings file of our own.
#   layout DIR STYLE [extra INI lines...]
layout() {
  local dir=$1 style=$2
  shift 2
  mkdir -p "$dir"
  cp "$build/bin/sonarvo" "$dir/"
  for d in lang styles profiles data; do cp -r "$build/bin/$d" "$dir/"; done
  {
    echo "[MAIN]"
    echo "LanguageIni=${shot_lang:-English.ini}"
    echo "Left=0"
    echo "Top=0"
    echo "Width=${shot_width:-1180}"
    echo "Height=${shot_height:-760}"
    echo "AcceptAllMediaFiles=1"
    echo "FileAnalysis=Full"
    echo "StyleName=$style"
    for line in "$@"; do echo "$line"; done
  } >"$dir/Sonarvo.ini"
}

# The list the shots show: a few of the test media, in a fixed order.
media_args=("$media/tagged.wma" "$media/mono.wma" "$media/video.wmv" "$media/plain.asf" "$media/with blank.wma"
            "$media/tagged.mp3" "$media/chapters.m4a")

# What the program is started with; a shot may set other files and restores these.
app_args=("${media_args[@]}")

# A long input, so that a shot can catch a job in the middle.
long_wma() {
  [ -f "$work/long.wma" ] || ffmpeg -hide_banner -loglevel error -nostdin -f lavfi \
    -i "sine=frequency=440:duration=1800" -c:a wmav2 -b:a 64k "$work/long.wma"
  echo "$work/long.wma"
}

# Runs the program of DIR inside a private X session and calls the shot commands there.
#   session DIR COMMANDS...   (COMMANDS is run with the session's environment, $title set)
# shot_screen sets the session's screen (default 1280x800x24); shot_env holds extra
# NAME=VALUE words for the program's environment (for example QT_SCALE_FACTOR=2).
session() {
  local dir=$1 args=""
  shift
  # printf with no arguments would still print one empty, quoted argument
  [ ${#app_args[@]} -eq 0 ] || args=$(printf '%q ' "${app_args[@]}")
  cat >"$work/inside.sh" <<INSIDE
#!/usr/bin/env bash
set -euo pipefail
export PATH="$guiprobe_dir:\$PATH"
env ${shot_env:-} "$dir/sonarvo" $args >"$dir/stdout.log" 2>&1 &
pid=\$!
guiprobe wait-window '$title' 60 >/dev/null
sleep 1.5   # let analysis results and the style settle
$*
guiprobe close '$title' >/dev/null || kill \$pid
wait \$pid || true
INSIDE
  chmod +x "$work/inside.sh"
  "$guiprobe_dir/gui-session" --screen "${shot_screen:-1280x800x24}" -- "$work/inside.sh"
}

# The main window in one style.   shot_main STYLE FILE
shot_main() {
  local style=$1 file=$2 dir="$work/$2"
  layout "$dir" "$style" "fpTagExpanded=1" "fpAdditionalExpanded=1"
  session "$dir" "guiprobe screenshot '$out/$file.png' -w '$title'"
  echo "screenshots: $out/$file.png"
}

# The main window at the size of a first start (1024 x 722), in English and in the longer
# German captions.
shot_default_size() {
  local lang file
  for lang in English German; do
    file=main-default-size$([ "$lang" = English ] || echo "-${lang,,}")
    shot_width=1024 shot_height=722 shot_lang=$lang.ini layout "$work/$file" "Windows" "fpTagExpanded=1" "TagSettings=Add"
    session "$work/$file" "guiprobe screenshot '$out/$file.png' -w '$title'"
    echo "screenshots: $out/$file.png"
  done
}

# The main window with the settings column folded away: the list takes the whole width.
#   shot_collapsed STYLE FILE
shot_collapsed() {
  local style=$1 file=$2 dir="$work/$2"
  layout "$dir" "$style" "RightPanelCollapsed=1"
  session "$dir" "guiprobe screenshot '$out/$file.png' -w '$title'"
  echo "screenshots: $out/$file.png"
}

# The main window with nothing on the list: the hint in the list's middle.   shot_empty STYLE FILE
shot_empty() {
  local style=$1 file=$2 dir="$work/$2"
  layout "$dir" "$style"
  app_args=()
  session "$dir" "guiprobe screenshot '$out/$file.png' -w '$title'"
  app_args=("${media_args[@]}")
  echo "screenshots: $out/$file.png"
}

# The same windows at a scale factor of 2 (a HiDPI screen), light and dark, at the size of a
# first start: icons must be sharp and no text cut.
shot_scale2() {
  local style suffix
  for style in Windows Carbon; do
    suffix=$([ "$style" = Windows ] && echo light || echo dark)
    shot_env=QT_SCALE_FACTOR=2 shot_screen=2200x1500x24 shot_width=1024 shot_height=722 \
      shot_main "$style" "main-scale2-$suffix"
    shot_env=QT_SCALE_FACTOR=2 shot_screen=2200x1500x24 shot_width=1024 shot_height=722 \
      shot_collapsed "$style" "main-collapsed-scale2-$suffix"
    shot_env=QT_SCALE_FACTOR=2 shot_screen=2200x1500x24 shot_width=1024 shot_height=722 \
      shot_empty "$style" "main-empty-scale2-$suffix"
    shot_env=QT_SCALE_FACTOR=2 shot_screen=2200x1500x24 shot_progress_end "$style" "progress-end-scale2-$suffix"
  done
}

# The panels that the default layout leaves below the fold.
shot_lower_panels() {
  local dir="$work/lower"
  layout "$dir" "Luna" "fpOutputExpanded=0" "fpProfileExpanded=0" "fpAudioExpanded=0" "fpAdditionalExpanded=1" \
    "fpTagExpanded=1" "TagSettings=Add"
  session "$dir" "guiprobe screenshot '$out/main-additional-metadata.png' -w '$title'"
  echo "screenshots: $out/main-additional-metadata.png"
}

# The Audio panel after choosing AAC, Opus, Vorbis and FLAC in it as a user does (a click on
# the format list, Escape, the format's first letter), starting from MP3 at 44100 Hz: each
# format's own lists, the controls that do not apply greyed out, and for Opus the 48000 Hz it
# takes in place of 44100 and its longest mode, "CVBR - Constrained variable bitrate".
# The Metadata panel below the list shows which tag lists still apply.
#   shot_formats STYLE SUFFIX   ->  audio-<format>-SUFFIX.png
shot_formats() {
  local style=$1 suffix=$2 fmt key extra dir file
  for fmt in aac opus vorbis flac; do
    key=${fmt:0:1}
    extra=""
    # The mode list shows its current text as its name: "VBR - Variable bitrate" is Opus's first.
    [ "$fmt" = opus ] && extra="guiprobe find sonarvo 'combo box' 'VBR - Variable bitrate' --wait 10 >/dev/null
guiprobe click sonarvo 'combo box' 'VBR - Variable bitrate' --mouse >/dev/null
sleep 0.5; xdotool key Escape; sleep 0.3; xdotool key c"
    file=audio-$fmt-$suffix
    dir="$work/$file"
    layout "$dir" "$style" "fpOutputExpanded=0" "fpProfileExpanded=0" "fpAudioExpanded=1" "fpAdditionalExpanded=0" \
      "fpTagExpanded=1" "TagSettings=Add"
    sed 's/^AudioSampling=.*/AudioSampling=44100/' "$build/bin/profiles/MP3_192_CBR.ini" >"$dir/profiles/__Last.ini"
    session "$dir" "guiprobe find sonarvo 'combo box' 'MP3 - MPEG-1 Layer 3' --wait 20 >/dev/null
guiprobe click sonarvo 'combo box' 'MP3 - MPEG-1 Layer 3' --mouse >/dev/null
sleep 0.5; xdotool key Escape; sleep 0.3; xdotool key $key
$extra
xdotool mousemove 1270 790; sleep 0.8
guiprobe screenshot '$out/$file.png' -w '$title'"
    echo "screenshots: $out/$file.png"
  done
}

# The progress window in the middle of a job, over the main window.   shot_progress STYLE FILE
# Its caption carries the percentage: the shot waits until it reads 40 % or more (a fixed wait
# misses the job on a fast machine), then closes the window, which aborts the run.
# With JOBS above 1, that many long inputs run at once and the shot waits for 10 % of the run.
#   shot_progress STYLE FILE [JOBS]
shot_progress() {
  local style=$1 file=$2 jobs=${3:-1} dir="$work/$2" least=40
  layout "$dir" "$style" "fpTagExpanded=0" "ParallelJobs=$jobs"
  app_args=("$(long_wma)" "$media/tagged.wma" "$media/mono.wma")
  if [ "$jobs" -gt 1 ]; then
    least=10
    app_args=()
    for i in $(seq "$jobs"); do
      # In the shot's own folder: the outputs are written beside them.
      [ -f "$dir/long$i.wma" ] || cp "$(long_wma)" "$dir/long$i.wma"
      app_args+=("$dir/long$i.wma")
    done
  fi
  cat >"$work/progress.sh" <<SHOTS
#!/usr/bin/env bash
set -euo pipefail
progress() { guiprobe windows --x11 | awk -F'\t' '\$5 ~ /^Progress: / {print \$1 "\t" \$5; exit}'; }
guiprobe key '$title' ctrl+e
for i in \$(seq 200); do
  line=\$(progress)
  pc=\$(echo "\$line" | sed -n 's/.*Progress: \([0-9]*\)%.*/\1/p')
  [ -n "\$pc" ] && [ "\$pc" -ge $least ] && break
  sleep 0.1
done
[ -n "\${line:-}" ] || { echo "screenshots: the progress window did not show" >&2; exit 1; }
sleep 0.3   # the labels repaint with the bar
import -window "\${line%%\$'\t'*}" '$out/$file.png'
import -window root '$out/$file-over-main.png'
for i in 1 2 3 4 5; do
  line=\$(progress)
  [ -z "\$line" ] && break
  guiprobe close "\${line#*\$'\t'}" >/dev/null 2>&1 && break
done
sleep 1
SHOTS
  session "$dir" "bash '$work/progress.sh'"
  app_args=("${media_args[@]}")
  echo "screenshots: $out/$file.png, $out/$file-over-main.png"
}

# The progress window after a two-job run, "Close after conversion" off: the last status and a
# full bar.   shot_progress_end STYLE FILE
shot_progress_end() {
  local style=$1 file=$2 dir="$work/$2"
  layout "$dir" "$style" "fpTagExpanded=0" "ParallelJobs=2" "[PROGRESS]" "CloseAfterConversion=0"
  app_args=()
  for i in 1 2 3; do
    [ -f "$dir/song$i.wma" ] || cp "$media/tagged.wma" "$dir/song$i.wma"
    app_args+=("$dir/song$i.wma")
  done
  cat >"$work/progress-end.sh" <<SHOTS
#!/usr/bin/env bash
set -euo pipefail
progress() { guiprobe windows --x11 | awk -F'\t' '\$5 ~ /^(Progress: |Conversion\$)/ {print \$1 "\t" \$5; exit}'; }
guiprobe key '$title' ctrl+e
sleep 2
line=""
# The run is over when the program's own title is back.
for i in \$(seq 300); do
  guiprobe windows --x11 | awk -F'\t' '{print \$5}' | grep -qxF '$title' && line=\$(progress)
  [ -n "\$line" ] && break
  sleep 0.1
done
[ -n "\$line" ] || { echo "screenshots: the run did not end" >&2; guiprobe windows --x11 >&2; exit 1; }
sleep 1.5   # the run's end is drawn after the last job's line
import -window "\${line%%\$'\t'*}" '$out/$file.png'
guiprobe close "\${line#*\$'\t'}" >/dev/null 2>&1 || true
sleep 0.5
SHOTS
  session "$dir" "bash '$work/progress-end.sh'"
  app_args=("${media_args[@]}")
  echo "screenshots: $out/$file.png"
}

# The error log window after a run with a damaged file.   shot_errors STYLE FILE
shot_errors() {
  local style=$1 file=$2 dir="$work/$2"
  layout "$dir" "$style" "fpTagExpanded=0"
  cp "$media/empty.wma" "$work/damaged.wma"
  app_args=("$media/tagged.wma" "$work/damaged.wma" "$media/mono.wma")
  session "$dir" "guiprobe key '$title' ctrl+e; guiprobe wait-window 'Errors (1)' 60 >/dev/null;" \
    "guiprobe screenshot '$out/$file.png' -w 'Errors (1)'"
  app_args=("${media_args[@]}")
  echo "screenshots: $out/$file.png"
}

# The file list in one style: icons, bold names, a split file with its chapter rows, grey
# unchecked rows, three selected rows, the footer with the totals.   shot_filelist STYLE FILE
shot_filelist() {
  local style=$1 file=$2 dir="$work/$2"
  layout "$dir" "$style" "colAudioBitrate=9,90,1" "colTagArtist=10,100,1"
  # Without a window manager the window sits at 0,0: the second row is about 120 px down.
  session "$dir" "xdotool mousemove 260 206 click 1; sleep 0.2; guiprobe key '$title' space
xdotool mousemove 260 118 click 1; sleep 0.2; guiprobe key '$title' shift+Down shift+Down
sleep 0.5; guiprobe screenshot '$out/$file.png' -w '$title'"
  echo "screenshots: $out/$file.png"
}

# The column menu of the list's header, open.
shot_header_menu() {
  local dir="$work/header-menu"
  layout "$dir" "Windows"
  session "$dir" "xdotool mousemove 300 73 click 3; sleep 0.8; guiprobe screenshot '$out/filelist-column-menu.png'"
  echo "screenshots: $out/filelist-column-menu.png"
}

# The secondary windows in one style: options, file information, tools information, the update
# check (against a version file served from 127.0.0.1 that announces 1.5), About and the
# output directory list editor.   shot_secondary STYLE SUFFIX
shot_secondary() {
  local style=$1 suffix=$2 dir="$work/secondary-$2" port server
  mkdir -p "$dir/www"
  printf '[VersionInfo]\nLastVersion=1.5\nReleaseDate=2020.03.14\n' >"$dir/www/version.ini"
  port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  python3 -m http.server "$port" --bind 127.0.0.1 --directory "$dir/www" >/dev/null 2>&1 &
  server=$!
  layout "$dir" "$style" "UpdateURL=http://127.0.0.1:$port/version.ini" "OutDirMode=CUSTOM" "OutDir=/home/me/Music"
  printf ';Encoding: UTF-8\n[Item_01]\nActive=1\nValue=[/home/me/Music]\n\n[Item_02]\nActive=1\nValue=[/home/me/Converted]\n\n[Item_03]\nActive=0\nValue=[/media/usb/Audio books]\n' \
    >"$dir/data/directories.ini"
  cat >"$work/secondary.sh" <<SHOTS
#!/usr/bin/env bash
set -euo pipefail
main='$title'
shoot() {  # shoot TITLE FILE: waits for the window, saves it, closes it with Esc
  guiprobe wait-window "\$1" 20 >/dev/null
  sleep \${3:-0.8}
  guiprobe screenshot "$out/\$2-$suffix.png" -w "\$1"
  echo "screenshots: $out/\$2-$suffix.png"
  guiprobe key "\$1" Escape
  guiprobe wait-window "\$1" 10 --gone >/dev/null || true
}
guiprobe key "\$main" F12
shoot 'Options' options
guiprobe key "\$main" F10
shoot 'File properties' file-info 2.5
guiprobe key "\$main" ctrl+shift+i
shoot 'Tools info' tools-info
guiprobe key "\$main" ctrl+shift+u
shoot 'Check for updates' check-update 3
guiprobe key "\$main" ctrl+shift+F1
shoot 'About' about
guiprobe click sonarvo 'push button' -r '^Edit output directory list' >/dev/null
shoot 'Directories' directory-list
SHOTS
  session "$dir" "bash '$work/secondary.sh'"
  kill "$server" 2>/dev/null || true
  wait "$server" 2>/dev/null || true
}

if [ "${SONARVO_ALL_STYLES:-0}" = "1" ]; then
  # Every shipped style, for a look at each (not kept in docs/).
  out=$work/all-styles-out
  mkdir -p "$out"
  for vsf in "$build"/bin/styles/*.vsf; do
    name=$(sed -n 's/^Name=//p' "$vsf" | tr -d '\r')
    shot_main "$name" "style-$(echo "$name" | tr ' A-Z' '-a-z')"
  done
  mkdir -p "${SONARVO_ALL_STYLES_DIR:-/tmp/sonarvo-styles}"
  cp "$out"/*.png "${SONARVO_ALL_STYLES_DIR:-/tmp/sonarvo-styles}/"
  exit 0
fi

# SONARVO_SHOTS="main filelist secondary" takes only some of the groups (default: all).
want() { [ -z "${SONARVO_SHOTS:-}" ] || [[ " $SONARVO_SHOTS " == *" $1 "* ]]; }
if want main; then
  shot_main "Windows" main-windows
  shot_main "Iceberg Classico" main-iceberg-classico
  shot_main "Carbon" main-carbon
  shot_default_size
  shot_lower_panels
fi
if want list; then
  shot_collapsed "Windows" main-collapsed
  shot_collapsed "Carbon" main-collapsed-carbon
  shot_empty "Windows" main-empty
  shot_empty "Carbon" main-empty-carbon
fi
if want scale2; then
  shot_scale2
fi
if want filelist; then
  shot_filelist "Windows" filelist-windows
  shot_filelist "Carbon" filelist-carbon
  shot_header_menu
fi
if want secondary; then
  shot_secondary "Windows" light
  shot_secondary "Carbon" dark
fi
if want formats; then
  shot_formats "Windows" windows
  shot_formats "Carbon" carbon
fi
if want conversion; then
  shot_progress "Windows" progress-windows
  shot_progress "Carbon" progress-carbon
  shot_progress "Windows" progress-jobs-windows 2
  shot_progress "Carbon" progress-jobs-carbon 2
  shot_errors "Windows" errors-windows
  shot_errors "Carbon" errors-carbon
fi
if want conversion || want progressend; then
  shot_progress_end "Windows" progress-end-windows
  shot_progress_end "Carbon" progress-end-carbon
fi
