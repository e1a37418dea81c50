// The hidden text buffer: a list of lines with a capacity, and clipboard copy
// and paste. It is never shown, so it is not a widget.
#pragma once

#include <QObject>

class TRichEdit : public QObject {
  Q_OBJECT

 public:
  explicit TRichEdit(QObject* owner = nullptr) : QObject(owner) {}
};
