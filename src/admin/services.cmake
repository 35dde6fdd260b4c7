# Local services, raised rights and the access repair: the service watcher and the
# launchers (Qt Core), the services and access dialogs and the area (widgets).
target_sources(wendle_admin_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/rights_launch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/service_watcher.cpp
  ${CMAKE_CURRENT_LIST_DIR}/systemctl_statements.cpp)
if(NOT WENDLE_CORE_ONLY)
  target_sources(wendle_admin PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/access_dialogs.cpp
    ${CMAKE_CURRENT_LIST_DIR}/service_dialogs.cpp
    ${CMAKE_CURRENT_LIST_DIR}/services_area.cpp)
endif()
