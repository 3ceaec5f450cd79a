# Cross-compiles for 64-bit Windows with Debian's MinGW-w64, in its posix
# threads variant (GoogleTest needs std::thread and std::mutex, which the
# win32 variant lacks). The programs link statically, so they run under Wine
# or on Windows without MinGW's runtime DLLs beside them.
#
#   cmake -S . -B build-windows --toolchain windows/mingw-w64-x86_64.cmake \
#         -DCMAKE_PROJECT_TOP_LEVEL_INCLUDES=windows/googletest-provider.cmake \
#         -DAC_BUILD_PROGRAM=OFF -DAC_BUILD_DB=ON
#
# or `cmake --preset windows-cross` (CMakePresets.json), which does the same.
# A toolchain file may set AC_MINGW_TRIPLET first for another target.
set(CMAKE_SYSTEM_NAME Windows)
if(NOT AC_MINGW_TRIPLET)
  set(AC_MINGW_TRIPLET x86_64-w64-mingw32)
endif()
string(REGEX REPLACE "-.*" "" CMAKE_SYSTEM_PROCESSOR ${AC_MINGW_TRIPLET})
set(CMAKE_C_COMPILER ${AC_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${AC_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${AC_MINGW_TRIPLET}-windres)

# Headers and libraries come from the target's tree only; build tools from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${AC_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")

# gtest_discover_tests would run each test program at build time to list its
# cases, which a Linux host can't do with a .exe; listing waits for CTest,
# which then needs CMAKE_CROSSCOMPILING_EMULATOR (wine) and a prefix.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
