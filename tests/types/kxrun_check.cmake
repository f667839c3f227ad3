# Runs kxrun for one type and checks that it succeeds and lists exactly the
# expected properties of the main instance, in order.
#   KXRUN: the tool; TYPE: the type name; HEADER: the container id before its
#   tab; PROPERTIES: the expected property lines, separated by commas.
cmake_minimum_required(VERSION 3.20)

execute_process(COMMAND ${KXRUN} ${TYPE}
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "kxrun ${TYPE} failed (${status}): ${errors}")
endif()

string(REPLACE "\n" ";" lines "${output}")
list(FIND lines "main instance: ${HEADER}\tV7.0" header_at)
if(header_at LESS 0)
  message(FATAL_ERROR "kxrun ${TYPE} printed no main instance \"${HEADER}\":\n${output}")
endif()

set(listed)
math(EXPR at "${header_at} + 1")
list(LENGTH lines count)
while(at LESS count)
  list(GET lines ${at} line)
  if(NOT line MATCHES "^  ")
    break()
  endif()
  string(SUBSTRING "${line}" 2 -1 line)
  list(APPEND listed "${line}")
  math(EXPR at "${at} + 1")
endwhile()

string(REPLACE "," ";" expected "${PROPERTIES}")
if(NOT listed STREQUAL expected)
  message(FATAL_ERROR "kxrun ${TYPE} listed\n  ${listed}\ninstead of\n  ${expected}")
endif()
