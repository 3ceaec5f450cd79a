# Serves find_package(GTest) with GoogleTest built from source for the target
# being compiled for: a cross build can't use the host's prebuilt libgtest.
# The sources are Debian's package `googletest` (/usr/src/googletest) unless
# AC_GOOGLETEST_SOURCE_DIR names others (e.g. a GoogleTest checkout on Windows).
# Without sources there, find_package goes on as usual (an installed GTest).
# Nothing is downloaded.
#
# Load it with -DCMAKE_PROJECT_TOP_LEVEL_INCLUDES=<this file> (CMake 3.24 or later).
include_guard(GLOBAL)

set(AC_GOOGLETEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources to build for the target")

macro(ac_provide_googletest method package_name)
  if("${package_name}" STREQUAL "GTest" AND EXISTS "${AC_GOOGLETEST_SOURCE_DIR}/CMakeLists.txt")
    if(NOT TARGET GTest::gtest_main)
      set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
      set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
      # MSVC: link the C runtime as the project does (the DLL), not statically.
      set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
      add_subdirectory("${AC_GOOGLETEST_SOURCE_DIR}" "${CMAKE_BINARY_DIR}/_deps/googletest" EXCLUDE_FROM_ALL)
      foreach(ac_gtest_target IN ITEMS gtest gtest_main gmock gmock_main)
        # GoogleTest sets its own warning flags; ours would only add noise about
        # its code, and its headers count as system headers in ours.
        set_target_properties(${ac_gtest_target} PROPERTIES COMPILE_OPTIONS "" SYSTEM ON)
      endforeach()
    endif()
    set(GTest_FOUND TRUE)
  endif()
endmacro()

cmake_language(SET_DEPENDENCY_PROVIDER ac_provide_googletest SUPPORTED_METHODS FIND_PACKAGE)
