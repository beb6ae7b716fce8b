# The libraries a desktop build of the game links, found and listed in one
# place, in the order the link needs: the game's own library takes them
# (add_game_library in CMakeLists.txt), and so does the Windows smoke program
# (tests/windows/CMakeLists.txt), so that a link the game's Windows build
# would get wrong fails there first. Makes the interface target
# skarvelin_desktop_libraries, as cmake/handheld.cmake makes the handheld's.
# On Linux: X11 for the window, the maths library and, when it is installed,
# the ALSA library (to keep its error lines off the terminal: the game still
# builds and plays without it). On 64-bit Windows, cross-built with
# cmake/toolchain-mingw64.cmake against the static libraries of
# scripts/windows-deps.sh: Allegro's own Windows drivers, no X11, no ALSA, and
# the Windows shell for the user's folders.
find_package(PkgConfig REQUIRED)
pkg_check_modules(ALLEGRO REQUIRED allegro)
pkg_check_modules(LOADPNG REQUIRED loadpng)
pkg_check_modules(JPGALLEG REQUIRED jpgalleg)
find_package(Freetype REQUIRED)
find_package(Threads REQUIRED)
# SDL2's game controller layer reads desktop pads by their make (its video is
# never started: Allegro keeps the window).
pkg_check_modules(SDL2 REQUIRED sdl2)
if(WIN32)
  set(desktop_window_libraries)
  set(desktop_system_libraries shell32)
else()
  find_package(X11 REQUIRED)
  pkg_check_modules(ALSA alsa)
  set(desktop_window_libraries X11::X11)
  set(desktop_system_libraries m ${ALSA_LIBRARIES})
endif()

add_library(skarvelin_desktop_libraries INTERFACE)
if(WIN32)
  # The prefix's headers are the system's, their warnings not ours.
  target_include_directories(skarvelin_desktop_libraries SYSTEM INTERFACE
    ${SKARVELIN_MINGW_PREFIX}/include)
endif()
target_include_directories(skarvelin_desktop_libraries INTERFACE ${ALLEGRO_INCLUDE_DIRS}
  ${FREETYPE_INCLUDE_DIRS} ${SDL2_INCLUDE_DIRS} ${ALSA_INCLUDE_DIRS})
# Allegro's add-ons and DUMB's glue before Allegro itself, which they call.
target_link_libraries(skarvelin_desktop_libraries INTERFACE ${LOADPNG_LIBRARIES}
  ${JPGALLEG_LIBRARIES} aldmb dumb ${ALLEGRO_LIBRARIES} ${SDL2_LIBRARIES}
  ${desktop_window_libraries} Freetype::Freetype Threads::Threads ${desktop_system_libraries})
