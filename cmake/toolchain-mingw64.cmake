# 64-bit Windows, cross-built with Debian's MinGW-w64 compilers:
#
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw64.cmake \
#         -DSKARVELIN_MINGW_PREFIX=$(bash scripts/windows-deps.sh | tail -n 1) ...
#
# The libraries come from the prefix that scripts/windows-deps.sh builds:
# static archives only, so the program needs no DLL but Windows' own. Without
# SKARVELIN_MINGW_PREFIX (as a -D or in the environment) the script is run
# here, which takes a second once the prefix is built; a build folder given
# another prefix later finds its libraries again there. The same file builds
# the libraries of the prefix themselves (the script passes the prefix it is
# filling), so they and the game see one compiler with one set of flags.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(SKARVELIN_MINGW_TRIPLET x86_64-w64-mingw32)

# The posix-threads variant: std::thread, std::mutex and std::atomic's waits
# run on winpthread there; the win32-threads variant has no std::thread.
# CMake cannot guess the binutils' names from a compiler ending in -posix.
set(CMAKE_C_COMPILER ${SKARVELIN_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${SKARVELIN_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${SKARVELIN_MINGW_TRIPLET}-windres)
set(CMAKE_AR ${SKARVELIN_MINGW_TRIPLET}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${SKARVELIN_MINGW_TRIPLET}-ranlib CACHE FILEPATH "")

# The prefix: given, inherited (CMake's own test projects read this file
# again, in the same process), or asked of the script.
if(NOT SKARVELIN_MINGW_PREFIX AND DEFINED ENV{SKARVELIN_MINGW_PREFIX})
  set(SKARVELIN_MINGW_PREFIX $ENV{SKARVELIN_MINGW_PREFIX})
endif()
if(NOT SKARVELIN_MINGW_PREFIX)
  message(STATUS "Windows libraries: running scripts/windows-deps.sh")
  execute_process(COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/../scripts/windows-deps.sh
    OUTPUT_VARIABLE deps_output RESULT_VARIABLE deps_status)
  if(NOT deps_status EQUAL 0)
    message(FATAL_ERROR "scripts/windows-deps.sh failed (${deps_status})")
  endif()
  string(STRIP "${deps_output}" deps_output)
  string(REGEX REPLACE ".*\n" "" SKARVELIN_MINGW_PREFIX "${deps_output}")
endif()
set(SKARVELIN_MINGW_PREFIX ${SKARVELIN_MINGW_PREFIX} CACHE PATH
  "Prefix of the Windows libraries (scripts/windows-deps.sh prints it)")
set(ENV{SKARVELIN_MINGW_PREFIX} ${SKARVELIN_MINGW_PREFIX})
# A build folder keeps what it found in the prefix (pkg-config's answers,
# find_library's, the linker flags below). When the prefix changes, as a new
# version of the script makes one, whatever named the old one is forgotten
# and found again in the new.
if(DEFINED CACHE{SKARVELIN_MINGW_PREFIX_CONFIGURED}
    AND NOT SKARVELIN_MINGW_PREFIX_CONFIGURED STREQUAL SKARVELIN_MINGW_PREFIX)
  message(STATUS "Windows libraries: ${SKARVELIN_MINGW_PREFIX} instead of ${SKARVELIN_MINGW_PREFIX_CONFIGURED}")
  get_property(cached DIRECTORY PROPERTY CACHE_VARIABLES)
  foreach(var IN LISTS cached)
    get_property(value CACHE ${var} PROPERTY VALUE)
    string(FIND "${value}" "${SKARVELIN_MINGW_PREFIX_CONFIGURED}" at)
    if(var MATCHES "^__pkg_config_checked_"
        OR (at GREATER_EQUAL 0 AND NOT var STREQUAL "SKARVELIN_MINGW_PREFIX_CONFIGURED"))
      unset(${var} CACHE)
    endif()
  endforeach()
endif()
set(SKARVELIN_MINGW_PREFIX_CONFIGURED ${SKARVELIN_MINGW_PREFIX} CACHE INTERNAL "")

# Every library of the prefix is static: Allegro's headers must not declare
# its functions as imported from a DLL, whoever includes them (the game takes
# Allegro's include folder from pkg-config, not its flags).
set(CMAKE_C_FLAGS_INIT "-DALLEGRO_STATICLINK")
set(CMAKE_CXX_FLAGS_INIT "-DALLEGRO_STATICLINK")
# libgcc, libstdc++ and winpthread linked in: no MinGW DLL goes with the .exe.
# Libraries linked by name (-laldmb -ldumb) are found in the prefix.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++ -L${SKARVELIN_MINGW_PREFIX}/lib")

# Headers and libraries of the target only (the prefix, then MinGW's own
# folder with Windows' import libraries and DirectX headers); programs of the host.
set(CMAKE_FIND_ROOT_PATH ${SKARVELIN_MINGW_PREFIX} /usr/${SKARVELIN_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config reads the prefix's .pc files only, never the host's.
set(ENV{PKG_CONFIG_LIBDIR} ${SKARVELIN_MINGW_PREFIX}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# CTest and gtest's test discovery run the .exe's under Wine (64-bit only:
# Debian's wine64 package, no 32-bit Wine needed). A caller may give an
# empty one, as the script does for the libraries' builds, which run nothing.
if(NOT DEFINED CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(SKARVELIN_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
  if(SKARVELIN_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${SKARVELIN_WINE})
  endif()
endif()
