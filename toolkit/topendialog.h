// The open-file dialog component: settings, and Execute, which shows a new
// modal file dialog and answers whether the user chose a file.
#pragma once

#include <QObject>

class TOpenDialog : public QObject {
  Q_OBJECT

 public:
  explicit TOpenDialog(QObject* owner = nullptr) : QObject(owner) {}
};
