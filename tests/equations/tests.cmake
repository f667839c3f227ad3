# The equation engine, driven directly: its compiled part is built into the
# program, since the library exports none of it.
add_executable(equations_tests
  ${CMAKE_CURRENT_LIST_DIR}/element_leaf_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/runs_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/line_runs_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/line_pairs_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sections_fixed_later_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/walk_promises_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/elements_made_on_demand_test.cpp
  ${KX_ENGINE_SOURCES}
)
target_link_libraries(equations_tests PRIVATE Orvane220_1 kxhost GTest::gtest_main)
target_compile_definitions(equations_tests PRIVATE KX_LIBRARY_PATH="${KX_LIBRARY_PATH}")
kx_add_gtest(equations_tests SHARDS 3)
