add_executable(domains_tests
  ${CMAKE_CURRENT_LIST_DIR}/assignments_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/grid_changes_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/node_count_limits_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/node_placement_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/parameter_types_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/registration_test.cpp
)
target_link_libraries(domains_tests PRIVATE Orvane220_1 kxhost GTest::gtest_main)
target_compile_definitions(domains_tests PRIVATE KX_LIBRARY_PATH="${KX_LIBRARY_PATH}")
kx_add_gtest(domains_tests)
