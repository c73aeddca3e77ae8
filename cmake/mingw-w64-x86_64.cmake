# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 toolchain
# (g++-mingw-w64-x86-64-posix, binutils-mingw-w64-x86-64):
#
#   cmake -S . -B build-windows \
#     -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#     -DCMAKE_FIND_ROOT_PATH=<prefix of tools/windows/build_libs.sh>
#
# The -posix compilers are the ones whose C++ library has std::thread and
# std::mutex. Libraries, headers and CMake packages are looked for only under
# the MinGW-w64 folder and the folders given in CMAKE_FIND_ROOT_PATH or
# CMAKE_PREFIX_PATH, never among the build machine's own; programs only on the
# build machine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_triplet x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_triplet}-windres)
# CMake finds ar and ranlib beside the compiler under their plain names
# (x86_64-w64-mingw32-ar); the gcc- wrappers are only needed with LTO.

# The roots: a prefix given in CMAKE_PREFIX_PATH becomes a root too, so that
# it is searched as it is and not under the MinGW-w64 folder. The toolchain
# file is read again for every try_compile, so nothing is added twice
# (list(FIND), as projects that ask for an old CMake have no if(IN_LIST)).
foreach(root IN LISTS CMAKE_PREFIX_PATH ITEMS /usr/${mingw_triplet})
  list(FIND CMAKE_FIND_ROOT_PATH "${root}" index)
  if(index EQUAL -1)
    list(APPEND CMAKE_FIND_ROOT_PATH "${root}")
  endif()
endforeach()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config would otherwise answer with the build machine's Linux libraries:
# unless the caller chose its folders, it reads only the roots' .pc files.
if(NOT DEFINED ENV{PKG_CONFIG_LIBDIR})
  set(pkg_config_dirs "")
  foreach(root IN LISTS CMAKE_FIND_ROOT_PATH)
    list(APPEND pkg_config_dirs ${root}/lib/pkgconfig ${root}/share/pkgconfig)
  endforeach()
  string(REPLACE ";" ":" pkg_config_dirs "${pkg_config_dirs}")
  set(ENV{PKG_CONFIG_LIBDIR} "${pkg_config_dirs}")
endif()
