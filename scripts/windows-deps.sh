#!/usr/bin/env bash
# Makes what the Windows cross build needs and Debian ships no Windows build
# of, each cached under build/windows-deps keyed on its package's version:
#   SQLite        from Debian's source package of the installed libsqlite3-dev,
#                 amalgamated with tcl, compiled as sqlite3.dll with the
#                 options Debian's own build uses;
#   Easylogging++ the header and .cc of libeasyloggingpp-dev, copied aside so
#                 that the cross compiler never sees /usr/include;
#   GoogleTest    built from /usr/src/googletest with the toolchain.
# Writes build/windows-deps/deps.cmake, an initial cache for the cross build.
# Usage: scripts/windows-deps.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
deps="$root/build/windows-deps"
triple=x86_64-w64-mingw32
toolchain="$root/cmake/mingw-w64-x86_64.cmake"
mkdir -p "$deps"

version_of() { dpkg-query -W -f='${source:Version}' "$1"; }

# --- SQLite ---------------------------------------------------------------
sqlite_version="$(version_of libsqlite3-dev)"
sqlite="$deps/sqlite-$sqlite_version"
if [ ! -f "$sqlite/.done" ]; then
  rm -rf "$sqlite"; mkdir -p "$sqlite/src" "$sqlite/include" "$sqlite/lib" "$sqlite/bin"
  # A private apt configuration with deb-src entries for the archives the
  # machine already uses; the machine's own configuration is not touched.
  apt_dir="$deps/apt"
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT)' | sort -u |
    while read -r uri release component; do
      echo "deb-src $uri $release $component"
    done > "$apt_dir/sources.list"
  cat > "$apt_dir/apt.conf" <<CONF
Dir::State::Lists "$apt_dir/lists";
Dir::Cache "$apt_dir/cache";
Dir::Etc::SourceList "$apt_dir/sources.list";
Dir::Etc::SourceParts "/nonexistent";
CONF
  export APT_CONFIG="$apt_dir/apt.conf"
  apt-get update -qq
  (cd "$sqlite/src" && apt-get source -qq --download-only "sqlite3=$sqlite_version" >/dev/null 2>&1)
  unset APT_CONFIG
  # Unpacked with Debian's patches applied, as its own build has them.
  (cd "$sqlite/src" && dpkg-source -x ./*.dsc tree >/dev/null 2>&1)
  tree="$sqlite/src/tree"
  # The amalgamation, made with tclsh by upstream's makefile.
  mkdir -p "$sqlite/amalgamation"
  (cd "$sqlite/amalgamation" && "$tree/configure" --disable-tcl >/dev/null && make -s sqlite3.c >/dev/null 2>&1)
  # The -D options of Debian's build, from debian/rules.
  grep -o -- '-DSQLITE_[A-Z0-9_]*\(=[^ \\]*\)\?' "$tree/debian/rules" | sort -u > "$sqlite/compile-options.txt"
  # shellcheck disable=SC2046
  "$triple-gcc-posix" -O2 -fno-strict-aliasing -shared -o "$sqlite/bin/sqlite3.dll" "$sqlite/amalgamation/sqlite3.c" \
    $(cat "$sqlite/compile-options.txt") -DSQLITE_API='__declspec(dllexport)' \
    -Wl,--out-implib,"$sqlite/lib/libsqlite3.dll.a"
  cp "$sqlite/amalgamation/sqlite3.h" "$sqlite/amalgamation/sqlite3ext.h" "$sqlite/include/"
  rm -rf "$sqlite/src" "$sqlite/amalgamation"
  touch "$sqlite/.done"
fi

# --- Easylogging++ --------------------------------------------------------
elpp_version="$(version_of libeasyloggingpp-dev)"
elpp="$deps/easyloggingpp-$elpp_version"
if [ ! -f "$elpp/.done" ]; then
  rm -rf "$elpp"; mkdir -p "$elpp/include"
  cp "$(dpkg -L libeasyloggingpp-dev | grep '^/usr/include/easylogging++\.h$')" \
     "$(dpkg -L libeasyloggingpp-dev | grep '^/usr/include/easylogging++\.cc$')" "$elpp/include/"
  touch "$elpp/.done"
fi

# --- GoogleTest -----------------------------------------------------------
gtest_version="$(version_of googletest)"
gtest="$deps/googletest-$gtest_version"
if [ ! -f "$gtest/.done" ]; then
  rm -rf "$gtest" "$deps/googletest-build"
  cmake -S /usr/src/googletest -B "$deps/googletest-build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX="$gtest" -DBUILD_GMOCK=OFF \
    -Dgtest_disable_pthreads=OFF >/dev/null
  cmake --build "$deps/googletest-build" --parallel "$(nproc)" >/dev/null
  cmake --install "$deps/googletest-build" >/dev/null
  rm -rf "$deps/googletest-build"
  touch "$gtest/.done"
fi

cat > "$deps/deps.cmake" <<CACHE
set(SQLite3_INCLUDE_DIR "$sqlite/include" CACHE PATH "")
set(SQLite3_LIBRARY "$sqlite/lib/libsqlite3.dll.a" CACHE FILEPATH "")
set(VNL_SQLITE3_DLL "$sqlite/bin/sqlite3.dll" CACHE FILEPATH "")
set(EASYLOGGINGPP_INCLUDE_DIR "$elpp/include" CACHE PATH "")
set(GTest_DIR "$gtest/lib/cmake/GTest" CACHE PATH "")
set(CMAKE_FIND_ROOT_PATH "/usr/$triple;$sqlite;$elpp;$gtest" CACHE STRING "")
CACHE
