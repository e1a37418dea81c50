#include "toolkit/shell/tmainmenu.h"

#include <QMenu>

#include "toolkit/core/shell/busyscope.h"
#include "toolkit/shell/commandguard.h"

QKeySequence ShortCutToKeySequence(TShortCut shortCut) {
  int key = shortCut & 0xFF;
  bool letter = key >= 'A' && key <= 'Z';
  bool digit = key >= '0' && key <= '9';
  bool function = key >= VK_F1 && key < VK_F1 + 12;
  if (!letter && !digit && !function) return {};
  // Qt's key codes for letters and digits are their upper-case ASCII codes.
  int combination = function ? Qt::Key_F1 + (key - VK_F1) : key;
  if (shortCut & scShift) combination |= Qt::SHIFT;
  if (shortCut & scCtrl) combination |= Qt::CTRL;
  if (shortCut & scAlt) combination |= Qt::ALT;
  return QKeySequence(combination);
}

TMenuItem::TMenuItem(QObject* owner) : QObject(owner), action_(new QAction(this)) {
  // The window's shortcuts come before the focused control's keys.
  action_->setShortcutContext(Qt::WindowShortcut);
  connect(action_, &QAction::triggered, this, [this] { Click(); });
}

TMenuItem::~TMenuItem() = default;

std::string TMenuItem::Caption() const {
  return action_->text().toStdString();
}

void TMenuItem::SetCaption(const std::string& caption) {
  action_->setText(QString::fromStdString(caption));
}

void TMenuItem::SetShortCut(TShortCut shortCut) {
  shortCut_ = shortCut;
  action_->setShortcut(ShortCutToKeySequence(shortCut));
}

void TMenuItem::Add(TMenuItem* item) {
  // The submenu is made on the first Add, so an item without children stays a command. The
  // pointers kept in items_ are not owned here.
  if (!menu_) {
    menu_ = std::make_unique<QMenu>();
    action_->setMenu(menu_.get());
  }
  items_.push_back(item);
  menu_->addAction(item->Action());
}

void TMenuItem::Click() {
  // One thing at a time: nothing starts during a load, however it is asked
  // for (the menu, a shortcut, a screen reader's action).
  if (!OnClick || BusyScope::Busy()) return;
  RunGuarded([this] { OnClick(this); });
}

TMainMenu::TMainMenu(QObject* owner) : QObject(owner), items_(new TMenuItem(this)) {}
