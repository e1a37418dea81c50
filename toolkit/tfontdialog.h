// The font dialog component: its font, and Execute, which shows the modal
// font chooser preset from that font and answers whether the user chose OK.
#pragma once

#include <QObject>

class TFontDialog : public QObject {
  Q_OBJECT

 public:
  explicit TFontDialog(QObject* owner = nullptr) : QObject(owner) {}
};
