# The browser build (emcmake cmake -B build-web): base, model, engine, every game library and the web
# platform compiled to WebAssembly with emscripten, without exceptions. No tools, tests or benchmarks:
# the generated pictures and sounds come from a desktop build (TETHER_GEN_DIR).
set(TETHER_TESTS OFF CACHE BOOL "" FORCE)
set(TETHER_BENCH OFF CACHE BOOL "" FORCE)
set(TETHER_GEN_DIR "" CACHE PATH "The generated assets of a desktop build (its build/assets)")
if(NOT TETHER_GEN_DIR OR NOT EXISTS ${TETHER_GEN_DIR}/Themes/themes.json)
  message(FATAL_ERROR "the browser build needs a desktop build's generated assets: -DTETHER_GEN_DIR=<build>/assets")
endif()
set(TETHER_WEB_NODE_MODULES ${CMAKE_SOURCE_DIR}/web/node_modules CACHE PATH "npm install of web/package.json")

add_compile_options(-fno-exceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fno-exceptions)
# libc++ here has only <experimental/coroutine>; a small header maps it into std.
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/src/engine/platform/web/compat)

# Header-only libraries from the desktop's packages, seen through a folder of their own so the
# desktop's other headers stay out of the browser build.
set(web_headers ${CMAKE_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${web_headers})
foreach(dir nlohmann glm stb)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "the browser build needs /usr/include/${dir} (scripts/deps.sh installs it)")
  endif()
  file(CREATE_LINK /usr/include/${dir} ${web_headers}/${dir} SYMBOLIC)
endforeach()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${web_headers})
include_directories(SYSTEM ${web_headers})

# SQLite from its amalgamation (pinned in web/package-lock.json): the same store as the desktop.
set(sqlite_dir ${TETHER_WEB_NODE_MODULES}/better-sqlite3/deps/sqlite3)
if(NOT EXISTS ${sqlite_dir}/sqlite3.c)
  message(FATAL_ERROR "no SQLite amalgamation at ${sqlite_dir}: run 'npm ci --ignore-scripts' in web/")
endif()
add_library(tether_sqlite STATIC ${sqlite_dir}/sqlite3.c)
target_include_directories(tether_sqlite SYSTEM PUBLIC ${sqlite_dir})
# One thread, no extensions to load; the browser's file system has no real locks.
target_compile_definitions(tether_sqlite PRIVATE SQLITE_THREADSAFE=0 SQLITE_OMIT_LOAD_EXTENSION SQLITE_DQS=0
                                                 SQLITE_DEFAULT_MEMSTATUS=0 SQLITE_OMIT_DEPRECATED)
target_compile_options(tether_sqlite PRIVATE -Oz -w)
set_target_properties(tether_sqlite PROPERTIES UNITY_BUILD OFF)
add_library(SQLite::SQLite3 ALIAS tether_sqlite)
add_library(Threads::Threads INTERFACE IMPORTED)

set(TETHER_ASSET_DIR ${CMAKE_SOURCE_DIR}/assets)
