#include "toolkit/shell/tapplication.h"

#include <fcntl.h>
#include <langinfo.h>
#include <unistd.h>

#include <QIcon>
#include <QMessageBox>
#include <QPushButton>
#include <QSocketNotifier>
#include <QWidget>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <new>

#include "toolkit/access/tcomboboxaccessible.h"
#include "toolkit/access/tstringgridaccessible.h"
#include "toolkit/core/shell/apptext.h"
#include "toolkit/core/text/codepage.h"
#include "toolkit/shell/commandguard.h"
#include "toolkit/shell/tform.h"

TApplication* Application = nullptr;

namespace {

// The program file's full path; argv[0] when the system cannot tell.
std::string ProgramPath(char** argv) {
  QString path = QCoreApplication::applicationFilePath();
  if (path.isEmpty() && argv && argv[0]) return argv[0];
  return path.toStdString();
}

// The program's own setlocale from the environment, then the locale's
// character set.
int LocaleCharset() {
  std::setlocale(LC_ALL, "");
  return CharsetOfCodeset(nl_langinfo(CODESET));
}

// The signal handler's end of a pipe to the event loop.
int terminationPipe[2] = {-1, -1};

void NoteTermination(int) {
  const int saved = errno;
  const char note = 't';
  (void)!write(terminationPipe[1], &note, 1);
  errno = saved;
}

}  // namespace

// The handler only writes to a pipe; the event loop, which runs during a
// load too, closes the windows, so that the program ends in order even
// while a read of the file has not returned (its thread is abandoned).
void TApplication::WatchTermination() {
  if (pipe2(terminationPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  auto* notifier = new QSocketNotifier(terminationPipe[0], QSocketNotifier::Read, this);
  connect(notifier, &QSocketNotifier::activated, this, [this] {
    char drained[16];
    while (read(terminationPipe[0], drained, sizeof drained) > 0) {
    }
    Terminate();
  });
  struct sigaction action {};
  action.sa_handler = NoteTermination;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
}

void TApplication::Terminate() {
  terminated_ = true;
  for (QPointer<TForm>& form : forms_)
    if (form) form->close();
  qt_->exit(128 + SIGTERM);
}

TApplication::TApplication(int& argc, char** argv)
    : systemCharset_(LocaleCharset()), qt_(std::make_unique<QApplication>(argc, argv)) {
  title_ = ApplicationTitle(ProgramPath(argv));
  QGuiApplication::setWindowIcon(QIcon(QString::fromLatin1(IconResource)));
  // Ties the windows to the installed desktop entry
  // (resources/org.strandel.Strandel.desktop).
  QGuiApplication::setDesktopFileName(QStringLiteral("org.strandel.Strandel"));
  // Assistive technology sees every grid through our table interface, and
  // every drop-down list through ours, which gives it the list's value.
  TStringGridAccessible::InstallFactory();
  TComboBoxAccessible::InstallFactory();
  Application = this;
  // The menu's items run their handlers through Execute.
  InstallCommandGuard([](const std::function<void()>& handler) { Application->Execute(handler); });
  WatchTermination();
}

TApplication::~TApplication() {
  for (QPointer<TForm>& form : forms_) delete form.data();
  forms_.clear();
  if (Application == this) {
    Application = nullptr;
    InstallCommandGuard(nullptr);
  }
}

void TApplication::AddForm(TForm* form) {
  forms_.emplace_back(form);
  if (!mainForm_) mainForm_ = form;
}

int TApplication::Run() {
  if (!mainForm_) return 0;
  mainForm_->show();
  return qt_->exec();
}

void TApplication::Execute(const std::function<void()>& handler) noexcept {
  try {
    handler();
  } catch (const std::bad_alloc&) {
    ShowException("Out of memory");
  } catch (const std::exception& e) {
    ShowException(e.what());
  } catch (...) {
    ShowException("Unknown error");
  }
}

void TApplication::ShowException(const std::string& message) noexcept {
  try {
    if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
    emit cancelMode();
    MessageBox(ErrorDisplayText(message), title_, MB_OK | MB_ICONERROR);
  } catch (...) {
    // The display itself failed (out of memory, most likely): nothing more
    // can be shown, and nothing may reach the event loop.
  }
}

QWidget* TApplication::BoxOwner() const {
  if (mainForm_) return mainForm_;
  return QApplication::activeWindow();
}

int TApplication::MessageBox(const std::string& text, const std::string& caption, int flags) {
  QMessageBox box(BoxOwner());
  box.setWindowTitle(QString::fromStdString(caption));
  box.setTextFormat(Qt::PlainText);
  box.setText(QString::fromStdString(text));
  switch (flags & 0xF0) {
    case MB_ICONERROR:
      box.setIcon(QMessageBox::Critical);
      break;
    case MB_ICONQUESTION:
      box.setIcon(QMessageBox::Question);
      break;
    case MB_ICONWARNING:
      box.setIcon(QMessageBox::Warning);
      break;
    case MB_ICONINFORMATION:
      box.setIcon(QMessageBox::Information);
      break;
    default:
      break;
  }
  if ((flags & 0xF) == MB_YESNO) {
    QPushButton* yes = box.addButton(QStringLiteral("&Yes"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("&No"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes ? IDYES : IDNO;
  }
  QPushButton* ok = box.addButton(QMessageBox::Ok);
  box.setDefaultButton(ok);
  box.setEscapeButton(ok);
  box.exec();
  return IDOK;
}
