# The game libraries in the browser build (included from src/CMakeLists.txt after the layers).
add_library(tether_game INTERFACE)
target_link_libraries(tether_game INTERFACE tether_map tether_modes tether_services tether_fx tether_shell tether_state
                                            tether_registry tether_core tether_model)
add_subdirectory(app)
