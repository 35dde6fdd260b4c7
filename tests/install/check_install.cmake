# Installs the build into a fresh prefix and checks that the installed program works
# from there: every shipped file in its folder, and wendle started from the prefix
# finds its help pages (it would otherwise stop at a message box and time out) and its
# language file (it records the one it used in the language choice file).
# Run by CTest (tests/CMakeLists.txt), which passes the build's install folders.
foreach(variable BUILD_DIR WORK_DIR BINDIR DATADIR HELPDIR LANGDIR GENERATORSDIR MODULEDIR HELPERDIR)
  if(NOT ${variable})
    message(FATAL_ERROR "${variable} is not set")
  endif()
endforeach()

set(prefix ${WORK_DIR}/prefix)
set(home ${WORK_DIR}/home)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${home})

execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
                RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${errors}")
endif()

set(expected
  ${BINDIR}/wendle
  ${BINDIR}/grantwell
  ${BINDIR}/tollhaven
  ${DATADIR}/polkit-1/actions/org.brambleway.corvane.policy
  ${HELPDIR}/index.html
  "${HELPDIR}/Introduction/Connection properties.htm"
  "${HELPDIR}/MySQL Functions/NOW.htm"
  ${LANGDIR}/English.lng
  "${GENERATORSDIR}/PHP/PDO connection.tmpl"
  "${GENERATORSDIR}/C and C++/C API connection.TMPL"
  ${MODULEDIR}/wendle-secrets.so
  ${MODULEDIR}/libwendle-xlsx.so
  ${HELPERDIR}/wendle-askpass
  ${DATADIR}/applications/corvane-wendle.desktop
  ${DATADIR}/icons/hicolor/scalable/apps/corvane-wendle.svg)
foreach(file IN LISTS expected)
  if(NOT EXISTS "${prefix}/${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
# Nothing of the build tree's side-by-side layout lands in bin: wendle and the two helper
# programs it starts from its own folder.
file(GLOB in_bin RELATIVE ${prefix}/${BINDIR} ${prefix}/${BINDIR}/*)
list(SORT in_bin)
if(NOT in_bin STREQUAL "grantwell;tollhaven;wendle")
  message(FATAL_ERROR "bin holds more than wendle: ${in_bin}")
endif()

execute_process(
  COMMAND ${CMAKE_COMMAND} -E env HOME=${home} XDG_CONFIG_HOME=${home}/.config QT_QPA_PLATFORM=offscreen
          ${prefix}/${BINDIR}/wendle --bench-startup
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output TIMEOUT 30)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the installed wendle did not start and quit (${result}): ${output}")
endif()
file(READ ${home}/.config/Brambleway/wendle.ini choice)
set(english ${prefix}/${LANGDIR}/English.lng)
string(FIND "${choice}" "Form1=${english}" found)
if(found EQUAL -1)
  message(FATAL_ERROR "the installed wendle did not use ${english}: ${choice}")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
