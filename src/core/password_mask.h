#pragma once

#include <QString>

// Hides the password literals of a statement before it reaches the journal or the
// error log: the quoted text after IDENTIFIED BY [PASSWORD], IDENTIFIED VIA/WITH ...
// USING/AS, PASSWORD(...), SET PASSWORD ... = and MASTER_PASSWORD = becomes '***'.
QString MaskPasswords(const QString& text);
