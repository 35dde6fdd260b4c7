/*
 * Keeps one process-wide repair hook; until one is set, OfferFileAccessRepair returns false and
 * the caller reports the failure.
 */
#include "ui/file_access.h"

namespace {

TFileAccessFix& Fix() {
  static TFileAccessFix fix;
  return fix;
}

}  // namespace

void SetFileAccessFix(TFileAccessFix fix) { Fix() = std::move(fix); }

bool OfferFileAccessRepair(QWidget* parent, const QString& path, const QString& error) {
  return Fix() && Fix()(parent, path, error);
}
