#!/usr/bin/env bash
# Installs every Debian package the build needs; does nothing when all are present.
set -euo pipefail

packages=(
  build-essential g++ cmake ninja-build pkg-config lld
  googletest libgtest-dev libgmock-dev libbenchmark-dev libabsl-dev
  zlib1g-dev libdeflate-dev liblua5.2-dev libbullet-dev libbullet-extras-dev libfreetype-dev fonts-dejavu-core fonts-droid-fallback libstb-dev
  clang libclang-rt-dev
  libpugixml-dev libtinyxml2-dev libmuparser-dev librlottie-dev
  libimath-dev
  libogre-1.12-dev
  rapidjson-dev nlohmann-json3-dev
  libenet-dev
  libflatbuffers-dev
  libglm-dev libeigen3-dev
  libpng-dev
  libimgui-dev
  libunibreak-dev libharfbuzz-dev libfmt-dev
  libtweeny-dev
  libopenal-dev
  libosmesa6-dev
  libopencv-dev
  libboost-dev libsigc++-3.0-dev libluabind-dev
  libicu-dev
  libx11-dev libxrandr-dev libxtst-dev xvfb
  libsdl2-dev libogg-dev libvorbis-dev libtheora-dev
  gcovr
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
