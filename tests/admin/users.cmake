# Tests of the users and privileges part.
wendle_test(tst_privileges admin_core unit tst_privileges.cpp)
if(NOT WENDLE_CORE_ONLY)
  wendle_test(tst_users_area admin unit tst_users_area.cpp)
  wendle_test(tst_user_commands admin server tst_user_commands.cpp)
  wendle_test_without_backslash_escapes(tst_user_commands)
  wendle_test(tst_users_window shell server tst_users_window.cpp)
endif()
