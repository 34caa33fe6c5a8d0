# The painted-copper model (src/converters/copper/): per colour, the area a
# plot paints, merged with Debian's Clipper (libpolyclipping-dev).  A
# library of its own above mox; the converters and the tests link it.
find_path(POLYCLIPPING_INCLUDE_DIR polyclipping/clipper.hpp REQUIRED)
find_library(POLYCLIPPING_LIBRARY polyclipping REQUIRED)

file(GLOB MOX_COPPER_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/converters/copper/*.cpp)
add_library(mox_copper STATIC ${MOX_COPPER_SOURCES})
target_include_directories(mox_copper SYSTEM PUBLIC ${POLYCLIPPING_INCLUDE_DIR})
target_link_libraries(mox_copper PUBLIC mox ${POLYCLIPPING_LIBRARY})

target_link_libraries(mox_tests PRIVATE mox_copper)
