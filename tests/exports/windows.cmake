# The Windows build, cross-compiled into this build tree by test fixtures:
# the 32-bit DLL is checked as a file (these machines cannot run 32-bit
# code), the 64-bit build runs its smoke driver under wine64 against the
# Linux one. Tests that cannot run here are reported as skipped.
set(KX_SKIPPED 77)

# The smoke driver of this build: the reference for the Windows one.
add_executable(kxsmoke ${PROJECT_SOURCE_DIR}/packaging/smoke/smoke.cpp)
target_link_libraries(kxsmoke PRIVATE kxhost)
add_dependencies(kxsmoke Orvane220_1)

foreach(arch i686 x86_64)
  find_program(KX_MINGW_${arch} ${arch}-w64-mingw32-g++)
  set(windows_${arch} ${CMAKE_BINARY_DIR}/windows-${arch})
  if(KX_MINGW_${arch})
    # The checks read the DLL's exports and run its smoke driver, which
    # neither forced inlining, runs over lines nor the optimizer's full effort
    # change: left out, the two builds take a fraction of the time.
    add_test(NAME windows_build_${arch}
      COMMAND ${PROJECT_SOURCE_DIR}/packaging/build-windows.sh ${arch} ${windows_${arch}} -DKX_FORCED_INLINING=OFF
              -DKX_LINE_RUNS=OFF "-DCMAKE_CXX_FLAGS_RELEASE=-Og -DNDEBUG")
    set_tests_properties(windows_build_${arch} PROPERTIES
      FIXTURES_SETUP windows_${arch} TIMEOUT 1800 PROCESSORS 4)
  else()
    string(REPLACE "_" "-" package ${arch})
    add_test(NAME windows_build_${arch}
      COMMAND sh -c "echo 'SKIPPED: ${arch}-w64-mingw32-g++ not found (Debian package g++-mingw-w64-${package})'; exit ${KX_SKIPPED}")
    set_tests_properties(windows_build_${arch} PROPERTIES SKIP_RETURN_CODE ${KX_SKIPPED})
  endif()
endforeach()

if(KX_MINGW_i686)
  set(dll ${windows_i686}/bin/Orvane220_1.dll)
  add_test(NAME windows_dll_i686
    COMMAND ${KX_SYSTEM_PYTHON} ${PROJECT_SOURCE_DIR}/packaging/check_dll.py ${dll} --types ${KX_FACTORY_TYPES})
  add_test(NAME windows_dll_checker_rejects_broken_copies
    COMMAND ${KX_SYSTEM_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/check_dll_test.py ${dll} ${KX_FACTORY_TYPES})
  set_tests_properties(windows_dll_i686 windows_dll_checker_rejects_broken_copies PROPERTIES
    FIXTURES_REQUIRED windows_i686)
endif()

if(KX_MINGW_x86_64)
  add_test(NAME windows_smoke_x86_64_under_wine
    COMMAND ${KX_SYSTEM_PYTHON} ${PROJECT_SOURCE_DIR}/packaging/smoke/compare_smoke.py
            --linux-smoke $<TARGET_FILE:kxsmoke> --linux-library $<TARGET_FILE:Orvane220_1>
            --windows-bin ${windows_x86_64}/bin --wine-prefix ${CMAKE_BINARY_DIR}/wineprefix
            --types ${KX_FACTORY_TYPES})
  set_tests_properties(windows_smoke_x86_64_under_wine PROPERTIES
    FIXTURES_REQUIRED windows_x86_64 SKIP_RETURN_CODE ${KX_SKIPPED} TIMEOUT 900)
endif()
