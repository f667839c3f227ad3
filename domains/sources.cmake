list(APPEND KX_LIBRARY_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/domain.cpp
  ${CMAKE_CURRENT_LIST_DIR}/parameter_types.cpp
  ${CMAKE_CURRENT_LIST_DIR}/section_data_model.cpp
)
