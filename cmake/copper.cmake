# The painted copper (src/converters/copper/) merges each colour's area with
# Debian's Clipper (libpolyclipping-dev); the converters' library links it.
find_path(POLYCLIPPING_INCLUDE_DIR polyclipping/clipper.hpp)
find_library(POLYCLIPPING_LIBRARY polyclipping)
if(NOT POLYCLIPPING_INCLUDE_DIR OR NOT POLYCLIPPING_LIBRARY)
  message(FATAL_ERROR "The converters need Debian's Clipper library: "
                      "apt-get install libpolyclipping-dev")
endif()
target_include_directories(mox_converters SYSTEM PUBLIC ${POLYCLIPPING_INCLUDE_DIR})
target_link_libraries(mox_converters PUBLIC ${POLYCLIPPING_LIBRARY})
