# Server administration: system variables, user datatypes, table maintenance, flush and
# reset, processes.
target_sources(wendle_admin_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/datatype_form.cpp ${CMAKE_CURRENT_LIST_DIR}/datatype_form.h
  ${CMAKE_CURRENT_LIST_DIR}/maintenance_options.cpp ${CMAKE_CURRENT_LIST_DIR}/maintenance_options.h
  ${CMAKE_CURRENT_LIST_DIR}/processes_model.cpp ${CMAKE_CURRENT_LIST_DIR}/processes_model.h
  ${CMAKE_CURRENT_LIST_DIR}/server_commands.cpp ${CMAKE_CURRENT_LIST_DIR}/server_commands.h
  ${CMAKE_CURRENT_LIST_DIR}/server_statements.cpp ${CMAKE_CURRENT_LIST_DIR}/server_statements.h)
if(NOT WENDLE_CORE_ONLY)
  target_sources(wendle_admin PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/datatype_dialog.cpp ${CMAKE_CURRENT_LIST_DIR}/datatype_dialog.h
    ${CMAKE_CURRENT_LIST_DIR}/maintenance_dialog.cpp ${CMAKE_CURRENT_LIST_DIR}/maintenance_dialog.h
    ${CMAKE_CURRENT_LIST_DIR}/processes_window.cpp ${CMAKE_CURRENT_LIST_DIR}/processes_window.h
    ${CMAKE_CURRENT_LIST_DIR}/server_area.cpp ${CMAKE_CURRENT_LIST_DIR}/server_area.h
    ${CMAKE_CURRENT_LIST_DIR}/variables_dialog.cpp ${CMAKE_CURRENT_LIST_DIR}/variables_dialog.h)
  # The maintenance run uses the query area's client-tool runner with its progress window.
  target_link_libraries(wendle_admin PUBLIC wendle_query wendle_settings)
endif()
