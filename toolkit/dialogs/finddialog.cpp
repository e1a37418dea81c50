/*
 * Builds the Find box once, so that it can be shown repeatedly. Execute loads the fields, runs the
 * box and reports the outcome. Text and MatchCase then read the same widgets, which the dialog
 * owns as their parent.
 */
#include "toolkit/dialogs/finddialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

FindDialog::FindDialog(QWidget* parent)
    : QDialog(parent),
      edit_(new QLineEdit(this)),
      matchCase_(new QCheckBox(tr("Match &case"), this)) {
  setWindowTitle(tr("Find"));
  auto* label = new QLabel(tr("Find &what:"), this);
  label->setBuddy(edit_);
  edit_->setObjectName(QStringLiteral("text"));
  matchCase_->setObjectName(QStringLiteral("matchCase"));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
  // AcceptRole makes a press emit the button box's accepted signal, connected to accept below.
  QPushButton* find = buttons->addButton(tr("&Find"), QDialogButtonBox::AcceptRole);
  find->setDefault(true);
  // Nothing to find, nothing to press.
  find->setEnabled(false);
  // textChanged also fires for setText, so the text Execute puts in enables the button without any
  // typing.
  connect(edit_, &QLineEdit::textChanged, find,
          [find](const QString& text) { find->setEnabled(!text.isEmpty()); });
  connect(buttons, &QDialogButtonBox::accepted, this, &FindDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &FindDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addWidget(edit_);
  layout->addWidget(matchCase_);
  layout->addWidget(buttons);
  setMinimumWidth(320);
}

bool FindDialog::Execute(const std::string& text, bool matchCase) {
  // Set before selectAll, as new text clears the selection; typing then replaces the old search.
  edit_->setText(QString::fromStdString(text));
  edit_->selectAll();
  edit_->setFocus();
  matchCase_->setChecked(matchCase);
  return exec() == QDialog::Accepted && !edit_->text().isEmpty();
}

std::string FindDialog::Text() const {
  return edit_->text().toStdString();
}

bool FindDialog::MatchCase() const {
  return matchCase_->isChecked();
}
