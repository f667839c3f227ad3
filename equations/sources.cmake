# The engine's compiled part; the engine's tests build it into their programs
# too, since the library exports none of it.
set(KX_ENGINE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/line_runs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/runs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sinks.cpp
)
list(APPEND KX_LIBRARY_SOURCES ${KX_ENGINE_SOURCES})
