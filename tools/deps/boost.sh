# boost: thread, filesystem, locale (and system, date_time, which they use);
# everything else is headers.
set -euo pipefail
source "$(dirname "$0")/common.sh"
src=$(fetch_source boost1.74)
cd "$src"
# Debian's source lacks the generated grammar of the build engine.
engine=tools/build/src/engine
if [ ! -f "$engine/jamgram.cpp" ]; then
  (cd "$engine" && bison -y -d -o jamgram.cpp jamgram.y)
fi
[ -x ./b2 ] || ./bootstrap.sh --with-toolset=gcc >/dev/null
cat > zq-user-config.jam <<JAM
using gcc : mingw : $ZQ_MINGW-g++-posix : <archiver>$ZQ_MINGW-ar <ranlib>$ZQ_MINGW-ranlib <rc>$ZQ_MINGW-windres ;
JAM
rm -rf "$ZQ_DEPS_ROOT/build-boost"
./b2 -q -j"$ZQ_JOBS" --user-config=zq-user-config.jam \
  --build-dir="$ZQ_DEPS_ROOT/build-boost" --prefix="$ZQ_DEPS_PREFIX" --layout=system \
  toolset=gcc-mingw target-os=windows threadapi=win32 address-model=64 \
  architecture=x86 binary-format=pe abi=ms \
  link=static runtime-link=static variant=release threading=multi \
  boost.locale.icu=off boost.locale.iconv=off boost.locale.winapi=on \
  --with-thread --with-filesystem --with-locale --with-system --with-date_time \
  install
rm -rf "$ZQ_DEPS_ROOT/build-boost"
