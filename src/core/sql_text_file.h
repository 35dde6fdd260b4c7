#pragma once

#include <QByteArray>
#include <QString>

// Reading and writing SQL text files (the editor's "Load from file" and "Save to file",
// the completion lists, the history). Files are UTF-8; a file that is not valid UTF-8 is
// read as Latin-1, which keeps every byte, and the caller tells the user so.

// Text of a file's bytes: a byte-order mark chooses UTF-8 or UTF-16; otherwise UTF-8
// when the bytes are valid UTF-8, else Latin-1 with *fallback set.
QString DecodeSqlText(const QByteArray& bytes, bool* fallback);

// The file as the editor takes it: line breaks (CR LF, CR, LF) made LF, trailing blanks
// and line breaks of the whole text removed. False with *error when it cannot be read.
bool ReadSqlFile(const QString& path, QString* text, QString* error, bool* fallback);

// Writes text as UTF-8, ending with a line break, replacing the file in one step (or
// writing it in place when its folder takes no new files). False with *error.
bool WriteSqlFile(const QString& path, const QString& text, QString* error);
