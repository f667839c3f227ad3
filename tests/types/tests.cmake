add_executable(types_tests
  ${CMAKE_CURRENT_LIST_DIR}/class_levels_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/generic_models_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/multiports_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/plain_exports_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/registration_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/type_ids_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/unconnected_references_test.cpp
)
target_link_libraries(types_tests PRIVATE Orvane220_1 kxhost GTest::gtest_main ${CMAKE_DL_LIBS})
target_compile_definitions(types_tests PRIVATE KX_LIBRARY_PATH="${KX_LIBRARY_PATH}")
kx_add_gtest(types_tests)

# kxrun runs each type with a factory through the host sequence and lists the
# main instance's properties with their port marks.
if(TARGET kxrun)
foreach(check
    "Model GENERICMODEL|USERNOTES,COMPONENTLIST,INPUTSIGNAL  input port  not exported,OUTPUTSIGNAL  output port  not exported"
    "Structure GENERICSTRUCTURE|USERNOTES,COMPONENTLIST"
    "Model GENERICSTREAM|USERNOTES,COMPONENTLIST,KX_UNCONNECTABLEINPUT  input port  not exported,KX_UNCONNECTABLEOUTPUT  output port  not exported,INPUTSIGNAL  input port  not exported,OUTPUTSIGNAL  output port  not exported"
    "Model GENERICCONTROLSIGNAL|USERNOTES,SOURCE  input port  not exported,DEST  output port  not exported"
    "Model CONTROLSIGNAL|USERNOTES,SOURCE  input port  not exported,DEST  output port  not exported"
    "Model GENERICCONNECTION|USERNOTES,SOURCE  input port  host port type 4,DEST  output port  host port type 4"
    "Model CONNECTION|USERNOTES,SOURCE  input port  host port type 4,DEST  output port  host port type 4")
  string(REPLACE "|" ";" parts "${check}")
  list(GET parts 0 header)
  list(GET parts 1 properties)
  string(REGEX REPLACE "^[A-Za-z]+ " "" type "${header}")
  add_test(NAME kxrun_${type}
    COMMAND ${CMAKE_COMMAND} -DKXRUN=$<TARGET_FILE:kxrun> -DTYPE=${type} "-DHEADER=${header}"
            "-DPROPERTIES=${properties}" -P ${CMAKE_CURRENT_LIST_DIR}/kxrun_check.cmake)
endforeach()
endif()
