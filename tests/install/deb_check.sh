#!/usr/bin/env bash
# The .deb that `cpack -G DEB` builds from the build tree: its name, control fields, dependencies
# and contents, checked with dpkg-deb without installing it.
# Usage: deb_check.sh BUILD_DIR
set -euo pipefail
build=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$tmp" >"$tmp/cpack.log" 2>&1 || { cat "$tmp/cpack.log"; fail "cpack"; }
debs=("$tmp"/sonarvo_*_"$(dpkg --print-architecture)".deb)
[ ${#debs[@]} = 1 ] && [ -f "${debs[0]}" ] || { ls "$tmp"; fail "no single sonarvo_VERSION_ARCH.deb"; }
deb=${debs[0]}
echo "built $(basename "$deb")"

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = sonarvo ] || fail "Package: $(field Package)"
[ -n "$(field Maintainer)" ] && [ -n "$(field Description)" ] || fail "Maintainer or Description missing"
depends=$(field Depends)
echo "Depends: $depends"
need=(ffmpeg libmediainfo0v5 libqt6core6 libtag1v5 zlib1g libc6 libstdc++6)
contents=$(dpkg-deb --contents "$deb" | awk '{print $6}')
has() { grep -qxF "$1" <<<"$contents"; }
if has ./usr/bin/sonarvo; then
  need+=(libqt6widgets6 libqt6network6 qt6-qpa-plugins libqt6svg6)
  for f in ./usr/share/applications/org.sonarvo.Sonarvo.desktop ./usr/share/metainfo/org.sonarvo.Sonarvo.metainfo.xml \
           ./usr/share/icons/hicolor/scalable/apps/org.sonarvo.Sonarvo.svg \
           ./usr/share/icons/hicolor/256x256/apps/org.sonarvo.Sonarvo.png; do
    has "$f" || fail "$f missing from the package"
  done
fi
dep_names=$(tr ',|' '\n\n' <<<"$depends" | awk '{print $1}')
for p in "${need[@]}"; do
  grep -qxF "$p" <<<"$dep_names" || fail "Depends lacks $p"
done
for f in ./usr/bin/sonarvo-cli ./usr/share/sonarvo/lang/English.ini ./usr/share/sonarvo/profiles/MP3_192_CBR.ini \
         ./usr/share/sonarvo/styles/Carbon.vsf ./usr/share/man/man1/sonarvo-cli.1.gz; do
  has "$f" || fail "$f missing from the package"
done
outside=$(grep -vE '^\./(usr/.*)?$' <<<"$contents" || true)
[ -z "$outside" ] || fail "files outside /usr: $outside"

# The packaged program runs from its unpacked tree and finds its shipped files there.
dpkg-deb --extract "$deb" "$tmp/root"
file "$tmp/root/usr/bin/sonarvo-cli" | grep -q ", stripped" || fail "sonarvo-cli is not stripped"
"$tmp/root/usr/bin/sonarvo-cli" --version | grep -qF "$(field Version)" || fail "sonarvo-cli --version"
echo "package check passed"
