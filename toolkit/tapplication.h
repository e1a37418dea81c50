// The application object: the Qt application, the title derived from the
// program file's name, the icon, the message loop and the error display.
// Every command handler runs through Execute, so an error escaping it is
// shown in a message box and never reaches Qt's event loop.
#pragma once

#include <QApplication>
#include <QObject>
#include <functional>
#include <memory>
#include <string>

class TForm;

// Message box flags, as the platform's.
constexpr int MB_OK = 0x0;
constexpr int MB_YESNO = 0x4;
constexpr int MB_ICONERROR = 0x10;
constexpr int MB_ICONQUESTION = 0x20;
constexpr int IDOK = 1;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

class TApplication : public QObject {
  Q_OBJECT

 public:
  // Creates the Qt application; argc and argv must outlive it.
  TApplication(int& argc, char** argv);
  ~TApplication() override;

  const std::string& Title() const { return title_; }

  void Initialize();
  // Creates the window, owned by the application; the first one created is
  // the main window.
  template <class T>
  void CreateForm(T*& reference) {
    reference = new T(nullptr);
    AddForm(reference);
  }
  TForm* MainForm() const { return mainForm_; }
  // Shows the main window and runs the message loop until it closes; returns
  // the exit code.
  int Run();

  // Runs a command handler; an error escaping it goes to the error display.
  void Execute(const std::function<void()>& handler);
  // The error display: ends any mouse capture, then shows the message (with
  // "." added by ErrorDisplayText) under the title, error icon, one OK.
  void ShowException(const std::string& message);

  // A modal box owned by the application: text, caption, MB_ flags; returns
  // IDOK, IDYES or IDNO.
  int MessageBox(const std::string& text, const std::string& caption, int flags);

  // Called by the error display to end a drag in progress.
  std::function<void()> OnCancelMode;

 private:
  void AddForm(TForm* form);

  std::unique_ptr<QApplication> qt_;
  std::string title_;
  TForm* mainForm_ = nullptr;
};

extern TApplication* Application;
