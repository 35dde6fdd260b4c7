# Server administration: builders, option models and rules (unit); the window's commands
# against the test server and the installed mysqlcheck (server).
wendle_test(tst_server_admin_core admin_core unit ${CMAKE_CURRENT_LIST_DIR}/tst_server_admin_core.cpp)
if(NOT WENDLE_CORE_ONLY)
  wendle_test(tst_server_area admin server ${CMAKE_CURRENT_LIST_DIR}/tst_server_area.cpp)
  target_link_libraries(tst_server_area PRIVATE wendle_shell)
  wendle_test_without_backslash_escapes(tst_server_area)
endif()
