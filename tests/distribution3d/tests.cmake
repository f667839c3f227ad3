add_executable(distribution3d_tests
  ${CMAKE_CURRENT_LIST_DIR}/model_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/assignments_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/notation_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/start_values_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frame_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/walk_test.cpp
)
target_link_libraries(distribution3d_tests PRIVATE kxhost Orvane220_1 GTest::gtest_main)
target_compile_definitions(distribution3d_tests PRIVATE KX_LIBRARY_PATH="${KX_LIBRARY_PATH}")
gtest_discover_tests(distribution3d_tests DISCOVERY_TIMEOUT 120)
