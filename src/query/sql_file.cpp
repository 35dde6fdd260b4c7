/*
 * Loads SQL text files into an editor box and saves a box's text to files, either to a given path
 * or through the "Load from file" and "Save to file" dialogs. A load reads with ReadSqlFile and
 * only then replaces the text as one undo step, and a save writes EditorText, so text past a zero
 * byte is kept. Both clear the modified flag once they succeed. SaveSqlToPath hands a failed write
 * to OfferFileAccessRepair and shows the error itself only when no repair is offered.
 */
#include "query/sql_file.h"

#include <Qsci/qsciscintilla.h>

#include <QFile>
#include <QFileDialog>
#include <QMessageBox>

#include "query/sql_editor.h"
#include "ui/file_access.h"

namespace {

const char kFileFilter[] = "SQL file (*.sql);;Text file (*.txt);;Any file (*)";

}  // namespace

bool LoadSqlIntoBox(QsciScintilla* box, const QString& path, QString* error, QString* notice) {
  QString text;
  bool fallback = false;
  // A failed read returns before the box is touched, so it keeps its text.
  if (!ReadSqlFile(path, &text, error, &fallback)) return false;
  ReplaceEditorText(box, text);
  // The replace is an edit; clearing the flag afterwards makes the loaded text count as unchanged.
  box->setModified(false);
  if (notice)
    *notice = fallback ? QStringLiteral(
                             "The file %1 is not valid UTF-8. It was read as Latin-1 (ISO 8859-1); "
                             "saving it writes UTF-8.")
                             .arg(path)
                       : QString();
  return true;
}

bool SaveSqlFromBox(QsciScintilla* box, const QString& path, QString* error) {
  // EditorText rather than text(), so a zero byte does not cut the saved file short.
  if (!WriteSqlFile(path, EditorText(box), error)) return false;
  box->setModified(false);
  return true;
}

void LoadSqlFromFileCommand(QWidget* parent, QsciScintilla* box) {
  if (!box) return;
  const QString path = QFileDialog::getOpenFileName(parent, QStringLiteral("Load from file"), QString(),
                                                    QString::fromLatin1(kFileFilter));
  // An empty path means the dialog was cancelled.
  if (path.isEmpty()) return;
  QString error, notice;
  if (!LoadSqlIntoBox(box, path, &error, &notice)) {
    QMessageBox::critical(parent, QStringLiteral("Load from file"), error);
    return;
  }
  if (!notice.isEmpty()) QMessageBox::information(parent, QStringLiteral("Load from file"), notice);
}

void SaveSqlToFileCommand(QWidget* parent, QsciScintilla* box) {
  if (!box) return;
  const QString path =
      QFileDialog::getSaveFileName(parent, QStringLiteral("Save to file"), QString(), QString::fromLatin1(kFileFilter));
  if (path.isEmpty()) return;
  SaveSqlToPath(parent, box, path);
}

bool SaveSqlToPath(QWidget* parent, QsciScintilla* box, const QString& path) {
  QString error;
  if (SaveSqlFromBox(box, path, &error)) return true;
  // Refused for lack of rights: offer the repair; the user saves again afterwards.
  if (!OfferFileAccessRepair(parent, path, error)) QMessageBox::critical(parent, QStringLiteral("Save to file"), error);
  return false;
}
