#include "toolkit/dialogs/tmessagedlg.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QScreen>

#include "toolkit/shell/tapplication.h"
#include "toolkit/shell/tform.h"

TMessageDlg::TMessageDlg(const std::string& message, TMsgDlgType type, TMsgDlgButtons buttons,
                         QWidget* parent)
    : QMessageBox(parent) {
  switch (type) {
    case TMsgDlgType::mtConfirmation:
      setWindowTitle(QStringLiteral("Confirm"));
      setIcon(QMessageBox::Question);
      break;
  }
  setTextFormat(Qt::PlainText);
  setText(QString::fromStdString(message));
  if (buttons & mbYes) yes_ = addButton(QStringLiteral("&Yes"), QMessageBox::YesRole);
  if (buttons & mbNo) no_ = addButton(QStringLiteral("&No"), QMessageBox::NoRole);
  if (auto* yes = qobject_cast<QPushButton*>(yes_)) setDefaultButton(yes);
  if (no_) setEscapeButton(no_);
}

int TMessageDlg::Execute() {
  closedByBox_ = false;
  exec();
  if (closedByBox_) return mrCancel;
  QAbstractButton* clicked = clickedButton();
  if (clicked && clicked == yes_) return mrYes;
  if (clicked && clicked == no_) return mrNo;
  return mrCancel;
}

void TMessageDlg::showEvent(QShowEvent* event) {
  QMessageBox::showEvent(event);  // settles the box's size
  // Centred on the screen, not over the window that owns it.
  QScreen* s = screen();
  if (!s) s = QGuiApplication::primaryScreen();
  if (s) {
    QRect frame = frameGeometry();
    frame.moveCenter(s->availableGeometry().center());
    move(frame.topLeft());
  }
}

void TMessageDlg::closeEvent(QCloseEvent* event) {
  // QMessageBox counts the close box as the cancel button; for us it is none
  // of the buttons. A close that follows a button's click is not the box's.
  if (!clickedButton()) closedByBox_ = true;
  QMessageBox::closeEvent(event);
}

int MessageDlg(const std::string& message, TMsgDlgType type, TMsgDlgButtons buttons,
               int /*helpContext*/) {
  QWidget* owner = Application ? Application->MainForm() : nullptr;
  TMessageDlg dialog(message, type, buttons, owner);
  return dialog.Execute();
}
