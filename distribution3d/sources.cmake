list(APPEND KX_LIBRARY_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/distribution3d.cpp
  ${CMAKE_CURRENT_LIST_DIR}/statements.cpp
  ${CMAKE_CURRENT_LIST_DIR}/statements_start.cpp
  ${CMAKE_CURRENT_LIST_DIR}/statements_finite_differences.cpp
  ${CMAKE_CURRENT_LIST_DIR}/statements_ocfe2.cpp
  ${CMAKE_CURRENT_LIST_DIR}/statements_ocfe3.cpp
  ${CMAKE_CURRENT_LIST_DIR}/statements_ocfe4.cpp
)
