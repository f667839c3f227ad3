list(APPEND KX_LIBRARY_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/multiports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/generic_models.cpp
)
