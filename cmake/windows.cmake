# What a Windows build of the game adds to the others (included by
# CMakeLists.txt when WIN32): the game as a windowed program with its icon and
# version in its resources, and GoogleTest built from Debian's sources with
# the same compiler, since the prefix of scripts/windows-deps.sh has none.

enable_language(RC)

# No console window opens beside the game's own when it is started from
# Explorer; a terminal that starts it still gets its lines.
set_target_properties(skarvelin PROPERTIES WIN32_EXECUTABLE ON)
# The link map names every archive member the game took in: the downloads'
# notices are made from it (scripts/notices.sh).
target_link_options(skarvelin PRIVATE "-Wl,-Map=${CMAKE_BINARY_DIR}/skarvelin.map")
# Its main is Allegro's, which starts the library as Windows programs must.
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/shell/main.cpp PROPERTIES
  COMPILE_OPTIONS -UALLEGRO_NO_MAGIC_MAIN)

# The icon file, every size the host build drew in one .ico (ImageMagick
# keeps each size as drawn; the 256 one as PNG, as Windows expects).
find_program(SKARVELIN_MAGICK NAMES magick convert REQUIRED)
set(SKARVELIN_ICO ${GENERATED_DIR}/skarvelin.ico)
set(ico_sizes 16 24 32 48 64 128 256)
set(ico_pngs ${ico_sizes})
list(TRANSFORM ico_pngs PREPEND ${ICON_DIR}/skarvelin_)
list(TRANSFORM ico_pngs APPEND .png)
add_custom_command(OUTPUT ${SKARVELIN_ICO}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${GENERATED_DIR}
  COMMAND ${SKARVELIN_MAGICK} ${ico_pngs} ${SKARVELIN_ICO}
  DEPENDS game_icons
  COMMENT "Making the Windows icon")
add_custom_target(windows_icon DEPENDS ${SKARVELIN_ICO})

set(SKARVELIN_MANIFEST ${GENERATED_DIR}/skarvelin.manifest)
configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/skarvelin.manifest.in ${SKARVELIN_MANIFEST} @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/skarvelin.rc.in ${GENERATED_DIR}/skarvelin.rc @ONLY)
target_sources(skarvelin PRIVATE ${GENERATED_DIR}/skarvelin.rc)
set_source_files_properties(${GENERATED_DIR}/skarvelin.rc PROPERTIES
  OBJECT_DEPENDS "${SKARVELIN_ICO};${SKARVELIN_MANIFEST}")
add_dependencies(skarvelin windows_icon)

# The tests and the replay tool run under the same code page as the game, or
# a path they are given under C:\Users\Zoë would be read in another one.
# They are defined after this file, so they get it once every target is.
configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/tools.rc.in ${GENERATED_DIR}/tools.rc @ONLY)
function(skarvelin_give_tools_the_manifest)
  foreach(tool unit_tests replay)
    if(TARGET ${tool})
      target_sources(${tool} PRIVATE ${GENERATED_DIR}/tools.rc)
    endif()
  endforeach()
endfunction()
cmake_language(DEFER CALL skarvelin_give_tools_the_manifest)

if(SKARVELIN_TESTS)
  set(SKARVELIN_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources (Debian's googletest package)")
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(${SKARVELIN_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endif()

# The unit tests are listed under Wine when CTest runs them, not at each build.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
