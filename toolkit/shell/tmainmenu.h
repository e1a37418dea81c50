// The main menu: a menu bar of items. An item is a command or opens a submenu
// of items; it has a caption (with "&" before its accelerator letter), an
// optional shortcut and an OnClick handler. Choosing an item, by the mouse,
// its accelerator or its shortcut, runs OnClick through the command guard,
// the application's Execute (commandguard.h), so an error escaping the
// handler reaches the error display.
//
// Each item stands on a QAction; the form (TForm::SetMenu) puts the top-level
// items on its QMenuBar. Shortcuts are window-wide: they work whenever the
// window is active, before the focused control sees the key. Items are never
// disabled.
#pragma once

#include <QAction>
#include <QKeySequence>
#include <QObject>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QMenu;
using TObject = QObject;
using TNotifyEvent = std::function<void(TObject* Sender)>;

// A shortcut as the platform stores it: the key's code (letters and digits
// are their upper-case ASCII codes) plus the modifier flags below.
using TShortCut = int;
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;

// The function keys' codes, F1 to F12.
constexpr TShortCut VK_F1 = 0x70;
constexpr TShortCut VK_F3 = VK_F1 + 2;

// The key sequence of a stored shortcut; 0 and keys other than letters,
// digits and F1 to F12 give the empty sequence.
QKeySequence ShortCutToKeySequence(TShortCut shortCut);

class TMenuItem : public QObject {
  Q_OBJECT

 public:
  explicit TMenuItem(QObject* owner = nullptr);
  ~TMenuItem() override;

  std::string Caption() const;
  void SetCaption(const std::string& caption);
  TShortCut ShortCut() const { return shortCut_; }
  void SetShortCut(TShortCut shortCut);

  // Appends a submenu item; the item then opens a submenu instead of being a
  // command.
  void Add(TMenuItem* item);
  int Count() const { return int(items_.size()); }
  TMenuItem* Items(int index) const { return items_.at(index); }

  // Runs OnClick (when set) through the command guard.
  void Click();

  TNotifyEvent OnClick;

  // The Qt action behind the item (for the menu bar and tests).
  QAction* Action() const { return action_; }
  // The submenu, or nullptr for a command.
  QMenu* Menu() const { return menu_.get(); }

 private:
  QAction* action_;
  std::unique_ptr<QMenu> menu_;
  std::vector<TMenuItem*> items_;
  TShortCut shortCut_ = 0;
};

class TMainMenu : public QObject {
  Q_OBJECT

 public:
  explicit TMainMenu(QObject* owner = nullptr);

  // The root item, whose items are the menu-bar entries.
  TMenuItem* Items() const { return items_; }

 private:
  TMenuItem* items_;
};
