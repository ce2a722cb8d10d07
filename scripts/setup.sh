#!/usr/bin/env bash
# Installs what building and testing need, from Debian's packages, when missing.
#   setup.sh                                  the packages of the Linux build
#   setup.sh --no-recommends PACKAGE...       those packages, without the
#                                             packages they only recommend
set -euo pipefail

install_options=()
if [ "${1:-}" = --no-recommends ]; then
  shift
  install_options=(--no-install-recommends)
  packages=("$@")
else
  packages=(build-essential cmake ninja-build pkg-config git sqlite3 libsqlite3-dev
            libeasyloggingpp-dev googletest libgtest-dev uuid-dev libbenchmark-dev valgrind
            clang libclang-rt-14-dev libcli11-dev nlohmann-json3-dev
            libc++-dev libc++abi-dev python3-pytest python3-venv mono-mcs postgresql libpq-dev)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update
  $SUDO apt-get install -y "${install_options[@]}" "${missing[@]}"
fi
