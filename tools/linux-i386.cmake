# Builds 32-bit x86 Linux programs on a 64-bit host with Debian's
# gcc-multilib/g++-multilib (-m32), and runs them under qemu-i386 (Debian's
# qemu-user): CTest, and gtest_discover_tests listing a program's cases, start
# each one through CMAKE_CROSSCOMPILING_EMULATOR. The emulator needs no
# binfmt_misc registration, and this works where the kernel itself refuses
# 32-bit programs.
#
# The emulated programs load the host's 32-bit libraries from their usual
# places (/usr/lib/i386-linux-gnu, e.g. libfbclient2:i386): without
# QEMU_LD_PREFIX (and without /etc/qemu-binfmt/i386, Debian's default prefix)
# qemu-i386 reads every path from the host's root, so the i386 loader,
# /lib/ld-linux.so.2 of libc6:i386, finds them through the host's ld.so.cache.
#
#   cmake --preset linux-i386    (tools/test-i386.sh)
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)

set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
set(CMAKE_C_FLAGS_INIT -m32)
set(CMAKE_CXX_FLAGS_INIT -m32)
foreach(kind EXE SHARED MODULE)
  set(CMAKE_${kind}_LINKER_FLAGS_INIT -m32)
endforeach()

find_program(AC_QEMU_I386 qemu-i386 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${AC_QEMU_I386})

# The host's headers serve (ibase.h and the C library's are the same for
# both), and its libraries are found under their i386 multiarch folder.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
