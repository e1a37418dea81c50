// Hears the window manager ask one window to close (its close box, Alt+F4,
// `wmctrl -c`) while a modal window blocks it, and hands the request to a
// handler. Qt drops such a request (a blocked window gets no close event);
// on X11 it arrives as the WM_DELETE_WINDOW message, which this filter sees
// before Qt does and keeps from going further. Elsewhere it hears nothing.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <cstdint>
#include <functional>

class QWidget;

class CloseRequestFilter : public QAbstractNativeEventFilter {
 public:
  // Listens from now on for requests to close the top-level `window`, and
  // calls `onClose` for each; stops when destroyed.
  CloseRequestFilter(QWidget* window, std::function<void()> onClose);
  ~CloseRequestFilter() override;
  CloseRequestFilter(const CloseRequestFilter&) = delete;
  CloseRequestFilter& operator=(const CloseRequestFilter&) = delete;

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  std::uint32_t windowId_ = 0;  // 0 when not on X11
  std::uint32_t protocolsAtom_ = 0;
  std::uint32_t deleteWindowAtom_ = 0;
  std::function<void()> onClose_;
};
