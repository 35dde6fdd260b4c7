# Tests of the users and privileges part.
wendle_test(tst_privileges admin_core unit tst_privileges.cpp)
