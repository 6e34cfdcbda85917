# Runs an example program (under EMULATOR when given) and compares its standard output with the
# file EXPECTED. Carriage returns are dropped first: on Windows the C runtime writes a line end
# as CR LF. Arguments: PROGRAM, EXPECTED, EMULATOR (may be empty).
cmake_policy(VERSION 3.25)
# The emulator is the build's CMAKE_CROSSCOMPILING_EMULATOR: a list, a launcher with its arguments.
set(emulator ${EMULATOR})
execute_process(COMMAND ${emulator} ${PROGRAM} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} failed (${rc}):\n${out}\n${err}")
endif()
string(REPLACE "\r" "" out "${out}")
file(READ ${EXPECTED} want)
if(NOT out STREQUAL want)
  message(FATAL_ERROR "${PROGRAM} printed:\n${out}\nexpected:\n${want}")
endif()
