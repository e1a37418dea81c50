// This run's dialog of a command: while the command runs, the window's field
// for its dialog (OpenFileDialog, FontDialog) refers to the new dialog of the
// run; when the run ends, however it ends, the dialog is freed and the field
// is null again. The dialog is freed at once, or from the event loop once
// control returns there (deleteLater), for a dialog whose deletion may block
// for a while that the command need not wait for.
#pragma once

enum class FreeDialog { Now, FromEventLoop };

template <class Dialog>
class RunDialog {
 public:
  RunDialog(Dialog*& field, Dialog* dialog, FreeDialog free)
      : field_(field), dialog_(dialog), free_(free) {
    field_ = dialog_;
  }
  ~RunDialog() {
    if (free_ == FreeDialog::Now)
      delete dialog_;
    else
      dialog_->deleteLater();
    field_ = nullptr;
  }
  RunDialog(const RunDialog&) = delete;
  RunDialog& operator=(const RunDialog&) = delete;

  Dialog* operator->() const { return dialog_; }

 private:
  Dialog*& field_;
  Dialog* dialog_;
  FreeDialog free_;
};
