#pragma once

#include <QString>

// Opens a file with the desktop's program for it (the browser for a report page, the
// text editor for generated code). When WENDLE_OPEN_LOG names a file, the file's URL is
// appended to it as a line instead, so tests see what would open without starting a
// program. False with *error when nothing could open it.
bool OpenWithDesktop(const QString& path, QString* error);
