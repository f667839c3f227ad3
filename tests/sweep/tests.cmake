# The allocation-failure sweep: the whole host sequence of each distribution
# and of a model that calls the interpolation procedure, failing the n-th heap
# allocation for every n (every KX_SWEEP_STEP-th in the test command).
add_library(sweep_procedure_model SHARED
  ${CMAKE_CURRENT_LIST_DIR}/procedure_model.cpp
  ${PROJECT_SOURCE_DIR}/frame/heap_operators.cpp)
target_link_libraries(sweep_procedure_model PRIVATE Orvane220_1 kxhost)
target_compile_options(sweep_procedure_model PRIVATE -fcheck-new)
target_link_options(sweep_procedure_model PRIVATE
  -Wl,--version-script=${CMAKE_CURRENT_LIST_DIR}/procedure_model.map)

add_executable(sweep_tests ${CMAKE_CURRENT_LIST_DIR}/allocation_sweep_test.cpp)
target_link_libraries(sweep_tests PRIVATE kxhost GTest::gtest_main)
target_compile_definitions(sweep_tests PRIVATE
  KX_LIBRARY_PATH="${KX_LIBRARY_PATH}"
  KX_PROCEDURE_MODEL_PATH="$<TARGET_FILE:sweep_procedure_model>"
  KX_FACTORY_TYPES="${PROJECT_SOURCE_DIR}/packaging/factory_types.txt"
  KX_ROUTINE_DIR="$<TARGET_FILE_DIR:KXOrvane>")
add_dependencies(sweep_tests Orvane220_1 sweep_procedure_model KXOrvane)
kx_add_gtest(sweep_tests)
