# Serves find_package(GTest) with GoogleTest built from source for the target
# being compiled for, from Debian's package `googletest` (/usr/src/googletest):
# a cross build can't use the host's prebuilt libgtest. Nothing is downloaded.
# Load it with -DCMAKE_PROJECT_TOP_LEVEL_INCLUDES=<this file> (CMake 3.24 or later).
include_guard(GLOBAL)

set(AC_GOOGLETEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources to build for the target")

macro(ac_provide_googletest method package_name)
  if("${package_name}" STREQUAL "GTest")
    if(NOT TARGET GTest::gtest_main)
      if(NOT EXISTS "${AC_GOOGLETEST_SOURCE_DIR}/CMakeLists.txt")
        message(FATAL_ERROR "No GoogleTest sources in ${AC_GOOGLETEST_SOURCE_DIR} (Debian: apt-get install googletest)")
      endif()
      set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
      set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
      add_subdirectory("${AC_GOOGLETEST_SOURCE_DIR}" "${CMAKE_BINARY_DIR}/_deps/googletest" EXCLUDE_FROM_ALL)
      foreach(ac_gtest_target IN ITEMS gtest gtest_main gmock gmock_main)
        # GoogleTest sets its own warning flags; ours would only add noise about its code.
        set_target_properties(${ac_gtest_target} PROPERTIES COMPILE_OPTIONS "" SYSTEM ON)
      endforeach()
    endif()
    set(GTest_FOUND TRUE)
  endif()
endmacro()

cmake_language(SET_DEPENDENCY_PROVIDER ac_provide_googletest SUPPORTED_METHODS FIND_PACKAGE)
