add_executable(host_tests
  ${CMAKE_CURRENT_LIST_DIR}/sets_test.cpp
)
target_link_libraries(host_tests PRIVATE kxhost GTest::gtest_main)
gtest_discover_tests(host_tests DISCOVERY_TIMEOUT 60)
