#!/usr/bin/env bash
# The pkg-config file names the install folders right whether they are given
# below the prefix or as absolute paths: configures the project both ways in
# a scratch folder and reads the folders back through pkg-config.
set -euo pipefail
# The folders lie outside the source tree, as install folders must.
source_dir="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
expect() {  # build-dir variable expected
  local got
  got="$(PKG_CONFIG_PATH="$1" pkg-config --variable="$2" vnlservice)"
  if [ "$got" != "$3" ]; then
    echo "install paths: $2 is '$got', expected '$3'" >&2
    exit 1
  fi
}
configure() {  # build-dir cmake-options...
  local dir="$1"; shift
  cmake -S "$source_dir" -B "$dir" -G Ninja -DVNL_BUILD_TESTS=OFF -DVNL_BUILD_EXAMPLES=OFF \
    -DVNL_INSTALL=ON -DCMAKE_INSTALL_PREFIX="$work/prefix" "$@" >/dev/null
}
configure "$work/relative" -DCMAKE_INSTALL_LIBDIR=lib64 -DCMAKE_INSTALL_INCLUDEDIR=inc
expect "$work/relative" libdir "$(PKG_CONFIG_PATH="$work/relative" pkg-config --variable=prefix vnlservice)/lib64"
expect "$work/relative" includedir "$(PKG_CONFIG_PATH="$work/relative" pkg-config --variable=prefix vnlservice)/inc"
configure "$work/absolute" -DCMAKE_INSTALL_LIBDIR="$work/elsewhere/lib" -DCMAKE_INSTALL_INCLUDEDIR="$work/elsewhere/include"
expect "$work/absolute" libdir "$work/elsewhere/lib"
expect "$work/absolute" includedir "$work/elsewhere/include"
echo "install paths: ok"
