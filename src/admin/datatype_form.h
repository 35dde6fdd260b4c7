#pragma once

#include <QString>

#include "schema/addon_database.h"

// What the datatype dialog shows of one user datatype, and the rules that tie it to the
// stored record: which controls a prototype enables, how the record's "values" field
// fills the length, decimals, members or time format, and how they are stored back.
// Plain values, so the rules are tested without a dialog.
struct TDatatypeForm {
  QString name;
  int prototype = 0;  // position in TAddonDatabase::DatatypePrototypes()
  QString defaultValue;
  bool notNull = false;
  QString length = QStringLiteral("1");
  QString decimals = QStringLiteral("1");
  bool isUnsigned = false;
  bool zerofill = false;
  QString values;      // ENUM and SET members, comma-separated
  int timeFormat = 0;  // YYYYMMDDHHMMSS, YYMMDDHHMMSS, YYYYMMDD, YYMMDD
};

// The controls a prototype enables (everything else is off).
struct TDatatypeEnabling {
  bool length = false;
  bool decimals = false;
  bool flags = false;  // Unsigned and Zerofill
  bool defaultValue = false;
  bool values = false;  // the members' text and its "..." button
  bool timeFormat = false;
};
TDatatypeEnabling DatatypeEnabling(int prototype);

// The prototype's position for a stored type name (letter case ignored); TINYINT (0) when
// the name is not one of them.
int DatatypePrototype(const QString& typeName);
// The four time formats in list order and their widths.
inline constexpr int kTimestampWidths[] = {14, 12, 8, 6};
// The format shown for a stored TIMESTAMP width (one that is not a number counts as 14).
int TimeFormatForWidth(const QString& width);

// The dialog's fields for a stored record.
TDatatypeForm FormFromRecord(const TUserDatatype& record);
// The record to store: the form's fields over the record it was opened with (a
// prototype that has no values, flags or length keeps those of the old record).
TUserDatatype RecordFromForm(const TDatatypeForm& form, const TUserDatatype& old);
