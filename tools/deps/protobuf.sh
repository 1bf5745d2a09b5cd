# protobuf's full runtime (descriptors, reflection), the same version as the
# native protoc that generates the code for both trees.
set -euo pipefail
source "$(dirname "$0")/common.sh"
src=$(fetch_source protobuf)
cmake_static "$src" protobuf \
  -Dprotobuf_BUILD_TESTS=OFF -Dprotobuf_BUILD_PROTOC_BINARIES=OFF \
  -Dprotobuf_BUILD_LIBPROTOC=OFF -Dprotobuf_WITH_ZLIB=OFF \
  -Dprotobuf_BUILD_SHARED_LIBS=OFF -Dprotobuf_BUILD_EXAMPLES=OFF
