# Local services, raised rights and the access dialogs. The stubs stand in for systemctl
# and pkexec (no test touches a real unit or asks for a password).
set(service_stub_definitions
  WENDLE_STUB_SYSTEMCTL="${CMAKE_CURRENT_LIST_DIR}/stub_systemctl.sh"
  WENDLE_STUB_PKEXEC="${CMAKE_CURRENT_LIST_DIR}/stub_pkexec.sh"
  WENDLE_TOLLHAVEN="$<TARGET_FILE:tollhaven>")
wendle_test(tst_service_watcher admin_core unit ${CMAKE_CURRENT_LIST_DIR}/tst_service_watcher.cpp)
target_compile_definitions(tst_service_watcher PRIVATE ${service_stub_definitions})
add_dependencies(tst_service_watcher tollhaven)
if(NOT WENDLE_CORE_ONLY)
  wendle_test(tst_service_dialogs admin unit ${CMAKE_CURRENT_LIST_DIR}/tst_service_dialogs.cpp)
  target_compile_definitions(tst_service_dialogs PRIVATE ${service_stub_definitions})
  add_dependencies(tst_service_dialogs tollhaven)
endif()
if(NOT WENDLE_CORE_ONLY)
  wendle_test(tst_access_dialogs admin unit ${CMAKE_CURRENT_LIST_DIR}/tst_access_dialogs.cpp)
  target_compile_definitions(tst_access_dialogs PRIVATE ${service_stub_definitions})
  target_link_libraries(tst_access_dialogs PRIVATE wendle_query)
endif()
if(NOT WENDLE_CORE_ONLY)
  wendle_test(tst_services_window admin unit ${CMAKE_CURRENT_LIST_DIR}/tst_services_window.cpp)
  target_compile_definitions(tst_services_window PRIVATE ${service_stub_definitions})
  target_link_libraries(tst_services_window PRIVATE wendle_shell)
endif()
