# Runs one test executable with a flag added to the test server's global sql_mode
# (connections opened meanwhile start in that mode), then restores the former mode,
# whatever the test's outcome:
#   cmake -DTEST=path -DMODE=NO_BACKSLASH_ESCAPES -P run_under_sql_mode.cmake
foreach(var WENDLE_TEST_HOST WENDLE_TEST_PORT WENDLE_TEST_USER WENDLE_TEST_PASSWORD)
  if("$ENV{${var}}" STREQUAL "")
    message(FATAL_ERROR "${var} is not set; scripts/test starts a server and sets it")
  endif()
endforeach()
find_program(MYSQL_TOOL NAMES mysql mariadb REQUIRED)
# The tool reads the password from its environment, never from its command line.
set(ENV{MYSQL_PWD} "$ENV{WENDLE_TEST_PASSWORD}")
set(tool ${MYSQL_TOOL} --no-defaults --protocol=TCP -h$ENV{WENDLE_TEST_HOST} -P$ENV{WENDLE_TEST_PORT}
         -u$ENV{WENDLE_TEST_USER} -N -B)

execute_process(COMMAND ${tool} -e "SELECT @@GLOBAL.sql_mode" OUTPUT_VARIABLE former RESULT_VARIABLE rc
                OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cannot read the server's sql_mode")
endif()
execute_process(COMMAND ${tool} -e "SET GLOBAL sql_mode = CONCAT(@@GLOBAL.sql_mode, ',${MODE}')" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cannot set the server's sql_mode")
endif()
execute_process(COMMAND ${TEST} RESULT_VARIABLE testResult)
execute_process(COMMAND ${tool} -e "SET GLOBAL sql_mode = '${former}'" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cannot restore the server's sql_mode (${former})")
endif()
if(NOT testResult EQUAL 0)
  message(FATAL_ERROR "${TEST} under sql_mode ${MODE}: ${testResult}")
endif()
