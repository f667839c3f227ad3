if(TARGET kxrun)
  find_package(nlohmann_json REQUIRED)
  add_executable(kxrun_tests
    ${CMAKE_CURRENT_LIST_DIR}/grid_in_rounds_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/json_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/json_writer_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/heap_limit_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/options_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/text_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/values_fixed_later_test.cpp)
  target_link_libraries(kxrun_tests PRIVATE kxrun_reports nlohmann_json::nlohmann_json GTest::gtest_main)
  target_compile_definitions(kxrun_tests PRIVATE KXRUN_PATH="$<TARGET_FILE:kxrun>" KX_LIBRARY_PATH="${KX_LIBRARY_PATH}")
  add_dependencies(kxrun_tests kxrun)
  kx_add_gtest(kxrun_tests)
endif()
