#!/usr/bin/env bash
# Installs what the program needs, builds it, lays out a program folder of its
# own and starts the program. Run as root on Debian 12. Without a display the
# program runs on a private virtual screen (Xvfb).
set -euo pipefail
cd "$(dirname "$0")/.."
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends cmake g++ make pkg-config fonts-dejavu-core \
  qt6-base-dev qt6-base-dev-tools libgl-dev libqt6sql6-sqlite libqt6sql6-odbc libqt6sql6-psql \
  libqt6sql6-mysql libqt6sql6-ibase tdsodbc libsodium-dev qt6-translations-l10n xvfb xauth >/dev/null
cmake -S . -B build-run -DCMAKE_BUILD_TYPE=Release -DKORVANE_BUILD_TESTS=OFF >/dev/null
cmake --build build-run -j"$(nproc)" --target korvane
HOME_DIR=${KORVANE_HOME:-/opt/korvane}
mkdir -p "$HOME_DIR"
install -m 755 build-run/app/korvane "$HOME_DIR/korvane"
# The icons and skins, read in place of the resource library "Korvane.DLL".
install -m 644 build-run/app/Korvane.rcc "$HOME_DIR/Korvane.rcc"
if [[ ! -e $HOME_DIR/Korvane.Dat ]]; then
  # A first settings file; GENEL/ERPTIPI names the ERP the program serves.
  printf '[GENEL]\nERPTIPI=4M1A\n' >"$HOME_DIR/Korvane.Dat"
  chmod 600 "$HOME_DIR/Korvane.Dat"
fi
if [[ -z ${DISPLAY:-} ]]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$HOME_DIR/korvane" "$@"
fi
exec "$HOME_DIR/korvane" "$@"
