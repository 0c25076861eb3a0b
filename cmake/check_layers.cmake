# Fails when a source under SOURCE_DIR/src includes against the layer order of docs/architecture.md:
# a lower folder naming a higher one, the model naming anything but itself and the standard library,
# or game code naming SDL, another backend library, or the engine's platform backends.
#   cmake -DSOURCE_DIR=<repository> -P check_layers.cmake

cmake_minimum_required(VERSION 3.20)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "check_layers: pass -DSOURCE_DIR=<repository root>")
endif()

# Bottom to top; a folder may include its own headers and those of any folder ranked lower.
# base, engine and model: engine and model both stand on base alone and never see each other.
set(layers base engine model core shell/registry modes/state shell fx services modes map app)
set(rank_base 0)
set(rank_engine 1)
set(rank_model 1)
set(rank_core 2)
set(rank_shell/registry 3)
set(rank_modes/state 4)
set(rank_shell 5)
set(rank_fx 6)
set(rank_services 7)
set(rank_modes 8)
set(rank_map 9)
set(rank_app 10)

# Upward includes still tolerated while the board is moved onto its host interface.
set(tolerated "core>modes/state" "core>shell/registry" "core>shell")

# Libraries only the engine's backends may include.
set(backend_regex "^(SDL|SDL2/|box2d/|sqlite3|fontconfig/|harfbuzz/|hb|GL/|GLES|EGL/|ft2build)")

# The folder (layer) a path under src/ belongs to, longest match first.
function(layer_of rel out)
  set(found "")
  foreach(l ${layers})
    if(found STREQUAL "" AND rel MATCHES "^${l}/")
      set(found ${l})
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE files ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp ${SOURCE_DIR}/src/*.hpp)
set(faults "")
foreach(file ${files})
  file(RELATIVE_PATH rel ${SOURCE_DIR}/src ${file})
  layer_of(${rel} from)
  if(from STREQUAL "")
    continue()
  endif()
  set(from_rank ${rank_${from}})
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS lines)
    if(line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
      set(target ${CMAKE_MATCH_1})
      if(NOT target MATCHES "/")
        continue()  # a header beside the file
      endif()
      layer_of(${target} to)
      if(to STREQUAL "")
        continue()
      endif()
      set(to_rank ${rank_${to}})
      if(to STREQUAL from OR "${from}>${to}" IN_LIST tolerated)
        continue()
      endif()
      if(target MATCHES "^engine/platform/" AND NOT from STREQUAL "app" AND NOT from STREQUAL "engine")
        list(APPEND faults "${rel}: includes the backend header \"${target}\"; only src/app picks a backend")
      elseif(NOT to_rank LESS from_rank)
        list(APPEND faults "${rel}: ${from} includes \"${target}\" from ${to}, which is not below it")
      endif()
    elseif(line MATCHES "#[ \t]*include[ \t]*<([^>]+)>")
      set(target ${CMAKE_MATCH_1})
      if(from STREQUAL "model" AND (target MATCHES "/" OR target MATCHES "\\.h$"))
        list(APPEND faults "${rel}: the model includes <${target}>; it uses the standard library alone")
      elseif(target MATCHES "${backend_regex}" AND NOT rel MATCHES "^engine/")
        list(APPEND faults "${rel}: includes the backend header <${target}>; only src/engine/platform may")
      endif()
    endif()
  endforeach()
endforeach()

if(faults)
  list(LENGTH faults count)
  string(REPLACE ";" "\n  " text "${faults}")
  message(FATAL_ERROR "check_layers: ${count} include(s) against the layer order (docs/architecture.md):\n  ${text}")
endif()
message(STATUS "check_layers: every include points down the layers")
