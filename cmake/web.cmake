# The libraries of the browser build (emscripten's toolchain, EMSCRIPTEN):
# Allegro's core, its add-ons, DUMB, FreeType, libpng and zlib from the
# prefix that scripts/web-deps.sh prints, and the library's browser drivers
# (web/allegro/) built here. The game's <name>_web.cpp files take the place
# of <name>.cpp (add_game_library). Included by CMakeLists.txt, which then
# builds the game and its data alone; skarvelin_web_site() makes the site.
set(SKARVELIN_WEB_PREFIX "" CACHE PATH
  "The browser's libraries, as built by scripts/web-deps.sh (the prefix it prints)")
if(NOT SKARVELIN_WEB_PREFIX)
  message(FATAL_ERROR "A browser build needs -DSKARVELIN_WEB_PREFIX=<prefix printed by scripts/web-deps.sh>")
endif()
if(NOT SKARVELIN_DATA_FROM)
  message(FATAL_ERROR "A browser build needs -DSKARVELIN_DATA_FROM=<host build>/data")
endif()
set(SKARVELIN_TESTS OFF)

set(SKARVELIN_WEB_ARCHIVES)
foreach(archive libloadpng.a libjpgalleg.a libaldmb.a libdumb.a liballeg.a libfreetype.a
    libpng16.a libz.a)
  set(path ${SKARVELIN_WEB_PREFIX}/lib/${archive})
  if(NOT EXISTS ${path})
    message(FATAL_ERROR "${path} is missing: is ${SKARVELIN_WEB_PREFIX} a prefix of scripts/web-deps.sh?")
  endif()
  list(APPEND SKARVELIN_WEB_ARCHIVES ${path})
endforeach()

# The library's browser drivers: C, with the library's internal headers.
file(GLOB SKARVELIN_WEB_DRIVERS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/allegro/*.c)
add_library(allegro_web STATIC ${SKARVELIN_WEB_DRIVERS})
target_include_directories(allegro_web SYSTEM PUBLIC ${SKARVELIN_WEB_PREFIX}/include)
target_include_directories(allegro_web PUBLIC ${CMAKE_SOURCE_DIR}/web/allegro)
# The designated initialisers of the key table leave the rest 0 on purpose.
target_compile_options(allegro_web PRIVATE -Wno-missing-field-initializers)

# The prefix's headers are the system's to the game; DUMB's header has a
# string literal that C++ reads as a user-defined one; emscripten's sysroot
# holds SDL 1.2's headers under include/SDL, which the game never uses.
add_library(skarvelin_web_libraries INTERFACE)
target_include_directories(skarvelin_web_libraries SYSTEM INTERFACE
  ${SKARVELIN_WEB_PREFIX}/include ${SKARVELIN_WEB_PREFIX}/include/freetype2)
target_compile_options(skarvelin_web_libraries INTERFACE
  $<$<COMPILE_LANGUAGE:CXX>:-Wno-reserved-user-defined-literal>)
# wasm-ld looks archives up in any order: the drivers and the library call
# each other.
target_link_libraries(skarvelin_web_libraries INTERFACE allegro_web ${SKARVELIN_WEB_ARCHIVES})

# skarvelin_web_site(): links the game for the page (its .js, .wasm and the
# data packed as .data, preloaded into the file system before main) and
# copies the page beside it, into ${CMAKE_BINARY_DIR}/site. Every wait of
# the game yields to the browser: -sASYNCIFY.
function(skarvelin_web_site)
  set(site ${CMAKE_BINARY_DIR}/site)
  set_target_properties(skarvelin PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${site} SUFFIX ".js")
  target_link_options(skarvelin PRIVATE -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
    "-sASYNCIFY_IMPORTS=['web_sleep_until_frame']"
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sEXIT_RUNTIME=1 -sINVOKE_RUN=0
    "-sEXPORTED_RUNTIME_METHODS=['callMain','FS']"
    "-sEXPORTED_FUNCTIONS=['_main','_web_key_event','_web_sound_fill','_web_focus_changed','_web_save_settings']"
    --preload-file ${DATA_DIR}@/data)
  # Every file of web/site/ (the page and what it loads beside the game).
  file(GLOB page_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/site/*)
  add_custom_command(TARGET skarvelin POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy ${page_files} ${site}/
    COMMENT "Copying the page")
  set_property(TARGET skarvelin APPEND PROPERTY LINK_DEPENDS ${page_files})
endfunction()
