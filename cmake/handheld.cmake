# The libraries of the handheld build (SKARVELIN_HANDHELD): the game for a
# Linux handheld with a frame buffer and no desktop, linked whole (-static) so
# that it runs on the handheld's own Linux with none of Debian's libraries.
# Allegro, its add-ons and DUMB come from the prefix that
# scripts/allegro-console.sh prints (Allegro with the Linux console, fbcon,
# console keyboard, joystick and OSS drivers, which Debian's has not); libpng,
# zlib and FreeType (with what FreeType was built with, as its pkg-config file
# says) are Debian's static archives for the target. SDL2, for the pads, is
# the joystick and game controller parts alone, from the prefix that
# scripts/sdl-console.sh prints. No X11 or ALSA.
# Included by CMakeLists.txt, which then builds the game and its data alone.
set(SKARVELIN_ALLEGRO_PREFIX "" CACHE PATH
  "Allegro for the Linux console, as built by scripts/allegro-console.sh (the prefix it prints)")
if(NOT SKARVELIN_ALLEGRO_PREFIX)
  message(FATAL_ERROR "A handheld build needs -DSKARVELIN_ALLEGRO_PREFIX=<prefix printed by scripts/allegro-console.sh>")
endif()
set(SKARVELIN_SDL_PREFIX "" CACHE PATH
  "SDL2's pads for the Linux console, as built by scripts/sdl-console.sh (the prefix it prints)")
if(NOT SKARVELIN_SDL_PREFIX)
  message(FATAL_ERROR "A handheld build needs -DSKARVELIN_SDL_PREFIX=<prefix printed by scripts/sdl-console.sh>")
endif()
if(NOT EXISTS ${SKARVELIN_SDL_PREFIX}/lib/libSDL2.a OR NOT EXISTS ${SKARVELIN_SDL_PREFIX}/include/SDL2/SDL.h)
  message(FATAL_ERROR "${SKARVELIN_SDL_PREFIX} holds no libSDL2.a and SDL.h: is it a prefix of scripts/sdl-console.sh?")
endif()
if(SKARVELIN_FUZZ)
  message(FATAL_ERROR "SKARVELIN_HANDHELD and SKARVELIN_FUZZ do not go together")
endif()
# The data generator would be built and run with the handheld's libraries:
# a host build draws the data instead.
if(NOT SKARVELIN_DATA_FROM)
  message(FATAL_ERROR "A handheld build needs -DSKARVELIN_DATA_FROM=<host build>/data")
endif()
# The unit and end-to-end tests need the desktop; they run in a host build.
set(SKARVELIN_TESTS OFF)

# Allegro's add-ons and DUMB's glue before Allegro itself, which they call.
set(SKARVELIN_HANDHELD_ARCHIVES)
foreach(archive libloadpng.a libjpgalleg.a libaldmb.a libdumb.a liballeg.a)
  set(path ${SKARVELIN_ALLEGRO_PREFIX}/lib/${archive})
  if(NOT EXISTS ${path})
    message(FATAL_ERROR "${path} is missing: is ${SKARVELIN_ALLEGRO_PREFIX} a prefix of scripts/allegro-console.sh?")
  endif()
  list(APPEND SKARVELIN_HANDHELD_ARCHIVES ${path})
endforeach()
# Debian's liballegro4-dev may be installed too (the host build uses it): the
# headers must be this Allegro's, whose configuration names the console.
if(NOT EXISTS ${SKARVELIN_ALLEGRO_PREFIX}/include/allegro/platform/alunixac.h)
  message(FATAL_ERROR "${SKARVELIN_ALLEGRO_PREFIX}/include holds no Allegro headers")
endif()
file(STRINGS ${SKARVELIN_ALLEGRO_PREFIX}/include/allegro/platform/alunixac.h fbcon_line
  REGEX "^#define ALLEGRO_LINUX_FBCON")
if(NOT fbcon_line)
  message(FATAL_ERROR "The Allegro in ${SKARVELIN_ALLEGRO_PREFIX} has no frame-buffer driver")
endif()

# FreeType and libpng by their pkg-config files (the target's, in a cross
# build), whose static lists name what each was built with: linked with
# -static, every -l takes the static archive.
find_package(PkgConfig REQUIRED)
pkg_check_modules(HANDHELD_FREETYPE REQUIRED freetype2)
pkg_check_modules(HANDHELD_PNG REQUIRED libpng)
find_package(Threads REQUIRED)

# The prefix's headers are the system's to the game, as Debian's are in
# /usr/include for the host build: their own warnings are not the game's.
add_library(skarvelin_handheld_libraries INTERFACE)
# SDL's pads read the event devices with nothing but the C library, its
# threads, maths and clocks (its sdl2.pc names no more).
target_include_directories(skarvelin_handheld_libraries SYSTEM INTERFACE
  ${SKARVELIN_ALLEGRO_PREFIX}/include ${SKARVELIN_SDL_PREFIX}/include/SDL2
  ${HANDHELD_FREETYPE_INCLUDE_DIRS})
target_link_libraries(skarvelin_handheld_libraries INTERFACE ${SKARVELIN_HANDHELD_ARCHIVES}
  ${SKARVELIN_SDL_PREFIX}/lib/libSDL2.a
  ${HANDHELD_FREETYPE_STATIC_LIBRARIES} ${HANDHELD_PNG_STATIC_LIBRARIES} Threads::Threads m rt)
