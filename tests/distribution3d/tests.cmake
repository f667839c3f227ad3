add_executable(distribution3d_tests
  ${CMAKE_CURRENT_LIST_DIR}/model_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/assignments_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/notation_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/start_values_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frame_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/walk_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/collocation_statements_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/collocation_walk_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/collocation_counts_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/collocation_exactness_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/finite_differences_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/finite_difference_statements_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/finite_difference_exactness_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/finite_difference_formulas_test.cpp
)
target_link_libraries(distribution3d_tests PRIVATE kxhost Orvane220_1 GTest::gtest_main)
target_compile_definitions(distribution3d_tests PRIVATE KX_LIBRARY_PATH="${KX_LIBRARY_PATH}")
kx_add_gtest(distribution3d_tests SHARDS 4)
