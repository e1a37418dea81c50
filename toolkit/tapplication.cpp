/*
 * Owns the Qt application and turns whatever a command handler throws into a modal error box. The
 * constructor publishes the object through the global Application pointer and the destructor
 * withdraws it. AddForm records the main window, which must happen before Run, since Run returns 0
 * at once without one.
 */
#include "toolkit/tapplication.h"

#include <QIcon>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>
#include <new>

#include "toolkit/core/apptext.h"
#include "toolkit/tform.h"

TApplication* Application = nullptr;

TApplication::TApplication(int& argc, char** argv)
    : qt_(std::make_unique<QApplication>(argc, argv)) {
  title_ = ApplicationTitle(QCoreApplication::applicationFilePath().toStdString());
  QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/strandel/icon.ico")));
  Application = this;
}

TApplication::~TApplication() {
  // Deleted here in the body, because qt_ is destroyed only after it and a widget must not outlive
  // its QApplication.
  delete mainForm_;
  mainForm_ = nullptr;
  if (Application == this) Application = nullptr;
}

void TApplication::Initialize() {}

void TApplication::AddForm(TForm* form) {
  if (!mainForm_) mainForm_ = form;
}

int TApplication::Run() {
  if (!mainForm_) return 0;
  mainForm_->show();
  return qt_->exec();
}

void TApplication::Execute(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::bad_alloc&) {
    // This handler has to precede the std::exception one, which would also match bad_alloc.
    ShowException("Out of memory");
  } catch (const std::exception& e) {
    ShowException(e.what());
  } catch (...) {
    ShowException("Unknown error");
  }
}

void TApplication::ShowException(const std::string& message) {
  // A widget still holding the mouse would keep receiving the clicks meant for the modal box.
  if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
  if (OnCancelMode) OnCancelMode();
  MessageBox(ErrorDisplayText(message), title_, MB_OK | MB_ICONERROR);
}

int TApplication::MessageBox(const std::string& text, const std::string& caption, int flags) {
  QMessageBox box(mainForm_);
  box.setWindowTitle(QString::fromStdString(caption));
  box.setText(QString::fromStdString(text));
  box.setTextFormat(Qt::PlainText);
  if (flags & MB_ICONERROR)
    box.setIcon(QMessageBox::Critical);
  else if (flags & MB_ICONQUESTION)
    box.setIcon(QMessageBox::Question);
  // The low four bits choose the buttons, the higher ones the icon: 0x24 is Yes/No with the
  // question icon.
  if ((flags & 0xF) == MB_YESNO) {
    QPushButton* yes = box.addButton(QStringLiteral("&Yes"), QMessageBox::YesRole);
    box.addButton(QStringLiteral("&No"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.exec();
    // Leaving the box in any way other than the Yes button counts as No.
    return box.clickedButton() == yes ? IDYES : IDNO;
  }
  box.addButton(QMessageBox::Ok);
  box.exec();
  return IDOK;
}
