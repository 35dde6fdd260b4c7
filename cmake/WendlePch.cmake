# Precompiled headers: the Qt (and QScintilla) headers nearly every file includes are
# compiled once per kind and reused by every target of that kind (REUSE_FROM), instead of
# being parsed again for each of the few hundred files.
#   core          Qt Core libraries (built in the Core-only tree as well)
#   widgets       the widget libraries, programs and tools
#   core_test     tests of the Qt Core libraries (QtTest on top of core)
#   widgets_test  tests of the widget areas
# A kind's headers are compiled in a small library of its own (wendle_pch_<kind>), so a
# target reusing them waits for that alone. Tests get one per test folder and library
# tested: QtTest's headers look at the Qt modules linked (QT_GUI_LIB, QT_NETWORK_LIB ...)
# and QtTest gives each test its folder (QT_TESTCASE_BUILDDIR), and a precompiled header
# is used only where those definitions agree, so that owner links what the tests link. ccache caches both the headers and the files
# using them (scripts/build sets the sloppiness it needs).
option(WENDLE_PCH "Precompile the Qt and QScintilla headers" ON)

set(WENDLE_PCH_HEADERS_core
  <QByteArray> <QCoreApplication> <QDateTime> <QDir> <QElapsedTimer> <QFile> <QFileInfo> <QHash> <QList>
  <QMap> <QObject> <QPointer> <QProcess> <QRegularExpression> <QSet> <QString> <QStringList> <QTimer>
  <QVariant> <QVector> <functional> <memory> <optional> <vector>)
set(WENDLE_PCH_HEADERS_widgets ${WENDLE_PCH_HEADERS_core}
  <QAction> <QApplication> <QCheckBox> <QComboBox> <QDialog> <QDialogButtonBox> <QDockWidget> <QFormLayout>
  <QGroupBox> <QHBoxLayout> <QHeaderView> <QLabel> <QLineEdit> <QListWidget> <QMenu> <QMessageBox>
  <QPlainTextEdit> <QPushButton> <QTabWidget> <QTableView> <QToolBar> <QToolButton> <QTreeView>
  <QTreeWidget> <QVBoxLayout> <QWidget> <Qsci/qsciscintilla.h>)
set(WENDLE_PCH_HEADERS_core_test <QtTest> ${WENDLE_PCH_HEADERS_core})
set(WENDLE_PCH_HEADERS_widgets_test <QtTest> ${WENDLE_PCH_HEADERS_widgets})
set(WENDLE_PCH_LIBS_core Qt6::Core)
set(WENDLE_PCH_LIBS_widgets Qt6::Widgets QScintilla::QScintilla)
set(WENDLE_PCH_LIBS_core_test Qt6::Core Qt6::Test)
set(WENDLE_PCH_LIBS_widgets_test Qt6::Widgets QScintilla::QScintilla Qt6::Test)

# wendle_pch(target kind [library...]): the target reuses the kind's precompiled headers;
# a test names the libraries it links.
function(wendle_pch target kind)
  set_property(TARGET ${target} PROPERTY WENDLE_PCH_KIND ${kind})
  if(NOT WENDLE_PCH)
    return()
  endif()
  set(owner wendle_pch_${kind})
  set(libraries ${WENDLE_PCH_LIBS_${kind}})
  if(kind MATCHES "_test$")
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    string(MAKE_C_IDENTIFIER "${folder}_${ARGN}" key)
    string(APPEND owner _${key})
    list(APPEND libraries ${ARGN})
  endif()
  if(NOT TARGET ${owner})
    set(source ${CMAKE_BINARY_DIR}/pch/${owner}.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "// The precompiled headers of the ${kind} targets.\n")
    add_library(${owner} STATIC ${source})
    target_link_libraries(${owner} PRIVATE ${libraries} wendle_warnings)
    set_target_properties(${owner} PROPERTIES AUTOMOC OFF)
    target_precompile_headers(${owner} PRIVATE ${WENDLE_PCH_HEADERS_${kind}})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${owner})
endfunction()
