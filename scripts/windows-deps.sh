#!/usr/bin/env bash
# Makes what the Windows cross build needs and Debian ships no Windows build
# of, each cached under build/windows-deps keyed on its package's version:
#   SQLite        from Debian's source package of the installed libsqlite3-dev,
#                 amalgamated with tcl, compiled as sqlite3.dll with the
#                 options Debian's own build uses;
#   libpq         from Debian's source package of the installed libpq-dev
#                 (postgresql-15): only src/port, src/common and
#                 src/interfaces/libpq, as libpq.dll, without SSL, GSSAPI,
#                 LDAP, zlib, readline or ICU;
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

# step NAME COMMAND...: runs one step with its output in build/windows-deps/logs/NAME.log;
# when it fails, shows the log's tail and where the log is, and stops.
mkdir -p "$deps/logs"
step() {
  local name="$1"; shift
  local log="$deps/logs/$name.log"
  if ! "$@" >"$log" 2>&1; then
    echo "windows-deps: $name failed; the end of its log ($log):" >&2
    tail -n 40 "$log" >&2
    exit 1
  fi
}

# fetch_source PACKAGE VERSION DIR: downloads Debian's source package
# PACKAGE=VERSION into DIR through a private apt configuration with deb-src
# entries for the archives the machine already uses; the machine's own
# configuration is not touched.
fetch_source() {
  local apt_dir="$deps/apt"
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
  APT_CONFIG="$apt_dir/apt.conf" apt-get update -qq &&
    (cd "$3" && APT_CONFIG="$apt_dir/apt.conf" apt-get source -qq --download-only "$1=$2")
}

# --- SQLite ---------------------------------------------------------------
sqlite_version="$(version_of libsqlite3-dev)"
sqlite="$deps/sqlite-$sqlite_version"
if [ ! -f "$sqlite/.done" ]; then
  rm -rf "$sqlite"; mkdir -p "$sqlite/src" "$sqlite/include" "$sqlite/lib" "$sqlite/bin"
  step sqlite-source fetch_source sqlite3 "$sqlite_version" "$sqlite/src"
  # Unpacked with Debian's patches applied, as its own build has them.
  step sqlite-unpack bash -c 'cd "$1" && dpkg-source -x ./*.dsc tree' _ "$sqlite/src"
  tree="$sqlite/src/tree"
  # The amalgamation, made with tclsh by upstream's makefile.
  mkdir -p "$sqlite/amalgamation"
  step sqlite-configure bash -c 'cd "$1" && "$2/configure" --disable-tcl' _ "$sqlite/amalgamation" "$tree"
  step sqlite-amalgamation make -s -C "$sqlite/amalgamation" sqlite3.c
  # The -D options of Debian's build, from debian/rules.
  grep -o -- '-DSQLITE_[A-Z0-9_]*\(=[^ \\]*\)\?' "$tree/debian/rules" | sort -u > "$sqlite/compile-options.txt"
  # shellcheck disable=SC2046
  step sqlite-dll "$triple-gcc-posix" -O2 -fno-strict-aliasing -shared -o "$sqlite/bin/sqlite3.dll" "$sqlite/amalgamation/sqlite3.c" \
    $(cat "$sqlite/compile-options.txt") -DSQLITE_API='__declspec(dllexport)' \
    -Wl,--out-implib,"$sqlite/lib/libsqlite3.dll.a"
  cp "$sqlite/amalgamation/sqlite3.h" "$sqlite/amalgamation/sqlite3ext.h" "$sqlite/include/"
  rm -rf "$sqlite/src" "$sqlite/amalgamation"
  touch "$sqlite/.done"
fi

# --- libpq ----------------------------------------------------------------
libpq_version="$(version_of libpq-dev)"
libpq_source="$(dpkg-query -W -f='${source:Package}' libpq-dev)"
libpq="$deps/libpq-$libpq_version"
if [ ! -f "$libpq/.done" ]; then
  rm -rf "$libpq"; mkdir -p "$libpq/src" "$libpq/build" "$libpq/include" "$libpq/lib" "$libpq/bin"
  step libpq-source fetch_source "$libpq_source" "$libpq_version" "$libpq/src"
  step libpq-unpack bash -c 'cd "$1" && dpkg-source -x ./*.dsc tree' _ "$libpq/src"
  # Upstream's own mingw build, configured for the client library alone: the
  # connector needs none of the optional libraries.
  step libpq-configure bash -c 'cd "$1" && "$2/configure" --host="$3" CC="$3-gcc-posix" \
    --without-readline --without-zlib --without-icu --without-openssl --without-gssapi --without-ldap --disable-nls' \
    _ "$libpq/build" "$libpq/src/tree" "$triple"
  # libpq's makefile builds the generated headers, src/port and src/common first.
  step libpq-build make -s -C "$libpq/build/src/interfaces/libpq" -j "${VNL_JOBS:-$(nproc)}"
  cp "$libpq/build/src/interfaces/libpq/libpq.dll" "$libpq/bin/"
  cp "$libpq/build/src/interfaces/libpq/libpq.a" "$libpq/lib/libpq.dll.a"
  cp "$libpq/src/tree/src/interfaces/libpq/libpq-fe.h" "$libpq/src/tree/src/interfaces/libpq/libpq-events.h" \
     "$libpq/src/tree/src/include/postgres_ext.h" "$libpq/build/src/include/pg_config_ext.h" "$libpq/include/"
  rm -rf "$libpq/src" "$libpq/build"
  touch "$libpq/.done"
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
  step googletest-configure cmake -S /usr/src/googletest -B "$deps/googletest-build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX="$gtest" \
    -DBUILD_GMOCK=OFF -Dgtest_disable_pthreads=OFF
  step googletest-build cmake --build "$deps/googletest-build" --parallel "${VNL_JOBS:-$(nproc)}"
  step googletest-install cmake --install "$deps/googletest-build"
  rm -rf "$deps/googletest-build"
  touch "$gtest/.done"
fi

cat > "$deps/deps.cmake" <<CACHE
set(SQLite3_INCLUDE_DIR "$sqlite/include" CACHE PATH "")
set(SQLite3_LIBRARY "$sqlite/lib/libsqlite3.dll.a" CACHE FILEPATH "")
set(VNL_SQLITE3_DLL "$sqlite/bin/sqlite3.dll" CACHE FILEPATH "")
set(PostgreSQL_INCLUDE_DIR "$libpq/include" CACHE PATH "")
set(PostgreSQL_LIBRARY "$libpq/lib/libpq.dll.a" CACHE FILEPATH "")
set(VNL_LIBPQ_DLL "$libpq/bin/libpq.dll" CACHE FILEPATH "")
set(EASYLOGGINGPP_INCLUDE_DIR "$elpp/include" CACHE PATH "")
set(GTest_DIR "$gtest/lib/cmake/GTest" CACHE PATH "")
set(CMAKE_FIND_ROOT_PATH "/usr/$triple;$sqlite;$libpq;$elpp;$gtest" CACHE STRING "")
CACHE
