#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

enum class TFileOpen { Opened, Missing, Failed };

// Opens a file for reading only when it is a regular file. A FIFO, a device or a folder
// in its place is refused at once instead of blocking the program or feeding it
// endless bytes (the open itself does not wait for a writer). Missing: no such file.
TFileOpen OpenRegularFile(const QString& path, QFile* file, QString* error);

// Reads a whole regular file; Failed (with *error) for anything else that exists, and
// for a file larger than maxBytes.
TFileOpen ReadRegularFile(const QString& path, QByteArray* bytes, QString* error, qint64 maxBytes = 64 * 1024 * 1024);

// True when the file is missing or is a regular file this program can read: a file that
// fails this must not be replaced, or what it holds is lost.
bool FileReadableOrMissing(const QString& path, QString* why = nullptr);
