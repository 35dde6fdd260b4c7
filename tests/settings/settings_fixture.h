#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include "settings/app_settings.h"

// The settings as their file holds them, written to 'file': two settings that save the
// same bytes hold the same values.
inline QByteArray SavedBytes(const TAppSettings& settings, const QString& file) {
  QFile::remove(file);
  if (!settings.Save(file)) return QByteArray("<not saved>");
  QFile f(file);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// An executable file named like a client tool in 'folder'; false when it cannot be made.
inline bool MakeTool(const QString& folder, const QString& tool) {
  QFile f(folder + QLatin1Char('/') + tool);
  if (!f.open(QIODevice::WriteOnly)) return false;
  f.write("#!/bin/sh\n");
  f.close();
  return f.setPermissions(f.permissions() | QFile::ExeOwner);
}
