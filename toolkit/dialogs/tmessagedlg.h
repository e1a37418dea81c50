// The confirmation message dialog: a modal box centred on the screen with a
// caption after its kind ("Confirm" for a confirmation), the kind's icon, a
// message and the buttons asked for. It reports the button that closed it;
// closing it by its close box is none of the buttons (mrCancel).
//
// Only what the commands use is here: the confirmation kind and the Yes and
// No buttons, Yes the default (Enter) and No the cancel button (Esc).
#pragma once

#include <QMessageBox>
#include <string>

enum class TMsgDlgType { mtConfirmation };

enum TMsgDlgBtn : unsigned { mbYes = 1, mbNo = 2 };
using TMsgDlgButtons = unsigned;  // a set of TMsgDlgBtn bits

// Modal results.
constexpr int mrNone = 0;
constexpr int mrCancel = 2;
constexpr int mrYes = 6;
constexpr int mrNo = 7;

// The dialog widget itself, which tests find as the active modal widget.
class TMessageDlg : public QMessageBox {
  Q_OBJECT

 public:
  TMessageDlg(const std::string& message, TMsgDlgType type, TMsgDlgButtons buttons,
              QWidget* parent = nullptr);
  // Shows the dialog modally; returns mrYes, mrNo or, for the close box, mrCancel.
  int Execute();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  QAbstractButton* yes_ = nullptr;
  QAbstractButton* no_ = nullptr;
  bool closedByBox_ = false;
};

// Shows a TMessageDlg owned by the application's main window and returns its
// modal result. helpContext is kept for the platform's signature and unused.
int MessageDlg(const std::string& message, TMsgDlgType type, TMsgDlgButtons buttons,
               int helpContext = 0);
