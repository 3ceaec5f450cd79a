# Cross-compiles for 32-bit Windows, where the client's functions are
# __stdcall (the database layer's calls must say so): as
# mingw-w64-x86_64.cmake, with Debian's i686 MinGW-w64 (g++-mingw-w64-i686-posix).
#
#   cmake --preset windows-cross-32
set(AC_MINGW_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-x86_64.cmake)
