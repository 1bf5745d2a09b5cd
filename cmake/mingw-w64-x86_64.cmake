# Cross toolchain of the Windows tree: mingw-w64 for x86_64 with posix threads,
# libraries from the project's dependency prefix (tools/install.sh).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
if(NOT ZQ_DEPS_PREFIX)
  set(ZQ_DEPS_PREFIX /opt/zq-deps/w64-1)
endif()
set(ZQ_DEPS_PREFIX ${ZQ_DEPS_PREFIX} CACHE PATH "Prefix of the cross-built libraries")
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${ZQ_DEPS_PREFIX})
set(CMAKE_PREFIX_PATH ${ZQ_DEPS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The native protoc generates the code; it matches the cross-built runtime.
set(Protobuf_PROTOC_EXECUTABLE /usr/bin/protoc CACHE FILEPATH "")
