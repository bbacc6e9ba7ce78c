#!/bin/sh
# Installs what the build, the tests and the Windows cross build need on Debian 12.
# Runs as root (or through sudo when it is available). Safe to run again.
set -eu

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then SUDO="sudo"; else
    echo "install-deps: run this as root (or install sudo)" >&2; exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive

PACKAGES="build-essential cmake pkg-config git python3 \
  rapidjson-dev libboost1.81-dev libgtest-dev libgmock-dev libbenchmark-dev libssl-dev libcli11-dev \
  binutils clang-format clang valgrind locales \
  bash-completion dpkg-dev fakeroot libcpp-httplib-dev zlib1g-dev libbrotli-dev \
  python3-dev python3-setuptools python3-pip python3-pytest python3-pandas python3-dask python3-distributed \
  python3-selenium chromium chromium-driver"
WINDOWS_PACKAGES="g++-mingw-w64-i686 wine wine32:i386"

want_windows=1
[ "${GROUPER_SKIP_WINDOWS:-0}" = "1" ] && want_windows=0

if [ "$want_windows" = "1" ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  $SUDO dpkg --add-architecture i386
fi

$SUDO apt-get update -qq
if [ "$want_windows" = "1" ]; then
  $SUDO apt-get install -y -qq --no-install-recommends $PACKAGES $WINDOWS_PACKAGES >/dev/null
else
  $SUDO apt-get install -y -qq --no-install-recommends $PACKAGES >/dev/null
fi
# A locale that writes decimal commas, for the tests that numbers read the same in any locale.
if ! locale -a 2>/dev/null | grep -qix 'de_DE.utf-\?8'; then
  $SUDO apt-get install -y -qq --no-install-recommends locales >/dev/null
  $SUDO localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
echo "install-deps: all packages are installed"
