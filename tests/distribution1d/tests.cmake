add_executable(distribution1d_tests
  ${CMAKE_CURRENT_LIST_DIR}/walk_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/block_bounds_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/exactness_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/finite_difference_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/statements_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/jacobian_formulas_test.cpp
)
target_link_libraries(distribution1d_tests PRIVATE kxhost Orvane220_1 GTest::gtest_main)
target_compile_definitions(distribution1d_tests PRIVATE KX_LIBRARY_PATH="${KX_LIBRARY_PATH}")
kx_add_gtest(distribution1d_tests SHARDS 4)
