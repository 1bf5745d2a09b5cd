# googletest and gmock for the Windows test programs.
set -euo pipefail
source "$(dirname "$0")/common.sh"
cmake_static /usr/src/googletest googletest -Dgtest_disable_pthreads=OFF -DINSTALL_GTEST=ON
