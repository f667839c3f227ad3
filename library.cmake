# The model library: one shared library from the subsystem folders. It links
# against the host only; its exports are fixed by exports/orvane.map.
add_library(Orvane220_1 SHARED
  frame/heap_operators.cpp
  frame/shared_functions.cpp
)
set_target_properties(Orvane220_1 PROPERTIES PREFIX "")
target_link_libraries(Orvane220_1 PRIVATE kxhost)
# Generated code relies on new-expressions that construct nothing when the
# host heap refuses a block.
target_compile_options(Orvane220_1 PRIVATE -fcheck-new)
target_link_options(Orvane220_1 PRIVATE
  -Wl,--version-script=${PROJECT_SOURCE_DIR}/exports/orvane.map
  -Wl,--no-undefined)
set_property(TARGET Orvane220_1 APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/exports/orvane.map)
