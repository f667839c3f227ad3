list(APPEND KX_LIBRARY_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/generic_types.cpp
  ${CMAKE_CURRENT_LIST_DIR}/domains.cpp
  ${CMAKE_CURRENT_LIST_DIR}/distributions.cpp
)
