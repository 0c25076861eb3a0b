# The standing no-exceptions pass (-DTETHER_NOEXCEPT_CHECK=ON; ./test.sh turns it on): the engine
# but its desktop platform, and every game library, compiled again with -fno-exceptions, syntax
# only (cmake/syntax_only.sh), so a `throw` or `try` on the game's path fails the build. A browser
# runs the game on a C++ runtime without exceptions (docs/architecture.md, "Errors cross as
# values").
#   tether_no_exceptions_check(target...)  adds <target>_no_exceptions beside each and
#                                          tether_noexcept_check for all of them.
function(tether_no_exceptions_check)
  add_custom_target(tether_noexcept_check ALL)
  foreach(target ${ARGN})
    if(NOT TARGET ${target})
      continue()
    endif()
    get_target_property(kind ${target} TYPE)
    if(kind STREQUAL "INTERFACE_LIBRARY")
      continue()  # headers only: compiled in the libraries that include them
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    set(absolute "")
    foreach(source ${sources})
      if(NOT IS_ABSOLUTE ${source})
        set(source ${source_dir}/${source})
      endif()
      list(APPEND absolute ${source})
    endforeach()
    set(check ${target}_no_exceptions)
    add_library(${check} OBJECT ${absolute})
    set_target_properties(${check} PROPERTIES CXX_COMPILER_LAUNCHER ${CMAKE_SOURCE_DIR}/cmake/syntax_only.sh)
    # The target's own flags, with those its libraries bring (the properties read transitively).
    target_include_directories(${check} PRIVATE $<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>)
    target_compile_definitions(${check} PRIVATE $<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>)
    target_compile_options(${check} PRIVATE $<TARGET_PROPERTY:${target},COMPILE_OPTIONS> -fno-exceptions)
    add_dependencies(tether_noexcept_check ${check})
  endforeach()
endfunction()
