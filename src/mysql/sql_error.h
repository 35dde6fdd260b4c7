#pragma once

#include <QString>

// A failed server operation as a value: the server's (or the client library's) error
// number, SQLSTATE and text. A default-constructed error means "no error". Functions that
// can fail hand one of these back instead of leaving it in the client for later reading.
struct TSqlError {
  unsigned int number = 0;  // ER_* / CR_* number; 0 for the program's own reasons
  QString sqlState;         // five characters, "HY000" for client-side errors
  QString text;             // at most 200 characters, never holding a password

  bool IsSet() const { return number != 0 || !text.isEmpty(); }
};
