// A top-level window with a menu bar and one client control, and a Cursor
// property of its own: the window's pointer shape, not an application-wide
// override; the menu bar keeps its arrow. The window owns its components
// through Qt's parent chain.
//
// SetBounds places the window by its outer rectangle, frame and title bar
// included, moved and if need be shrunk to lie wholly on the screen's
// available area. Where a window manager adds a frame, its size is known only once
// the window is shown; the client size is then corrected once so that the
// outer size is the one asked for. Without a frame the two are the same.
#pragma once

#include <QMainWindow>

class TMainMenu;
using TObject = QObject;

using TCursor = int;
constexpr TCursor crDefault = 0;
constexpr TCursor crArrow = -2;
constexpr TCursor crHourGlass = -11;

class TForm : public QMainWindow {
  Q_OBJECT

 public:
  explicit TForm(QWidget* owner = nullptr);

  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor cursor);

  // The outer rectangle: left, top, width and height in pixels.
  void SetBounds(int left, int top, int width, int height);

  // Makes the window the active one again, with the keyboard focus on
  // `focus`: asks the window manager, and where the window system has given
  // the window the focus already while Qt's widgets took no note of it (a
  // dialog's popup list that closed only after the focus came back, as it
  // does when a screen reader holds the keys a moment), tells Qt.
  void Reactivate(QWidget* focus);

  // Puts the menu's top-level items on the window's menu bar.
  void SetMenu(TMainMenu* menu);
  TMainMenu* Menu() const { return menu_; }

 protected:
  bool event(QEvent* event) override;

 private:
  void FitOuterSize();

  TCursor cursor_ = crDefault;
  TMainMenu* menu_ = nullptr;
  QSize outerSize_;
  bool outerSizePending_ = false;
};
