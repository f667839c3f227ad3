add_executable(frame_tests
  ${CMAKE_CURRENT_LIST_DIR}/array_templates_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/multi_index_bases_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shared_functions_test.cpp
)
target_link_libraries(frame_tests PRIVATE Orvane220_1 kxhost GTest::gtest_main)
kx_add_gtest(frame_tests)
