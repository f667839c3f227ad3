add_executable(procedure_tests
  ${CMAKE_CURRENT_LIST_DIR}/calls_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/model_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/routine_test.cpp
)
target_link_libraries(procedure_tests PRIVATE Orvane220_1 kxhost GTest::gtest_main ${CMAKE_DL_LIBS})
# The routine library is loaded at run time from where the build puts it.
target_compile_definitions(procedure_tests PRIVATE KX_ROUTINE_DIR="$<TARGET_FILE_DIR:KXOrvane>")
add_dependencies(procedure_tests KXOrvane)
kx_add_gtest(procedure_tests)
