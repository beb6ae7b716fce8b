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

# Every wait of the game yields to the browser (-sASYNCIFY): the functions
# that can be on the stack at a wait are instrumented to save and restore
# their frames. Asyncify follows direct calls from the waits by itself; a
# call through a pointer it is told to ignore (the library's allocators,
# readers and blitters never wait, and assuming they might instrumented
# almost all the code: 2.12 MB of wasm against 1.46). The functions that do
# reach a wait through a pointer are listed, in asyncify's names (' ' as '.',
# ',' as '?', '&' as '#'); skarvelin_asyncify_check fails the build when one
# is missing (tools/web/asyncify_check.py).
set(SKARVELIN_WEB_ASYNCIFY_ADD
  # Hooks and handlers that wait: the menu on Escape and on a lost focus, the
  # close handler (the shell's quit), a sleep's watcher, the screens.
  "main" "play_levels()" "title_pass(TitleVisit#)" "quit_game(int)"
  "update_ship(BITMAP*?.int?.int?.unsigned.int)" "check_close_request()"
  "(anonymous.namespace)::pause_during_playback()" "screen_sleep_us(long)"
  "flip_page()" "fade_out(BITMAP*?.int)" "flash_message(char.const*?.int?.int?.int?.int?.int)"
  # The library's rest hook and the timer handlers and rest callbacks.
  "rest_callback" "web_timer_rest" "_web_timer_pump"
  # Calls (FreeType's, libpng's through its invoke_ trampolines) of a type
  # some waiting function has: the check matches pointers by type.
  "ttf_load_face(char.const*?.int)" "decode_checked_picture(CheckedPicture#?.BITMAP*)"
  "read_picture(char.const*)" "load_video_bitmap(char.const*)"
  "load_video_bitmap_later(char.const*)" "load_screen_images()")
list(JOIN SKARVELIN_WEB_ASYNCIFY_ADD "','" asyncify_add)
set(SKARVELIN_WEB_LINK_OPTIONS -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
  "-sASYNCIFY_IMPORTS=['web_sleep_until_frame']"
  -sASYNCIFY_IGNORE_INDIRECT "-sASYNCIFY_ADD=['${asyncify_add}']"
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sEXIT_RUNTIME=1 -sINVOKE_RUN=0
  "-sEXPORTED_RUNTIME_METHODS=['callMain','FS']"
  "-sEXPORTED_FUNCTIONS=['_main','_web_key_event','_web_sound_fill','_web_focus_changed','_web_save_settings']")

# skarvelin_web_site(): links the game for the page (its .js, .wasm and the
# data packed as .data, preloaded into the file system before main) and
# copies the page beside it, into ${CMAKE_BINARY_DIR}/site; links it again
# with its functions' names to check the asyncify list (check/), and the
# frame bench with the game's flags and data for its page (bench/, not part
# of the site).
function(skarvelin_web_site)
  set(site ${CMAKE_BINARY_DIR}/site)
  set_target_properties(skarvelin PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${site} SUFFIX ".js")
  target_link_options(skarvelin PRIVATE ${SKARVELIN_WEB_LINK_OPTIONS}
    --preload-file ${DATA_DIR}@/data)
  # Every file of web/site/ (the page and what it loads beside the game).
  file(GLOB page_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/site/*)
  add_custom_command(TARGET skarvelin POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy ${page_files} ${site}/
    COMMENT "Copying the page")
  set_property(TARGET skarvelin APPEND PROPERTY LINK_DEPENDS ${page_files})

  # The same game with its functions named (nothing else differs), for the
  # check of every wait reached through a pointer.
  add_executable(skarvelin_asyncify_check ${CMAKE_SOURCE_DIR}/src/shell/main.cpp)
  target_link_libraries(skarvelin_asyncify_check PRIVATE skarvelin_core)
  target_link_options(skarvelin_asyncify_check PRIVATE ${SKARVELIN_WEB_LINK_OPTIONS}
    --profiling-funcs)
  set_target_properties(skarvelin_asyncify_check PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/check SUFFIX ".js")
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  find_program(WASM_DIS wasm-dis REQUIRED)
  set(check ${CMAKE_BINARY_DIR}/check/skarvelin_asyncify_check)
  add_custom_command(TARGET skarvelin_asyncify_check POST_BUILD VERBATIM
    COMMAND ${WASM_DIS} ${check}.wasm -o ${check}.wat
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/web/asyncify_check.py ${check}.wat
            ${SKARVELIN_WEB_ASYNCIFY_ADD}
    COMMAND ${CMAKE_COMMAND} -E remove ${check}.wat
    COMMENT "Checking the waits reached through pointers")

  # The frame bench, for web/bench/bench.html: the host build's data
  # preloaded as the game's is.
  set(bench ${CMAKE_BINARY_DIR}/bench)
  add_executable(frame_bench ${CMAKE_SOURCE_DIR}/tests/bench/frame_bench.cpp)
  target_link_libraries(frame_bench PRIVATE skarvelin_core)
  add_dependencies(frame_bench game_data)
  target_link_options(frame_bench PRIVATE ${SKARVELIN_WEB_LINK_OPTIONS}
    --preload-file ${DATA_DIR}@/data)
  set_target_properties(frame_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${bench} SUFFIX ".js")
  set(bench_page ${CMAKE_SOURCE_DIR}/web/bench/bench.html)
  add_custom_command(TARGET frame_bench POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy ${bench_page} ${bench}/
    COMMENT "Copying the bench page")
  set_property(TARGET frame_bench APPEND PROPERTY LINK_DEPENDS ${bench_page})
endfunction()
