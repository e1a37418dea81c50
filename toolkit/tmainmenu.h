// The main menu: a menu bar of items; an item is a command or opens a submenu
// of items, with a caption (with "&" before its accelerator letter), a
// shortcut and an OnClick handler that runs through the application's error
// display.
#pragma once

#include <QObject>

class TMainMenu : public QObject {
  Q_OBJECT

 public:
  explicit TMainMenu(QObject* owner = nullptr) : QObject(owner) {}
};

class TMenuItem : public QObject {
  Q_OBJECT

 public:
  explicit TMenuItem(QObject* owner = nullptr) : QObject(owner) {}
};
