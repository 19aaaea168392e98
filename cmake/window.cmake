# What the drawing layers need: Dear ImGui (Debian's static libimgui with its GLFW and OpenGL 3
# backends), GLFW 3, OpenGL, stb (libstb.so already holds the stb
# implementations) and the carried fonts. The fonts are embedded in the
# program at build time so it needs no files beside it; scripts/setup unpacks
# them into build-fonts/. Without them the build carries DejaVu Sans instead
# and says so.
find_package(glfw3 3.3 REQUIRED)
find_package(OpenGL REQUIRED)
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)

set(KALV_FONT_DIR "${CMAKE_SOURCE_DIR}/build-fonts" CACHE PATH "Folder where scripts/setup unpacked the font packages")
set(KALV_FALLBACK_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")
set(KALV_FALLBACK_BOLD_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")

function(_kalv_font var file fallback)
  set(path "${KALV_FONT_DIR}/${file}")
  if(NOT EXISTS "${path}")
    message(WARNING "Font ${path} is missing (run scripts/setup); carrying ${fallback} instead.")
    set(path "${fallback}")
  endif()
  set(${var} "${path}" PARENT_SCOPE)
endfunction()

_kalv_font(KALV_FONT_TEXT "instrument-sans-0.4.2/400Regular/InstrumentSans_400Regular.ttf" ${KALV_FALLBACK_FONT})
_kalv_font(KALV_FONT_STRONG "instrument-sans-0.4.2/600SemiBold/InstrumentSans_600SemiBold.ttf" ${KALV_FALLBACK_BOLD_FONT})
_kalv_font(KALV_FONT_BOLD "instrument-sans-0.4.2/700Bold/InstrumentSans_700Bold.ttf" ${KALV_FALLBACK_BOLD_FONT})
_kalv_font(KALV_FONT_DISP "big-shoulders-display-0.2.3/BigShouldersDisplay_700Bold.ttf" ${KALV_FALLBACK_BOLD_FONT})
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${KALV_FONT_TEXT} ${KALV_FONT_STRONG} ${KALV_FONT_BOLD} ${KALV_FONT_DISP})

set(KALV_FONTS_DIR ${CMAKE_BINARY_DIR}/fonts)
file(MAKE_DIRECTORY ${KALV_FONTS_DIR})
configure_file(${CMAKE_SOURCE_DIR}/cmake/carried_fonts.cpp.in ${KALV_FONTS_DIR}/carried_fonts.cpp @ONLY)
set_source_files_properties(${KALV_FONTS_DIR}/carried_fonts.cpp PROPERTIES
  OBJECT_DEPENDS "${KALV_FONT_TEXT};${KALV_FONT_STRONG};${KALV_FONT_BOLD};${KALV_FONT_DISP}")
# The fonts' licence goes beside the program.
configure_file(${CMAKE_SOURCE_DIR}/cmake/fonts-licence.txt ${CMAKE_BINARY_DIR}/fonts-licence.txt COPYONLY)

