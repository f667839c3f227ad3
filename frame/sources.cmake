list(APPEND KX_LIBRARY_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/heap_operators.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shared_functions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/multi_index_bases.cpp
  ${CMAKE_CURRENT_LIST_DIR}/template_instances.cpp
  ${CMAKE_CURRENT_LIST_DIR}/interpolate_procedure.cpp
)
