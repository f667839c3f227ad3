# The library's exports and load behaviour; where mingw-w64 is installed, the
# Windows build as well (see packaging/README.md). The types with a factory
# come from one list that every check reads.
set(KX_FACTORY_TYPES ${PROJECT_SOURCE_DIR}/packaging/factory_types.txt)
# Debian's interpreter, for which python3-pefile is installed.
set(KX_SYSTEM_PYTHON /usr/bin/python3)

add_executable(exports_tests
  ${CMAKE_CURRENT_LIST_DIR}/elf_symbols.cpp
  ${CMAKE_CURRENT_LIST_DIR}/load_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/plain_exports_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/statics_test.cpp
)
target_link_libraries(exports_tests PRIVATE kxhost GTest::gtest_main ${CMAKE_DL_LIBS})
target_compile_definitions(exports_tests PRIVATE
  KX_LIBRARY_PATH="${KX_LIBRARY_PATH}" KX_FACTORY_TYPES="${KX_FACTORY_TYPES}")
add_dependencies(exports_tests Orvane220_1)
kx_add_gtest(exports_tests)

add_test(NAME exports_elf_library
  COMMAND ${KX_SYSTEM_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/check_elf_library.py $<TARGET_FILE:Orvane220_1> ${KX_FACTORY_TYPES})

include(${CMAKE_CURRENT_LIST_DIR}/windows.cmake)
