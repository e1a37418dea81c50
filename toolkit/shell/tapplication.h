// The application object: the Qt application, the title derived from the
// program file's path, the icon, the message loop and the error display.
// Every command handler runs through Execute (the menu's items through the
// command guard it installs, commandguard.h), so an error escaping it is
// shown in a message box and never reaches Qt's event loop. The windows it
// creates through CreateForm are its own: it destroys them when it ends.
#pragma once

#include <QApplication>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/shell/tform.h"

// Message box flags, as the platform's: one button group, one icon.
constexpr int MB_OK = 0x0;
constexpr int MB_YESNO = 0x4;
constexpr int MB_ICONERROR = 0x10;
constexpr int MB_ICONQUESTION = 0x20;
constexpr int MB_ICONWARNING = 0x30;
constexpr int MB_ICONINFORMATION = 0x40;
constexpr int IDOK = 1;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

class TApplication : public QObject {
  Q_OBJECT

 public:
  // The resource of the application's and every window's icon.
  static constexpr const char* IconResource = ":/strandel/icon.ico";

  // Creates the Qt application; argc and argv must outlive it.
  TApplication(int& argc, char** argv);
  ~TApplication() override;

  const std::string& Title() const { return title_; }

  // The character set of the locale's code page, read at start before the
  // Qt application is made (Qt switches a locale that is not UTF-8 to
  // C.UTF-8): UTF8_CHARSET or ANSI_CHARSET (CharsetOfCodeset).
  int SystemCharset() const { return systemCharset_; }

  void Initialize() {}
  // Creates a window owned by the application and sets `reference` to it;
  // the first one created is the main window.
  template <class T>
  void CreateForm(T*& reference) {
    reference = new T(nullptr);
    AddForm(reference);
  }
  // The main window, or nullptr once it is gone.
  TForm* MainForm() const { return mainForm_; }
  // Shows the main window and runs the message loop until it closes; returns
  // the exit code (0 when the main window was closed).
  int Run();
  // Whether SIGTERM ended the program; Run has then returned 128 + SIGTERM.
  bool Terminated() const { return terminated_; }

  // Runs a command handler; an error escaping it goes to the error display.
  // Nothing escapes Execute.
  void Execute(const std::function<void()>& handler) noexcept;
  // The error display: ends any mouse capture, then shows the message (with
  // "." added by ErrorDisplayText) under the title, error icon, one OK.
  void ShowException(const std::string& message) noexcept;

  // A modal box owned by the main window (or the active window when there is
  // no main window): text, caption, MB_ flags; returns IDOK, IDYES or IDNO.
  int MessageBox(const std::string& text, const std::string& caption, int flags);

 signals:
  // Emitted by the error display before its box: whatever holds a mouse
  // mode of its own ends it. The program connects its grids' drags
  // (app/programwiring.h).
  void cancelMode();

 private:
  void AddForm(TForm* form);
  QWidget* BoxOwner() const;

  // SIGTERM ends the program as closing its windows does, from the event
  // loop (a load waiting for a read that never returns included); see
  // tapplication.cpp.
  void WatchTermination();
  void Terminate();

  int systemCharset_;  // before qt_: read before Qt touches the locale
  std::unique_ptr<QApplication> qt_;
  bool terminated_ = false;
  std::string title_;
  QPointer<TForm> mainForm_;
  std::vector<QPointer<TForm>> forms_;
};

extern TApplication* Application;
