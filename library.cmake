# The model library: one shared library from the subsystem folders, each of
# which lists its sources in its own sources.cmake. It links against the host
# only; its exports are fixed by exports/orvane.map.
set(KX_LIBRARY_SOURCES)
foreach(area frame types domains equations distribution1d distribution2d distribution3d exports)
  include(${PROJECT_SOURCE_DIR}/${area}/sources.cmake OPTIONAL)
endforeach()

add_library(Orvane220_1 SHARED ${KX_LIBRARY_SOURCES})
set_target_properties(Orvane220_1 PROPERTIES PREFIX "")
target_link_libraries(Orvane220_1 PRIVATE kxhost)
# Generated code relies on new-expressions that construct nothing when the
# host heap refuses a block; calls within the library bind to the library.
# The library is driven from one thread at a time: its function-local statics
# are built on first use without a lock.
target_compile_options(Orvane220_1 PRIVATE -fcheck-new -fno-semantic-interposition -fno-threadsafe-statics)
# Clang links the sanitizer runtimes into programs only: a sanitized library
# leaves their symbols to the program that loads it.
if(NOT (KX_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang"))
  target_link_options(Orvane220_1 PRIVATE -Wl,--no-undefined)
endif()
# On Windows, packaging/ turns the same map into the DLL's definition file.
if(NOT WIN32)
  target_link_options(Orvane220_1 PRIVATE -Wl,--version-script=${PROJECT_SOURCE_DIR}/exports/orvane.map)
endif()
set_property(TARGET Orvane220_1 APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/exports/orvane.map)
