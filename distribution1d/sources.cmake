list(APPEND KX_LIBRARY_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/distribution1d.cpp
  ${CMAKE_CURRENT_LIST_DIR}/statements.cpp
)
