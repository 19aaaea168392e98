# Build-time constants: the update source (empty: updates off) and the list
# service's endpoints. Tests point KALV_LIST_URL at loopback and never reach
# the built-in endpoint.
set(KALV_UPDATE_BASE "" CACHE STRING "Update host base address, https://host[:port] (empty: updates off)")
set(KALV_UPDATE_KEY "" CACHE STRING "Release signer's Ed25519 public key, 64 hexadecimal digits")
set(KALV_UPDATE_ROOTS "" CACHE FILEPATH "CA file the update client trusts instead of the system's roots (empty: the system's)")
set(KALV_LIST_ENDPOINT "https://list.kalv.example" CACHE STRING "The list service's built-in base address")
set(KALV_LIST_WEB_HOST "kalv.example" CACHE STRING "The list service's web host (share links)")
set(KALV_LIST_SHORT_HOST "kalv.to" CACHE STRING "The list service's short-link host")

configure_file(${CMAKE_SOURCE_DIR}/cmake/build_constants.hpp.in ${CMAKE_BINARY_DIR}/generated/build_constants.hpp @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/cmake/build_version.hpp.in ${CMAKE_BINARY_DIR}/generated/build_version.hpp @ONLY)

# The running version and the update source live in fixed-size slots read at
# run time (see build_identity.cpp.in); a value must fit its slot.
foreach(pair "PROJECT_VERSION;40" "KALV_UPDATE_BASE;290" "KALV_UPDATE_KEY;70" "KALV_UPDATE_ROOTS;1070")
  list(GET pair 0 var)
  list(GET pair 1 room)
  string(LENGTH "${${var}}" length)
  if(length GREATER room)
    message(FATAL_ERROR "${var} is ${length} bytes long; at most ${room} fit.")
  endif()
endforeach()
configure_file(${CMAKE_SOURCE_DIR}/cmake/build_identity.cpp.in ${CMAKE_BINARY_DIR}/generated/build_identity.cpp @ONLY)
