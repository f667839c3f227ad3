add_executable(distribution2d_tests
  ${CMAKE_CURRENT_LIST_DIR}/arrays_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/assignments_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/model_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/walk_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/statements_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/worked_counts_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/exactness_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/jacobian_values_test.cpp
)
target_link_libraries(distribution2d_tests PRIVATE kxhost Orvane220_1 GTest::gtest_main)
target_compile_definitions(distribution2d_tests PRIVATE KX_LIBRARY_PATH="${KX_LIBRARY_PATH}")
kx_add_gtest(distribution2d_tests SHARDS 4)
