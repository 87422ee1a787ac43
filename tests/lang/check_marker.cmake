# SPDX-License-Identifier: GPL-3.0-or-later
execute_process(COMMAND ${NM} -D --defined-only ${MODULE} OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${MODULE}")
endif()
if(NOT symbols MATCHES " T ${MARKER}\n")
  message(FATAL_ERROR "${MODULE} does not export ${MARKER}:\n${symbols}")
endif()
