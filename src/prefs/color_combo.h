#pragma once

#include <QPushButton>

#include "settings/win_color.h"

// A colour picker of the Settings dialog: a button showing the colour, which opens the
// colour dialog. It holds the colour as the settings store it, so a system colour stays a
// system colour until the user picks another one. The colour dialog's custom colours are
// remembered between runs (LoadCustomColors / StoreCustomColors).
class TColorCombo final : public QPushButton {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TColorCombo)

 public:
  explicit TColorCombo(const QString& accessibleName, QWidget* parent = nullptr);

  TWinColor Color() const { return m_color; }
  void SetColor(TWinColor color);
  // Opens the colour dialog; true when a colour was chosen (ColorChanged was emitted).
  bool Pick();

 signals:
  void ColorChanged(TWinColor color);

 private:
  void ShowColor();
  TWinColor m_color = clNone;
};

// The colour dialog's custom colours, kept in the registry layer's key
// \Software\Brambleway\ColorCombo\ColorValues as "ColorA" ... "ColorP" (0x00BBGGRR numbers).
void LoadCustomColors(const QString& registryFile);
void StoreCustomColors(const QString& registryFile);
