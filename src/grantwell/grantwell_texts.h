#pragma once

#include <QHash>
#include <QString>

// grantwell's own reading of the program's language files: the texts of its window
// (section "Msg", with built-in defaults), the Cancel and Abort captions (section
// "Dialogs") and the window's control captions (section "TRANSLATIONS", lines
// "AccessForm.<control>.Caption").
struct TGrantwellTexts {
  QHash<QString, QString> msg;           // value name -> text
  QString cancel = QStringLiteral("Cancel");
  QString abort = QStringLiteral("Abort");
  QHash<QString, QString> translations;  // "<control>.<property>" -> text

  TGrantwellTexts();
  QString Msg(const char* name) const { return msg.value(QLatin1String(name)); }
  // Msg with "%s" replaced.
  QString Msg(const char* name, const QString& arg) const;
  // Reads a language file over the defaults; false when it cannot be read.
  bool Load(const QString& file);
};

// The language file for the user's locale: "<English language name>.lng" beside the
// program or in the installed language folder; empty when there is none.
QString GrantwellLanguageFile(const QString& programFolder, const QString& languageName);
