add_executable(frame_tests
  ${CMAKE_CURRENT_LIST_DIR}/array_templates_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/element_leaf_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/multi_index_bases_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/runs_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/line_runs_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/line_pairs_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shared_functions_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/value_store_test.cpp
  ${KX_ENGINE_SOURCES}
)
target_link_libraries(frame_tests PRIVATE Orvane220_1 kxhost GTest::gtest_main)
kx_add_gtest(frame_tests)
