#pragma once

#include <QString>
#include <functional>

class QWidget;

// A file write that failed: where the program can mend the file's rights (the services
// area registers the access repair), it takes the failure and offers that. True when the
// failure was taken (the user was told); false leaves the telling to the caller.
using TFileAccessFix = std::function<bool(QWidget* parent, const QString& path, const QString& error)>;

void SetFileAccessFix(TFileAccessFix fix);
bool OfferFileAccessRepair(QWidget* parent, const QString& path, const QString& error);
