# Every compile through ccache when it is installed (scripts/setup.sh installs
# it): a second build of the same sources on this machine, by any clone in
# any build folder, takes the compiler's output from ccache's cache instead of
# compiling again. Included by the project's CMakeLists.txt (the host, the
# sanitizer, the fuzz and the cross builds) and, through
# CMAKE_PROJECT_INCLUDE, by the ThreadSanitizer test's project.
#
# The cache lives outside the clone, in $CCACHE_DIR when set, else
# ${XDG_CACHE_HOME:-~/.cache}/skarvelin/ccache, capped at 2 GB. Paths under the
# repository are hashed relative to the build folder (base_dir) and the build
# folder itself is left out of the hash (hash_dir off; with -g it would go in),
# so a clone at another path hits as well as this one. The settings travel in
# the launcher command, so a later `cmake --build` from any shell uses them.
# Without ccache, or with -DSKARVELIN_CCACHE=OFF, the compilers run as usual;
# a launcher given by the caller (CMAKE_<LANG>_COMPILER_LAUNCHER) is kept.
option(SKARVELIN_CCACHE "Compile through ccache when it is installed" ON)
find_program(SKARVELIN_CCACHE_PROGRAM ccache)
get_filename_component(SKARVELIN_REPOSITORY ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
if(DEFINED ENV{CCACHE_DIR})
  set(SKARVELIN_CCACHE_DIR $ENV{CCACHE_DIR})
elseif(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
  set(SKARVELIN_CCACHE_DIR $ENV{XDG_CACHE_HOME}/skarvelin/ccache)
elseif(DEFINED ENV{HOME} AND NOT "$ENV{HOME}" STREQUAL "")
  set(SKARVELIN_CCACHE_DIR $ENV{HOME}/.cache/skarvelin/ccache)
else()
  set(SKARVELIN_CCACHE_DIR "")
endif()
if(SKARVELIN_CCACHE AND SKARVELIN_CCACHE_PROGRAM AND SKARVELIN_CCACHE_DIR)
  set(skarvelin_launcher env CCACHE_DIR=${SKARVELIN_CCACHE_DIR}
    CCACHE_BASEDIR=${SKARVELIN_REPOSITORY} CCACHE_NOHASHDIR=1 ${SKARVELIN_CCACHE_PROGRAM})
  # Our own cache's cap goes in its ccache.conf, where `ccache -s` shows it
  # too; a cache named by CCACHE_DIR keeps the cap its owner gave it.
  if(NOT DEFINED ENV{CCACHE_DIR})
    execute_process(COMMAND env CCACHE_DIR=${SKARVELIN_CCACHE_DIR} ${SKARVELIN_CCACHE_PROGRAM}
      --max-size=2G OUTPUT_QUIET ERROR_QUIET)
  endif()
  foreach(lang C CXX)
    if(NOT CMAKE_${lang}_COMPILER_LAUNCHER)
      set(CMAKE_${lang}_COMPILER_LAUNCHER ${skarvelin_launcher})
    endif()
  endforeach()
  # The debug information names the build folder as ./build (from the
  # repository), not by its full path: with hash_dir off, a compile taken from
  # the cache would otherwise point a debugger at another clone's sources.
  add_compile_options(-fdebug-prefix-map=${SKARVELIN_REPOSITORY}=.)
endif()
