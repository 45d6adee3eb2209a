#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the game need.
# Idempotent and quiet; does nothing (and needs no network) when all are present.
set -euo pipefail

PACKAGES=(
  # build and tests
  cmake ninja-build g++ pkg-config ccache
  # the formatting check (tools/checks/check-format.sh)
  clang-format
  # the scripts that play the game through its window and sample its pixels
  python3
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool
  # window dumps of the game played through its window (xwd)
  x11-apps
  # the message box of a game that cannot start (xmessage)
  x11-utils
  # the locale sources the case-mapping tests compile a Turkish locale from (localedef)
  locales
  # window, GL
  libglfw3-dev libgl1-mesa-dev libgl1-mesa-dri libepoxy-dev
  # images, compression, fonts, XML
  libpng-dev libjpeg-dev libtiff-dev libwebp-dev
  zlib1g-dev libminizip-dev
  libfreetype-dev libfontconfig-dev fonts-dejavu-core
  # fonts copied into the game's resources by tools/generate/make-resources
  fonts-comfortaa fonts-league-spartan
  libtinyxml2-dev
  # JSON, hashing, tables
  rapidjson-dev libjansson-dev libxxhash-dev uthash-dev
  # physics, navigation, outlines
  libbox2d-dev libbullet-dev librecast-dev libpolyclipping-dev
  # networking
  libcurl4-openssl-dev libwebsockets-dev libboost-dev libavahi-client-dev
  # the platform tests give libdbus back as they found it after each test
  libdbus-1-dev
  # service discovery tests start their own bus and daemon (the network match tests in network
  # namespaces of their own: ip)
  avahi-daemon dbus-daemon iproute2
  # the played test of paths (tools/play/play-paths.sh): delay and jitter on a link (wirefilter), loss and
  # outages (nft)
  vde2 nftables
  # sound
  libopenal-dev libsndfile1-dev
  # OpenAL Soft's PulseAudio client, for the test of a sound server that never answers
  libpulse0
  # the loudness measure (ITU BS.1770) that the generator's own is checked against
  libebur128-dev
  # measuring and hearing the generated sounds one by one (README)
  sox
)

missing=()
for p in "${PACKAGES[@]}"; do
  # "install ok installed" only: a removed package leaves a config-files entry behind.
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
