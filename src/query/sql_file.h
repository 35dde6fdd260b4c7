#pragma once

#include <QString>

#include "core/sql_text_file.h"

class QWidget;
class QsciScintilla;

// The editor side of SQL text files: loading into and saving from a box.

// Replaces the box's whole text with the file's (one undo step). On failure the box
// keeps its text. *notice is set when the file was read as Latin-1.
bool LoadSqlIntoBox(QsciScintilla* box, const QString& path, QString* error, QString* notice);
bool SaveSqlFromBox(QsciScintilla* box, const QString& path, QString* error);

// "Load from file" and "Save to file" on a box (the main window passes ActiveSqlBox):
// the file dialog, then the load or save, with a message on failure.
void LoadSqlFromFileCommand(QWidget* parent, QsciScintilla* box);
void SaveSqlToFileCommand(QWidget* parent, QsciScintilla* box);
// The save of that command to a chosen path: a write refused for lack of rights offers
// the access repair ("File warning"), any other failure is a message. True when saved.
bool SaveSqlToPath(QWidget* parent, QsciScintilla* box, const QString& path);
