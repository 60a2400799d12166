#!/usr/bin/env bash
# Installs the Debian 12 packages Lumenset needs to build, run and test, only those missing,
# so it is quick on a prepared machine. Run as root or with sudo available.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins qt6-svg-dev libgl-dev
  libicu-dev googletest libgtest-dev libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb xauth fonts-ipafont fonts-noto-cjk
  # Qt's own dialogs and buttons in the user's language (it recommends nothing)
  qt6-translations-l10n
  libwmf-bin fonts-urw-base35 poppler-utils libemf2svg-dev
  # the page setup's gLabels sheets; the printing system with a PDF queue for the printing tests
  glabels-data cups printer-driver-cups-pdf
  # scripts/check-install.sh: the Debian package (dpkg-shlibdeps), desktop entries, file types
  # (xdg-mime's generic path uses File::MimeInfo's mimetype), window list and screenshot
  dpkg-dev desktop-file-utils shared-mime-info xdg-utils libfile-mimeinfo-perl
  x11-utils x11-apps netpbm
  # the host link's end-to-end test presses keys in the card editor's window
  xdotool
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all packages present"
  exit 0
fi

echo "setup: installing ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
