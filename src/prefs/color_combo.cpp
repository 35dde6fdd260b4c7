/*
 * A push button that shows a swatch of a stored colour and opens the colour dialog to replace it,
 * plus two free functions that keep the colour dialog's custom colours in the registry layer. Pick
 * loads the custom colours before the dialog opens and stores them after it closes, so changes to
 * them survive whether or not a colour is chosen. SetColor and Pick both redraw the swatch through
 * ShowColor; only Pick emits ColorChanged.
 */
#include "prefs/color_combo.h"

#include <QColorDialog>
#include <QPainter>
#include <QPixmap>

#include "platform/data_folders.h"
#include "platform/registry.h"

namespace {

const TRegistryKey& ColorValuesKey() {
  static const TRegistryKey key = TRegistryKey::FromPath(QStringLiteral("\\Software\\Brambleway\\ColorCombo\\ColorValues"));
  return key;
}

// Letters follow the slot number: slot 0 gives "ColorA" and slot 2 gives "ColorC".
QString CustomColorName(int i) { return QStringLiteral("Color") + QChar(QLatin1Char('A').unicode() + i); }

}  // namespace

TColorCombo::TColorCombo(const QString& accessibleName, QWidget* parent) : QPushButton(parent) {
  setAccessibleName(accessibleName);
  setToolTip(accessibleName);
  setAutoDefault(false);
  setMinimumWidth(60);
  connect(this, &QPushButton::clicked, this, &TColorCombo::Pick);
  ShowColor();
}

void TColorCombo::SetColor(TWinColor color) {
  m_color = color;
  ShowColor();
}

bool TColorCombo::Pick() {
  const QString registry = TDataFolders::RegistryFile();
  LoadCustomColors(registry);
  const QColor old = ColorFromWin(m_color, palette());
  // A colour that does not resolve to a valid QColor opens the dialog on white instead.
  const QColor chosen = QColorDialog::getColor(old.isValid() ? old : Qt::white, this, accessibleName());
  // Stored before the result is checked, so custom colours edited in a cancelled dialog are kept
  // too.
  StoreCustomColors(registry);
  if (!chosen.isValid()) return false;
  SetColor(WinFromColor(chosen));
  emit ColorChanged(m_color);
  return true;
}

void TColorCombo::ShowColor() {
  QPixmap swatch(32, 14);
  const QColor c = ColorFromWin(m_color, palette());
  swatch.fill(c.isValid() ? c : Qt::transparent);
  QPainter painter(&swatch);
  painter.setPen(palette().color(QPalette::WindowText));
  // Shrinking the rectangle by one pixel keeps its right and bottom edges inside the 32 by 14
  // pixmap.
  painter.drawRect(swatch.rect().adjusted(0, 0, -1, -1));
  // A colour that does not resolve is drawn as an empty swatch crossed by a diagonal line.
  if (!c.isValid()) painter.drawLine(0, swatch.height() - 1, swatch.width() - 1, 0);
  painter.end();
  setIcon(QIcon(swatch));
  setIconSize(swatch.size());
}

void LoadCustomColors(const QString& registryFile) {
  const TRegistry registry(registryFile);
  for (int i = 0; i < QColorDialog::customCount(); ++i) {
    // A slot with no stored value keeps whatever the colour dialog already holds for it.
    if (!registry.ValueExists(ColorValuesKey(), CustomColorName(i))) continue;
    const QColor c = ColorFromWin(registry.ReadInteger(ColorValuesKey(), CustomColorName(i)));
    if (c.isValid()) QColorDialog::setCustomColor(i, c);
  }
}

void StoreCustomColors(const QString& registryFile) {
  QList<TRegistryValue> values;
  for (int i = 0; i < QColorDialog::customCount(); ++i)
    values << TRegistryValue::Integer(CustomColorName(i), WinFromColor(QColorDialog::customColor(i)));
  TRegistry registry(registryFile);
  registry.WriteValues(ColorValuesKey(), values);
}
