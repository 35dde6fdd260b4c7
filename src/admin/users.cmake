# Users and privileges: the privilege model and its statements (Qt Core), the users
# manager and the account dialogs.
target_sources(wendle_admin_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/privileges.h ${CMAKE_CURRENT_LIST_DIR}/privilege_statements.cpp
                                         ${CMAKE_CURRENT_LIST_DIR}/user_statements.cpp)
if(NOT WENDLE_CORE_ONLY)
  target_sources(wendle_admin PRIVATE ${CMAKE_CURRENT_LIST_DIR}/privilege_inspector.cpp
                                      ${CMAKE_CURRENT_LIST_DIR}/user_commands.cpp
                                      ${CMAKE_CURRENT_LIST_DIR}/user_dialogs.cpp
                                      ${CMAKE_CURRENT_LIST_DIR}/user_manager.cpp
                                      ${CMAKE_CURRENT_LIST_DIR}/users_area.cpp)
endif()
