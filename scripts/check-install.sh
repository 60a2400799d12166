#!/usr/bin/env bash
# Installs the build in build/ the ways a user gets it and checks that the desktop sees it:
# `cmake --install` into a staging folder, the desktop entries validated, the file types and
# the default application found by xdg-mime in a private data folder, the Debian package built,
# listed, resolved by apt as on a fresh Debian 12 and installed with apt, and the installed card
# editor started under a virtual display on a sample card, with a screenshot kept in
# build/install-check/.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
sample=$root/examples/postcard_address.qkx
out=$root/build/install-check
rm -rf "$out" && mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

fail() { echo "check-install: $*" >&2; exit 1; }

echo "== cmake --install into a staging folder"
stage=$work/stage
DESTDIR=$stage cmake --install build --prefix /usr >/dev/null
(cd "$stage" && find . -type f | sort)
for f in usr/bin/pellin usr/bin/korvel usr/bin/trillet usr/bin/lumenset usr/share/lumenset/pellin.html \
         usr/share/mime/packages/lumenset.xml usr/share/icons/hicolor/scalable/apps/pellin.svg; do
  [ -f "$stage/$f" ] || fail "not installed: /$f"
done
# The staged program starts on its own, away from the build tree.
"$stage/usr/bin/pellin" --version

echo "== desktop entries"
for entry in "$stage"/usr/share/applications/*.desktop; do
  report=$(desktop-file-validate "$entry" 2>&1) || fail "$report"
  [ -z "$report" ] || fail "$report"
  echo "valid: $(basename "$entry")"
done

echo "== file types and the default application, in a private data folder"
data=$work/data
mkdir -p "$data/mime/packages" "$data/applications" "$work/config"
cp "$stage"/usr/share/mime/packages/*.xml "$data/mime/packages/"
cp "$stage"/usr/share/applications/*.desktop "$data/applications/"
# Both tools report a file they cannot read and still end with status 0: any word is a failure.
report=$(XDG_DATA_DIRS=$data update-mime-database "$data/mime" 2>&1)
[ -z "$report" ] || fail "update-mime-database: $report"
report=$(update-desktop-database "$data/applications" 2>&1)
[ -z "$report" ] || fail "update-desktop-database: $report"
samples=$work/samples
mkdir -p "$samples"
cp "$sample" "$samples/card.qkx"
cp "$sample" "$samples/card-without-extension"
printf 'QKM100\0\0\0\0' >"$samples/templates.qkm"
printf 'QKM100\0\0\0\0' >"$samples/templates-without-extension"
printf 'QKR\0\0\0\0\0\0' >"$samples/database.qkb"
printf 'QKR\0\0\0\0\0\0' >"$samples/database-without-extension"
# No desktop session here: xdg-mime takes its generic path (mimetype from File::MimeInfo for
# file types, mimeinfo.cache for the default application), on our data folder alone.
query() {
  env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION XDG_DATA_HOME="$data" XDG_DATA_DIRS="$data" \
    XDG_CONFIG_HOME="$work/config" XDG_CONFIG_DIRS="$work/config" xdg-mime query "$@"
}
while read -r file expected; do
  got=$(query filetype "$samples/$file")
  echo "$file: $got"
  [ "$got" = "$expected" ] || fail "$file is $got, not $expected"
done <<'TYPES'
card.qkx application/x-lumenset-card-package
card-without-extension application/x-lumenset-card-package
templates.qkm application/x-lumenset-template-package
templates-without-extension application/x-lumenset-template-package
database.qkb application/x-orvane-database
database-without-extension application/x-orvane-database
TYPES
got=$(query default application/x-lumenset-card-package)
echo "default for card packages: $got"
[ "$got" = pellin.desktop ] || fail "card packages open with '$got', not pellin.desktop"

echo "== Debian package"
rm -f build/lumenset_*.deb
(cd build && cpack -G DEB >/dev/null)
deb=$(ls build/lumenset_*.deb)
dpkg-deb -I "$deb"
dpkg-deb -c "$deb"
depends=$(dpkg-deb -f "$deb" Depends)
for need in libqt6widgets6 libicu72 fonts-ipafont fonts-noto-cjk qt6-qpa-plugins libqt6svg6; do
  [[ $depends == *"$need"* ]] || fail "the package does not depend on $need: $depends"
done

echo "== on a fresh Debian 12: apt resolves the package from nothing installed"
if compgen -G "/var/lib/apt/lists/*_Packages*" >/dev/null; then
  : >"$work/no-packages"
  plan=$(apt-get install -s -o Dir::State::status="$work/no-packages" "$root/$deb" 2>&1) || fail "$plan"
  grep -q '^Inst lumenset ' <<<"$plan" || fail "$plan"
  echo "$(grep -c '^Inst ' <<<"$plan") packages to install, lumenset among them"
else
  echo "skipped: no package lists (apt-get update)"
fi

echo "== install with apt"
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --reinstall "$root/$deb" >/dev/null
dpkg-query -W lumenset
[ "$(dpkg-query -W -f='${Status}' lumenset)" = "install ok installed" ] || fail "lumenset is not installed"
# The system's databases, refreshed by the package triggers, know the card packages too.
got=$(env -u XDG_DATA_HOME -u XDG_DATA_DIRS HOME="$work" xdg-mime query filetype "$sample")
echo "installed file type of $(basename "$sample"): $got"
[ "$got" = application/x-lumenset-card-package ] || fail "the installed file type is $got"

echo "== the installed card editor on a sample card, under a virtual display"
mkdir -p "$work/home" && mkdir -m 700 "$work/runtime"
HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_RUNTIME_DIR=$work/runtime QT_QPA_PLATFORM=xcb \
  xvfb-run -a -s "-screen 0 1280x900x24" bash -c '
    /usr/bin/pellin "$1" >"$2/pellin.log" 2>&1 &
    pid=$!
    for _ in $(seq 1 120); do
      xwininfo -root -tree | grep -q "postcard_address" && break
      kill -0 $pid 2>/dev/null || break
      sleep 0.25
    done
    sleep 2
    xwininfo -root -tree >"$2/windows.txt"
    main=$(grep "postcard_address" "$2/windows.txt" | head -n 1 | awk "{print \$1}")
    [ -n "$main" ] && xprop -id "$main" WM_CLASS _NET_WM_ICON 2>&1 | head -n 2 >"$2/main-window.txt"
    xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$2/pellin.png"
    alive=no; kill -0 $pid 2>/dev/null && alive=yes
    kill $pid 2>/dev/null || true
    wait $pid 2>/dev/null || true
    echo "$alive" >"$2/alive"
  ' _ "$sample" "$out"
cat "$out/pellin.log"
grep '"' "$out/windows.txt" | grep -v 'has no name' | sed 's/^ *//' | head -n 12
[ "$(cat "$out/alive")" = yes ] || fail "pellin ended before the screenshot"
grep -q "postcard_address" "$out/windows.txt" || fail "no window shows postcard_address"
cat "$out/main-window.txt"
grep -q "_NET_WM_ICON(CARDINAL) = " "$out/main-window.txt" || fail "the main window has no icon"
colours=$(pngtopnm "$out/pellin.png" | ppmhist -noheader | wc -l)
echo "screenshot: $out/pellin.png ($colours colours)"
[ "$colours" -gt 50 ] || fail "the screenshot is nearly blank ($colours colours)"
echo "check-install: all good"
