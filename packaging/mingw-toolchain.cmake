# Cross-compiling for Windows with Debian's mingw-w64. The toolchain files
# beside this one set KX_MINGW_TRIPLE and include it.
set(CMAKE_SYSTEM_NAME Windows)
if(KX_MINGW_TRIPLE MATCHES "^x86_64")
  set(CMAKE_SYSTEM_PROCESSOR AMD64)
else()
  set(CMAKE_SYSTEM_PROCESSOR x86)
endif()

set(CMAKE_C_COMPILER ${KX_MINGW_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${KX_MINGW_TRIPLE}-g++)
set(CMAKE_RC_COMPILER ${KX_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${KX_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# GCC 12 warns falsely about overlapping copies inside libstdc++'s string
# concatenation for this target (GCC bug 105651).
set(CMAKE_CXX_FLAGS_INIT "-Wno-restrict")
