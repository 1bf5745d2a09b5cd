# Shared settings of the dependency recipes.
# The Windows libraries live in a versioned prefix outside the repo; bump the
# version when the set of libraries or their ABI changes.
ZQ_DEPS_ROOT=${ZQ_DEPS_ROOT:-/opt/zq-deps}
ZQ_DEPS_VERSION=${ZQ_DEPS_VERSION:-w64-1}
ZQ_DEPS_PREFIX=$ZQ_DEPS_ROOT/$ZQ_DEPS_VERSION
ZQ_DEPS_STAMPS=$ZQ_DEPS_PREFIX/.stamps
ZQ_DEPS_SRC=$ZQ_DEPS_ROOT/src
ZQ_MINGW=x86_64-w64-mingw32
ZQ_JOBS=${ZQ_JOBS:-$(nproc)}
export ZQ_DEPS_ROOT ZQ_DEPS_VERSION ZQ_DEPS_PREFIX ZQ_DEPS_STAMPS ZQ_DEPS_SRC ZQ_MINGW ZQ_JOBS

# run_step NAME RECIPE [EXTRA_FILES...]: runs RECIPE unless its stamp matches
# the hash of the recipe, of common.sh and of the extra files.
run_step() {
  local name=$1 recipe=$2; shift 2
  local hash stamp=$ZQ_DEPS_STAMPS/$name
  hash=$(cat "$recipe" "$(dirname "$recipe")/common.sh" "$@" | sha256sum | cut -c1-16)
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$hash" ]; then
    echo "install: $name up to date"
    return 0
  fi
  local t0; t0=$(date +%s)
  echo "install: $name ..."
  bash "$recipe" >"$ZQ_DEPS_ROOT/$name.log" 2>&1 || {
    echo "install: $name FAILED, last lines of $ZQ_DEPS_ROOT/$name.log:" >&2
    tail -n 40 "$ZQ_DEPS_ROOT/$name.log" >&2
    return 1
  }
  echo "$hash" >"$stamp"
  echo "install: $name built in $(( $(date +%s) - t0 )) s"
}

# fetch_source PKG: unpacks Debian's source package PKG (bookworm) once and
# prints its directory.
fetch_source() {
  local pkg=$1 dir=$ZQ_DEPS_SRC/$1
  if [ ! -f "$dir/.unpacked" ]; then
    rm -rf "$dir"; mkdir -p "$dir"
    (cd "$dir" && apt-get source -qq "$pkg/bookworm" >/dev/null)
    touch "$dir/.unpacked"
  fi
  find "$dir" -mindepth 1 -maxdepth 1 -type d | head -n 1
}

# A CMake toolchain file for the recipes that build with CMake.
write_toolchain() {
  cat >"$ZQ_DEPS_ROOT/toolchain.cmake" <<TC
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER $ZQ_MINGW-gcc-posix)
set(CMAKE_CXX_COMPILER $ZQ_MINGW-g++-posix)
set(CMAKE_RC_COMPILER $ZQ_MINGW-windres)
set(CMAKE_FIND_ROOT_PATH /usr/$ZQ_MINGW $ZQ_DEPS_PREFIX)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
TC
  echo "$ZQ_DEPS_ROOT/toolchain.cmake"
}

# cmake_static SRC_DIR BUILD_NAME [CMAKE_ARGS...]: cross-builds and installs
# a CMake project as static release libraries into the prefix.
cmake_static() {
  local src=$1 name=$2; shift 2
  local tc; tc=$(write_toolchain)
  rm -rf "$ZQ_DEPS_ROOT/build-$name"
  cmake -S "$src" -B "$ZQ_DEPS_ROOT/build-$name" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$tc" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$ZQ_DEPS_PREFIX" -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_POSITION_INDEPENDENT_CODE=OFF "$@"
  cmake --build "$ZQ_DEPS_ROOT/build-$name" -j "$ZQ_JOBS"
  cmake --install "$ZQ_DEPS_ROOT/build-$name"
  rm -rf "$ZQ_DEPS_ROOT/build-$name"
}
