set -euo pipefail
source "$(dirname "$0")/common.sh"
src=$(fetch_source zlib)
cp "$(dirname "$0")/minizip.cmake" "$src/contrib/minizip/CMakeLists.txt"
cmake_static "$src/contrib/minizip" minizip -DZLIB_USE_STATIC_LIBS=ON
