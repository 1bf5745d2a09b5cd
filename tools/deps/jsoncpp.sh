# jsoncpp, for the update service's reply.
set -euo pipefail
source "$(dirname "$0")/common.sh"
src=$(fetch_source libjsoncpp)
cmake_static "$src" jsoncpp \
  -DJSONCPP_WITH_TESTS=OFF -DJSONCPP_WITH_POST_BUILD_UNITTEST=OFF \
  -DJSONCPP_WITH_PKGCONFIG_SUPPORT=OFF -DJSONCPP_WITH_CMAKE_PACKAGE=ON \
  -DBUILD_STATIC_LIBS=ON -DBUILD_OBJECT_LIBS=OFF
