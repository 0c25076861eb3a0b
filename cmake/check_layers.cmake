# Fails when a source under SOURCE_DIR/src goes against the layers of docs/architecture.md and the
# rules of docs/platforms.md:
#   - an include of a higher folder, or one that climbs out of its folder ("../x.h");
#   - the model naming anything but itself and the standard library;
#   - a platform's header (engine/platform/...) outside the engine and the app;
#   - a desktop-only or platform library (SDL, curl, libnotify, OpenSSL, fontconfig, POSIX
#     process and system headers, ...) outside src/engine/platform and src/app, and Box2D or
#     SQLite (compiled into the engine on every platform) outside the engine;
#   - std::thread outside src/engine/platform (the game owns no thread: background work does);
#   - a library whose declared dependencies in src/CMakeLists.txt (tether_layer ... DEPS) are not
#     the folders its files include.
# Each fault is reported once, with the file and what it names.
#   cmake -DSOURCE_DIR=<repository> [-DSTAMP=<file>] -P check_layers.cmake

cmake_minimum_required(VERSION 3.20)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "check_layers: pass -DSOURCE_DIR=<repository root>")
endif()

# Bottom to top; a folder may include its own headers and those of any folder ranked lower.
# base, engine and model: engine and model both stand on base alone and never see each other.
set(layers base engine model solver boards core registry state shell fx services modes map app)
set(rank_base 0)
set(rank_engine 1)
set(rank_model 1)
set(rank_solver 2)
set(rank_core 2)
set(rank_boards 3)
set(rank_registry 3)
set(rank_state 4)
set(rank_shell 5)
set(rank_fx 6)
set(rank_services 7)
set(rank_modes 8)
set(rank_map 9)
set(rank_app 10)

# What only a platform (src/engine/platform/...) or the app may include: the desktop's libraries,
# drawing backends, the browser's, and POSIX process and system headers.
set(platform_regex
    "^(SDL|SDL2/|curl/|libnotify/|openssl/|fontconfig/|glib|gio/|harfbuzz/|hb[-.]|ft2build|freetype/|GL/|GLES|EGL/|thai/|emscripten)")
set(posix_regex
    "^(unistd|spawn|fcntl|dlfcn|pthread|poll|netdb|dirent|pwd|grp|termios|sched|semaphore|syslog|ifaddrs)\\.h$|^(sys|arpa|netinet|net)/")
# Compiled into the engine on every platform, never named by the game: Box2D behind the physics,
# SQLite under the preference store (its pages live where the storage port says).
set(engine_only_regex "^(box2d/|sqlite3)")

# The folder (layer) a path under src/ belongs to.
function(layer_of rel out)
  set(found "")
  foreach(l ${layers})
    if(found STREQUAL "" AND rel MATCHES "^${l}/")
      set(found ${l})
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# Faults are counted and joined here, not kept as a CMake list: a message holding ';' is one fault.
set(fault_count 0)
set(fault_text "")
macro(fault text)
  math(EXPR fault_count "${fault_count} + 1")
  string(APPEND fault_text "\n  ${text}")
endmacro()

file(GLOB_RECURSE files ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp ${SOURCE_DIR}/src/*.hpp)
list(SORT files)
foreach(file ${files})
  file(RELATIVE_PATH rel ${SOURCE_DIR}/src ${file})
  layer_of(${rel} from)
  if(from STREQUAL "")
    continue()
  endif()
  set(from_rank ${rank_${from}})
  set(in_platform FALSE)
  if(rel MATCHES "^engine/platform/")
    set(in_platform TRUE)
  endif()
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include|std::j?thread")
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
      set(target ${CMAKE_MATCH_1})
      if(target MATCHES "(^|/)\\.\\.(/|$)")
        fault("${rel}: includes \"${target}\", climbing out of its folder; name the header from its layer (\"modes/x.h\")")
        continue()
      endif()
      if(NOT target MATCHES "/")
        continue()  # a header beside the file
      endif()
      layer_of(${target} to)
      if(to STREQUAL "" OR to STREQUAL from)
        if(NOT to STREQUAL "")
          list(APPEND used_${from} ${to})
        endif()
        continue()
      endif()
      list(APPEND used_${from} ${to})
      set(to_rank ${rank_${to}})
      if(target MATCHES "^engine/platform/" AND NOT from STREQUAL "app" AND NOT from STREQUAL "engine")
        fault("${rel}: includes the platform header \"${target}\"; only src/app picks a platform")
      elseif(NOT to_rank LESS from_rank)
        fault("${rel}: ${from} includes \"${target}\" from ${to}, which is not below it")
      endif()
    elseif(line MATCHES "^[ \t]*#[ \t]*include[ \t]*<([^>]+)>")
      set(target ${CMAKE_MATCH_1})
      if(from STREQUAL "model" AND (target MATCHES "/" OR target MATCHES "\\.h$"))
        fault("${rel}: the model includes <${target}>; it uses the standard library alone")
      elseif((target MATCHES "${platform_regex}" OR target MATCHES "${posix_regex}") AND NOT in_platform
             AND NOT from STREQUAL "app")
        fault("${rel}: includes <${target}>, a desktop or platform header; only src/engine/platform (and src/app) may (docs/platforms.md)")
      elseif(target MATCHES "${engine_only_regex}" AND NOT from STREQUAL "engine")
        fault("${rel}: includes <${target}>; only the engine may (its physics, its store)")
      endif()
    elseif(NOT in_platform)
      # A use of std::thread or std::jthread outside a comment.
      string(REGEX REPLACE "//.*$" "" code "${line}")
      if(code MATCHES "std::j?thread([^_A-Za-z0-9]|$)")
        fault("${rel}: uses std::thread; the game owns no thread, background work runs jobs (engine/ports/background.h)")
      endif()
    endif()
  endforeach()
endforeach()

# Declared dependencies: each tether_layer line of src/CMakeLists.txt names exactly the folders its
# files include (the engine and base are layers too: tether_engine, tether_base).
set(cmake_file ${SOURCE_DIR}/src/CMakeLists.txt)
if(EXISTS ${cmake_file})
  file(READ ${cmake_file} cmake_text)
  string(REGEX MATCHALL "\ntether_layer\\(tether_[a-z_]+ [a-z_]+[^)]*\\)" calls "\n${cmake_text}")
  foreach(call IN LISTS calls)
    string(REGEX REPLACE "[ \t\n]+" " " call "${call}")
    string(REGEX MATCH "tether_layer\\(tether_[a-z_]+ ([a-z_]+)" _ "${call}")
    set(folder ${CMAKE_MATCH_1})
    set(declared "")
    if(call MATCHES " DEPS ([^)]*)")
      string(REGEX REPLACE " (EXCLUDE) .*$" "" deps "${CMAKE_MATCH_1}")
      string(REPLACE " " ";" deps "${deps}")
      foreach(dep IN LISTS deps)
        if(dep MATCHES "^tether_([a-z_]+)$")
          list(APPEND declared ${CMAKE_MATCH_1})
        endif()
      endforeach()
    endif()
    set(used ${used_${folder}})
    list(REMOVE_ITEM used ${folder})
    list(REMOVE_DUPLICATES used)
    list(SORT used)
    list(SORT declared)
    if(NOT used STREQUAL declared)
      string(REPLACE ";" " " used_text "${used}")
      string(REPLACE ";" " " declared_text "${declared}")
      fault("src/CMakeLists.txt: tether_layer(${folder}) declares [${declared_text}] but src/${folder} includes [${used_text}]")
    endif()
  endforeach()
endif()

if(fault_count GREATER 0)
  message(FATAL_ERROR "check_layers: ${fault_count} fault(s) against the layers (docs/architecture.md, docs/platforms.md):${fault_text}")
endif()
if(STAMP)
  file(TOUCH ${STAMP})
endif()
message(STATUS "check_layers: every include points down the layers and stays off the platform")
