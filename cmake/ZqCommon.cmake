# Settings shared by the Windows and the native tree.
option(ZQ_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" OFF)
set(ZQ_SANITIZE "" CACHE STRING "Native sanitizers: empty, address (ASan+UBSan) or thread")
option(ZQ_FUZZ "Build the libFuzzer targets (clang only)" OFF)

set(ZQ_ROOT ${CMAKE_CURRENT_SOURCE_DIR})
find_package(Threads REQUIRED)

if(WIN32)
  # ANSI programs: narrow literals reach them in GBK, resource scripts too.
  add_compile_options(-fexec-charset=GBK -finput-charset=UTF-8)
  add_compile_definitions(_WIN32_WINNT=0x0601 WINVER=0x0601
                          NOMINMAX _CRT_SECURE_NO_WARNINGS)
  set(CMAKE_RC_FLAGS "${CMAKE_RC_FLAGS} -c 936")
  # Only system DLLs at run time.
  add_link_options(-static -static-libgcc -static-libstdc++)
  set(Protobuf_USE_STATIC_LIBS ON)
  set(Boost_USE_STATIC_LIBS ON)
  set(Boost_USE_STATIC_RUNTIME ON)
  set(ZLIB_USE_STATIC_LIBS ON)
endif()

add_compile_options(-Wall -Wextra -Wno-unused-parameter)
if(ZQ_WARNINGS_AS_ERRORS)
  add_compile_options(-Werror)
endif()

if(ZQ_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
elseif(ZQ_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(NOT ZQ_SANITIZE STREQUAL "")
  message(FATAL_ERROR "ZQ_SANITIZE must be empty, address or thread")
endif()

find_package(Protobuf REQUIRED)
find_package(ZLIB REQUIRED)
find_package(Boost 1.74 REQUIRED COMPONENTS thread filesystem locale system date_time)

# Boost.Asio on Windows needs Winsock and its extensions.
add_library(zq_asio INTERFACE)
target_link_libraries(zq_asio INTERFACE Boost::boost Boost::system Boost::thread Threads::Threads)
target_compile_definitions(zq_asio INTERFACE BOOST_BIND_GLOBAL_PLACEHOLDERS)
if(WIN32)
  target_link_libraries(zq_asio INTERFACE ws2_32 mswsock)
endif()
