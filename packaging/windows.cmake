# The Windows build (cross-compiled with mingw-w64, see packaging/README.md):
# the DLL names the host expects, the library's export table, resources and
# entry point, and the smoke driver. All programs and DLLs go to one folder,
# where the loader finds them.
enable_language(RC)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(KX_WINDOWS_BIN ${CMAKE_BINARY_DIR}/bin)
set_target_properties(kxhost PROPERTIES PREFIX "")
set_target_properties(kxhost Orvane220_1 PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${KX_WINDOWS_BIN})

# The library exports what exports/orvane.map exports on Linux: the
# definition file is made from the library's objects right before the link.
set(definitions ${CMAKE_BINARY_DIR}/Orvane220_1.def)
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(underscore --leading-underscore)
endif()
add_custom_command(TARGET Orvane220_1 PRE_LINK
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/def_from_map.py
          --map ${PROJECT_SOURCE_DIR}/exports/orvane.map --nm ${CMAKE_NM} --library Orvane220_1.dll
          ${underscore} --output ${definitions} $<TARGET_OBJECTS:Orvane220_1>
  COMMAND_EXPAND_LISTS VERBATIM)
target_link_options(Orvane220_1 PRIVATE ${definitions})
set_property(TARGET Orvane220_1 APPEND PROPERTY LINK_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/def_from_map.py)

# The entry point and the resources. The manifest names the 32-bit runtime
# that hosts provide; a 64-bit process cannot bind it, so the 64-bit build
# carries the other resources only.
target_sources(Orvane220_1 PRIVATE ${CMAKE_CURRENT_LIST_DIR}/dllmain.cpp ${CMAKE_CURRENT_LIST_DIR}/orvane.rc)
set_property(SOURCE ${CMAKE_CURRENT_LIST_DIR}/orvane.rc APPEND PROPERTY OBJECT_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/orvane.manifest)
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set_property(SOURCE ${CMAKE_CURRENT_LIST_DIR}/orvane.rc APPEND PROPERTY COMPILE_DEFINITIONS KX_CRT_MANIFEST)
endif()

add_executable(kxsmoke ${CMAKE_CURRENT_LIST_DIR}/smoke/smoke.cpp)
target_link_libraries(kxsmoke PRIVATE kxhost)
set_target_properties(kxsmoke PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${KX_WINDOWS_BIN})

# The compiler's runtime DLLs beside the programs, so that they run as they
# are (under wine64, for instance).
foreach(runtime libstdc++-6.dll libgcc_s_seh-1.dll libgcc_s_dw2-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${runtime}
                  OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(IS_ABSOLUTE "${path}" AND EXISTS "${path}")
    file(COPY ${path} DESTINATION ${KX_WINDOWS_BIN})
  endif()
endforeach()
