/*
 * Asks for one line of text and lets OK through only when the check given at construction returns
 * no reason against it. Execute runs the modal loop, and accept decides whether that loop ends.
 */
#include "toolkit/dialogs/gotolinedialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>

GoToLineDialog::GoToLineDialog(QWidget* parent, Check check)
    : QDialog(parent), check_(std::move(check)), edit_(new QLineEdit(this)) {
  setWindowTitle(tr("Go to Line"));
  auto* label = new QLabel(tr("&Line, or line:byte:"), this);
  label->setBuddy(edit_);
  edit_->setObjectName(QStringLiteral("line"));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &GoToLineDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &GoToLineDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addWidget(edit_);
  layout->addWidget(buttons);
  setMinimumWidth(280);
}

bool GoToLineDialog::Execute(const std::string& text) {
  edit_->setText(QString::fromStdString(text));
  edit_->selectAll();
  edit_->setFocus();
  return exec() == QDialog::Accepted;
}

std::string GoToLineDialog::Text() const {
  return edit_->text().toStdString();
}

void GoToLineDialog::accept() {
  // Without a check every text is accepted; calling an empty std::function would throw.
  const std::string reason = check_ ? check_(Text()) : std::string();
  if (reason.empty()) {
    // Only the base class's accept ends exec() with Accepted, so the refusal path below, which
    // skips it, leaves the dialog open.
    QDialog::accept();
    return;
  }
  QMessageBox::warning(this, windowTitle(), QString::fromStdString(reason));
  edit_->selectAll();
  edit_->setFocus();
}
