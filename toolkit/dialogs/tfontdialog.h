// The font dialog component: its font, and Execute, which shows the modal
// font chooser (toolkit/dialogs/fontchooser.h) preset from that font and answers
// whether the user chose OK. On OK the font takes the choices as
// ApplyFontChoice rules; on Cancel, or when the chooser cannot be shown, it
// stays as it was. The font is made at the screen's pixels per inch.
#pragma once

#include <QObject>

#include "toolkit/core/text/tfont.h"

class TFontDialog : public QObject {
  Q_OBJECT

 public:
  // The font starts as the platform's default font.
  explicit TFontDialog(QObject* owner = nullptr);

  TFont& Font() { return font_; }

  bool Execute();

 private:
  TFont font_;
};
