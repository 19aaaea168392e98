# The two game-side modules are inputs of the build. By default small
# placeholder images (beginning with "MZ") are generated so a fresh checkout
# builds and runs; real ones are given as cache paths. The bytes are linked in
# with .incbin and their SHA-256 digests are computed here, never by hand.
set(KALV_CLIENT_IMAGE "" CACHE FILEPATH "Client module image installed as kalv.dll (empty: placeholder)")
set(KALV_HOST_IMAGE "" CACHE FILEPATH "Host module image installed as kalv_host.dll (empty: placeholder)")
set(KALV_IMAGE_LIMIT 67108864)

set(KALV_CARRIED_DIR ${CMAKE_BINARY_DIR}/carried)
file(MAKE_DIRECTORY ${KALV_CARRIED_DIR})

function(_kalv_image_input var cache_value name)
  if(cache_value)
    if(NOT EXISTS "${cache_value}")
      message(FATAL_ERROR "The ${name} image ${cache_value} does not exist.")
    endif()
    set(path "${cache_value}")
  else()
    set(path ${KALV_CARRIED_DIR}/${name}-placeholder.dll)
    set(text "MZ Kalv placeholder ${name} module: build with -DKALV_${name}_IMAGE=<file> for the real one.\n")
    if(EXISTS ${path})
      file(READ ${path} old)
    endif()
    if(NOT "${old}" STREQUAL "${text}")
      file(WRITE ${path} "${text}")
    endif()
  endif()
  file(SIZE "${path}" size)
  if(size GREATER KALV_IMAGE_LIMIT)
    message(FATAL_ERROR "The ${name} image ${path} is ${size} bytes, over the 64 MiB limit.")
  endif()
  set(${var} "${path}" PARENT_SCOPE)
endfunction()

_kalv_image_input(KALV_CLIENT_PATH "${KALV_CLIENT_IMAGE}" CLIENT)
_kalv_image_input(KALV_HOST_PATH "${KALV_HOST_IMAGE}" HOST)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${KALV_CLIENT_PATH} ${KALV_HOST_PATH})
file(SHA256 ${KALV_CLIENT_PATH} KALV_CLIENT_DIGEST)
file(SHA256 ${KALV_HOST_PATH} KALV_HOST_DIGEST)

# A set of carried images is linked as object files, placed before every
# library on the link line of whoever links it, directly or through another
# library: the core refers to the images but each program chooses its set,
# so an archive's place on the line must not decide whether they are found.
function(_kalv_carried_set name source)
  add_library(${name}_objects OBJECT ${ARGN} ${source})
  set_target_properties(${name}_objects PROPERTIES EXCLUDE_FROM_ALL ON)
  target_include_directories(${name}_objects PRIVATE ${CMAKE_SOURCE_DIR}/src)
  add_library(${name} INTERFACE)
  target_link_libraries(${name} INTERFACE $<TARGET_OBJECTS:${name}_objects>)
endfunction()

# kalv_carried: the intact images with their digests, linked into kalv.
configure_file(${CMAKE_SOURCE_DIR}/cmake/carried_images.cpp.in ${KALV_CARRIED_DIR}/carried_images.cpp @ONLY)
set_source_files_properties(${KALV_CARRIED_DIR}/carried_images.cpp PROPERTIES
  OBJECT_DEPENDS "${KALV_CLIENT_PATH};${KALV_HOST_PATH}")
_kalv_carried_set(kalv_carried ${KALV_CARRIED_DIR}/carried_images.cpp)

# kalv_carried_damaged: for tests only. The client image with one byte
# flipped, carried with the intact image's digest, as a damaged download
# would be.
add_executable(kalv_flip_byte ${CMAKE_SOURCE_DIR}/cmake/flip_byte.cpp)
set(KALV_DAMAGED_CLIENT ${KALV_CARRIED_DIR}/client-damaged.dll)
add_custom_command(OUTPUT ${KALV_DAMAGED_CLIENT}
  COMMAND kalv_flip_byte ${KALV_CLIENT_PATH} ${KALV_DAMAGED_CLIENT}
  DEPENDS kalv_flip_byte ${KALV_CLIENT_PATH} VERBATIM)
set(KALV_CLIENT_PATH_INTACT ${KALV_CLIENT_PATH})
set(KALV_CLIENT_PATH ${KALV_DAMAGED_CLIENT})
configure_file(${CMAKE_SOURCE_DIR}/cmake/carried_images.cpp.in ${KALV_CARRIED_DIR}/carried_images_damaged.cpp @ONLY)
set(KALV_CLIENT_PATH ${KALV_CLIENT_PATH_INTACT})
set_source_files_properties(${KALV_CARRIED_DIR}/carried_images_damaged.cpp PROPERTIES
  OBJECT_DEPENDS "${KALV_DAMAGED_CLIENT};${KALV_HOST_PATH}")
_kalv_carried_set(kalv_carried_damaged ${KALV_CARRIED_DIR}/carried_images_damaged.cpp ${KALV_DAMAGED_CLIENT})
