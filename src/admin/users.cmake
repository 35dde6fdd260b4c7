# Users and privileges: the privilege model and its statements (Qt Core), the users
# manager and the account dialogs.
target_sources(wendle_admin_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/privileges.h ${CMAKE_CURRENT_LIST_DIR}/privilege_statements.cpp
                                         ${CMAKE_CURRENT_LIST_DIR}/user_statements.cpp)
