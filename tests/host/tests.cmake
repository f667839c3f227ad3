# Model types written against the host classes, loaded by the driver tests
# as the host loads a model library.
add_library(host_fixture_models SHARED ${CMAKE_CURRENT_LIST_DIR}/fixture_models.cpp)
target_link_libraries(host_fixture_models PRIVATE kxhost)

add_executable(host_tests
  ${CMAKE_CURRENT_LIST_DIR}/arrays_batch_refusal_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/arrays_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/driver_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dropped_elements_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/equations_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/heap_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sets_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/value_store_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/values_test.cpp
)
# The value store is filled through the library's arrays of real variables.
target_link_libraries(host_tests PRIVATE kxhost Orvane220_1 GTest::gmock GTest::gtest_main)
target_compile_definitions(host_tests PRIVATE
  KX_FIXTURE_LIBRARY="$<TARGET_FILE:host_fixture_models>" KX_LIBRARY_PATH="${KX_LIBRARY_PATH}")
add_dependencies(host_tests host_fixture_models)
kx_add_gtest(host_tests)
