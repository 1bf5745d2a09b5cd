# minizip from zlib's contrib folder, which ships no build of its own for
# mingw: the reader and writer with the Win32 file functions.
cmake_minimum_required(VERSION 3.16)
project(minizip C)
find_package(ZLIB REQUIRED)
add_library(minizip STATIC ioapi.c unzip.c zip.c iowin32.c)
target_link_libraries(minizip PUBLIC ZLIB::ZLIB)
target_compile_definitions(minizip PRIVATE NOCRYPT)
install(TARGETS minizip ARCHIVE DESTINATION lib)
install(FILES ioapi.h unzip.h zip.h iowin32.h DESTINATION include/minizip)
