/*
 * Converts between a stored user datatype and the dialog's form. The prototype's position in the
 * DatatypePrototypes list picks its group (integers 0–5, reals 6–10, timestamp 13, characters
 * 15–16, enum and set 25–26), and the group decides which controls apply and how the single Values
 * string is split or built. Positions outside these groups enable nothing, and RecordFromForm then
 * leaves the old Values, Unsigned and Zerofill unchanged.
 */
#include "admin/datatype_form.h"

namespace {

// Positions of the prototype list.
constexpr int kBigint = 5, kNumeric = 10, kTimestamp = 13, kChar = 15, kVarchar = 16, kEnum = 25, kSet = 26;

bool Integer(int p) { return p >= 0 && p <= kBigint; }
bool Real(int p) { return p > kBigint && p <= kNumeric; }
bool Character(int p) { return p == kChar || p == kVarchar; }
bool Members(int p) { return p == kEnum || p == kSet; }

}  // namespace

// Example: prototype 7 (real) enables length, decimals, flags and default; 13 only the time
// format; 20 nothing.
TDatatypeEnabling DatatypeEnabling(int prototype) {
  TDatatypeEnabling e;
  if (Integer(prototype) || Real(prototype)) {
    e.length = e.flags = e.defaultValue = true;
    e.decimals = Real(prototype);
  } else if (prototype == kTimestamp) {
    e.timeFormat = true;
  } else if (Character(prototype)) {
    e.length = e.defaultValue = true;
  } else if (Members(prototype)) {
    e.defaultValue = e.values = true;
  }
  return e;
}

// Case and surrounding spaces are ignored; an unknown name maps to 0, the first integer prototype.
int DatatypePrototype(const QString& typeName) {
  const qsizetype at = TAddonDatabase::DatatypePrototypes().indexOf(typeName.trimmed().toUpper());
  return at < 0 ? 0 : static_cast<int>(at);
}

// Index 0 is the fallback: a width that does not parse or matches none of entries 1–3 gives 0.
int TimeFormatForWidth(const QString& width) {
  bool ok = false;
  const int w = width.trimmed().toInt(&ok);
  for (int i = 1; ok && i < 4; ++i)
    if (kTimestampWidths[i] == w) return i;
  return 0;
}

TDatatypeForm FormFromRecord(const TUserDatatype& record) {
  TDatatypeForm form;
  form.name = record.Name;
  form.prototype = DatatypePrototype(record.From);
  form.notNull = record.NotNull;
  form.defaultValue = record.Default;
  const int p = form.prototype;
  if (Character(p)) {
    form.length = record.Values;
  } else if (Members(p)) {
    form.values = record.Values;
  } else if (p == kTimestamp) {
    form.timeFormat = TimeFormatForWidth(record.Values);
  } else if (Integer(p) || Real(p)) {
    form.isUnsigned = record.Unsigned;
    form.zerofill = record.Zerofill;
    // Example for a real: "10,2" gives length "10" and decimals "2"; "10" alone gives decimals
    // "0".
    const qsizetype comma = record.Values.indexOf(QLatin1Char(','));
    if (Integer(p)) {
      form.length = record.Values;
    } else if (comma < 0) {
      form.length = record.Values;
      form.decimals = QStringLiteral("0");
    } else {
      form.length = record.Values.left(comma).trimmed();
      form.decimals = record.Values.mid(comma + 1).trimmed();
    }
  }
  return form;
}

TUserDatatype RecordFromForm(const TDatatypeForm& form, const TUserDatatype& old) {
  TUserDatatype record = old;
  const int p = form.prototype;
  record.Name = form.name;
  // value() gives an empty string for a position outside the list.
  record.From = TAddonDatabase::DatatypePrototypes().value(p);
  record.NotNull = form.notNull;
  record.Default = form.defaultValue;
  if (Character(p)) {
    record.Values = form.length;
  } else if (Members(p)) {
    record.Values = form.values;
  } else if (p == kTimestamp) {
    // qBound keeps the index within the four widths, 0–3.
    record.Values = QString::number(kTimestampWidths[qBound(0, form.timeFormat, 3)]);
  } else if (Integer(p) || Real(p)) {
    record.Unsigned = form.isUnsigned;
    record.Zerofill = form.zerofill;
    // Example: real with length "10" and decimals "2" stores "10,2"; an integer stores the length
    // alone.
    record.Values = Integer(p) ? form.length : form.length + QLatin1Char(',') + form.decimals;
  }
  return record;
}
