# The browser's app: the module (tether.js + tether.wasm), its packaged assets (tether.data) and
# our own page, all in build-web/site/, which is everything a static host needs.
set(site ${CMAKE_BINARY_DIR}/site)
add_executable(tether_web web_main.cpp game_hook.cpp)
target_link_libraries(tether_web PRIVATE tether_app_options tether_game_setup tether_engine_web)
set_target_properties(tether_web PROPERTIES OUTPUT_NAME tether SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${site})

# The assets: the checked-in ones and the desktop build's generated pictures and sounds, as one
# package the page fetches beside the module.
file(GLOB_RECURSE web_asset_files CONFIGURE_DEPENDS ${TETHER_ASSET_DIR}/* ${TETHER_GEN_DIR}/*)
set_property(TARGET tether_web APPEND PROPERTY LINK_DEPENDS ${web_asset_files})
target_link_options(tether_web PRIVATE
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sMAX_WEBGL_VERSION=1 -sMIN_WEBGL_VERSION=1
  -sENVIRONMENT=web -sEXIT_RUNTIME=0 -sINVOKE_RUN=1 -sFILESYSTEM=1 -lidbfs.js
  "-sEXPORTED_RUNTIME_METHODS=['FS','IDBFS','ccall','addRunDependency','removeRunDependency','UTF8ToString','HEAPU8']"
  # The page's calls into the module (they live in a static library the linker would drop).
  "-sEXPORTED_FUNCTIONS=['_main','_malloc','_free','_htons','_ntohs','_tether_web_frame','_tether_web_event','_tether_web_pointer','_tether_web_wheel','_tether_web_key','_tether_web_back','_tether_web_visible','_tether_web_texture_ready','_tether_web_resize','_tether_web_flush','_tether_web_probe','_tether_web_frames_drawn','_tether_web_fetch_done','_tether_web_paste','_tether_web_clipboard','_tether_web_text']"
  # SHELL: keeps CMake from folding the two --preload-file options into one.
  "SHELL:--preload-file ${TETHER_ASSET_DIR}@/assets" "SHELL:--preload-file ${TETHER_GEN_DIR}@/assets"
  # The desktop's packed sprite sheet: the page's renderer loads the sprites one by one.
  "SHELL:--exclude-file *.sheet")

# The page and its glue, the fonts it ships (Quicksand; other scripts use the system's).
file(GLOB web_page_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/*.html ${CMAKE_SOURCE_DIR}/web/*.js
     ${CMAKE_SOURCE_DIR}/web/*.json ${CMAKE_SOURCE_DIR}/web/*.css)
list(FILTER web_page_files EXCLUDE REGEX "package(-lock)?\\.json$")
set(web_fonts /usr/share/fonts/truetype/quicksand/Quicksand-Light.ttf /usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf)
# Copied again whenever a page file or the module changes (the stamp renames the offline cache).
add_custom_command(OUTPUT ${site}/sw.js ${site}/index.html
  COMMAND ${CMAKE_COMMAND} -E make_directory ${site}/fonts
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${web_page_files} ${site}/
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${web_fonts} ${site}/fonts/
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${TETHER_GEN_DIR}/Sprites/app_icon.png ${site}/icon.png
  # The service worker's cache is named after this build, so a new one replaces the old.
  COMMAND ${CMAKE_COMMAND} -DSITE=${site} -P ${CMAKE_SOURCE_DIR}/cmake/web_stamp.cmake
  DEPENDS ${web_page_files} ${web_fonts} tether_web ${CMAKE_SOURCE_DIR}/cmake/web_stamp.cmake
  VERBATIM)
add_custom_target(tether_web_site ALL DEPENDS ${site}/sw.js ${site}/index.html)

# The browser's frame bench (bench/board_frame/web_frame_bench.cpp): its own site beside the game's,
# with the same page and assets, run by bench/board_frame/web_frame_bench.cjs.
set(bench_site ${CMAKE_BINARY_DIR}/bench-site)
add_executable(tether_web_bench EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/bench/board_frame/web_frame_bench.cpp)
target_link_libraries(tether_web_bench PRIVATE tether_game_setup tether_engine_web)
target_compile_definitions(tether_web_bench PRIVATE TETHER_BINARY_DIR="")
set_target_properties(tether_web_bench PROPERTIES OUTPUT_NAME tether SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${bench_site})
get_target_property(web_link_options tether_web LINK_OPTIONS)
# The game's own exports (its probe, its flush) are not in the bench: not an error here.
target_link_options(tether_web_bench PRIVATE ${web_link_options} -Wno-undefined)
add_custom_command(TARGET tether_web_bench POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E make_directory ${bench_site}/fonts
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${web_page_files} ${bench_site}/
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${web_fonts} ${bench_site}/fonts/
  VERBATIM)
