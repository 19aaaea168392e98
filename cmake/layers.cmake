# The libraries of src/, one per layer, lowest first. Each links only the
# layers below it (PUBLIC, so a user of a layer gets everything under it),
# and an outside library goes on the lowest layer whose code uses it. A
# call from a layer into one above it is left unresolved and fails the
# link of any program that uses it. The folders of each layer are the ones
# tests/layout/folder_cycles_test.cpp ranks; the window's layers are split
# once more into their windowless logic (models, texts, choices: testable
# without GL) and their drawing code (src/gui/shell/, every *_view.cpp and
# the window app), which alone links the toolkit, GLFW and OpenGL.
#
# This file does not hold the carried images (cmake/carried.cmake), the
# fonts and the window's outside libraries (cmake/window.cmake) or the
# programs (CMakeLists.txt).

# kalv_layer(<name> FOLDERS <folder under src/>... [KEEP <regex>] [DROP <regex>...]
#            [SOURCES <extra file>...] [LINKS <library>...])
# The .cpp files under the folders (recursively), those matching KEEP only
# if it is given, minus those matching a DROP.
function(kalv_layer name)
  cmake_parse_arguments(LAYER "" "KEEP" "FOLDERS;DROP;SOURCES;LINKS" ${ARGN})
  set(sources)
  foreach(folder ${LAYER_FOLDERS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(LAYER_KEEP)
    list(FILTER sources INCLUDE REGEX "${LAYER_KEEP}")
  endif()
  foreach(drop ${LAYER_DROP})
    list(FILTER sources EXCLUDE REGEX "${drop}")
  endforeach()
  add_library(${name} STATIC ${sources} ${LAYER_SOURCES})
  target_link_libraries(${name} PUBLIC ${LAYER_LINKS})
  kalv_strict_warnings(${name})
endfunction()

# The layers under the window.
kalv_layer(kalv_util FOLDERS util
  LINKS PkgConfig::GNUTLS PkgConfig::NETTLE PkgConfig::ICU nlohmann_json::nlohmann_json)
target_include_directories(kalv_util PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/generated)
# The platform seam: the interface headers and shared code in src/platform/,
# and one implementation folder beside them, chosen here. POSIX is the only
# one today; a second goes in its own folder (src/platform/win32/) with the
# same functions, and this choice picks it.
set(KALV_PLATFORM_FOLDER posix)
file(GLOB KALV_PLATFORM_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/${KALV_PLATFORM_FOLDER}/*.cpp)
kalv_layer(kalv_platform FOLDERS platform DROP "/src/platform/[^/]+/" SOURCES ${KALV_PLATFORM_SOURCES}
  LINKS kalv_util PkgConfig::FONTCONFIG)
# The game-side model: runners, their details, the saved servers, the data
# folder, profile and launch.
kalv_layer(kalv_core FOLDERS runners details servers main LINKS kalv_platform)
kalv_layer(kalv_net FOLDERS net LINKS kalv_core PkgConfig::CURL)
# The services over the network: link hand-over, the server list, self-update
# (whose running version and source live in the generated identity slots).
kalv_layer(kalv_services FOLDERS link server_list update
  SOURCES ${CMAKE_BINARY_DIR}/generated/build_identity.cpp LINKS kalv_net)
kalv_layer(kalv_jobs FOLDERS jobs LINKS kalv_services)
# The console entry: switches, console commands and the start-up choice.
kalv_layer(kalv_entry FOLDERS entry LINKS kalv_jobs)

# The window's layers. The screens are the folders between the state records
# and the app: the intro, the update screen, the list and the start screen.
set(KALV_SCREEN_FOLDERS gui/intro gui/actualizar gui/lista gui/start)
set(KALV_WINDOW_APP_FILES "/src/gui/app/(window_app|window_services|run_window)\\.cpp$")

# Leaf text routines and pure looks.
kalv_layer(kalv_gui_theme FOLDERS gui/shared gui/theme LINKS kalv_jobs PkgConfig::FRIBIDI)
# The toolkit: widgets, painters, fonts and the shell.
kalv_layer(kalv_gui_shell FOLDERS gui/shell SOURCES ${KALV_FONTS_DIR}/carried_fonts.cpp
  LINKS kalv_gui_theme PkgConfig::IMGUI PkgConfig::STB PkgConfig::FREETYPE glfw OpenGL::GL ${CMAKE_DL_LIBS})
# The toolkit's vector arithmetic (ImVec2 + ImVec2 ...).
target_compile_definitions(kalv_gui_shell PUBLIC IMGUI_DEFINE_MATH_OPERATORS)
# The state records take nothing of the toolkit but a header-only input
# record, so they stay windowless.
kalv_layer(kalv_gui_state FOLDERS gui/state LINKS kalv_gui_theme)
kalv_layer(kalv_gui_screens FOLDERS ${KALV_SCREEN_FOLDERS} DROP "_view\\.cpp$" LINKS kalv_gui_state)
kalv_layer(kalv_gui_screen_views FOLDERS ${KALV_SCREEN_FOLDERS} KEEP "_view\\.cpp$"
  LINKS kalv_gui_screens kalv_gui_shell)
kalv_layer(kalv_gui_app FOLDERS gui/app DROP ${KALV_WINDOW_APP_FILES} LINKS kalv_gui_screens)
kalv_layer(kalv_window FOLDERS gui/app KEEP ${KALV_WINDOW_APP_FILES}
  LINKS kalv_gui_app kalv_gui_screen_views)

# The whole windowless logic of the window, for the tests and tools that
# judge it without GL.
add_library(kalv_gui INTERFACE)
target_link_libraries(kalv_gui INTERFACE kalv_gui_app)
