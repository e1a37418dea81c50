#include "commands/readfile.h"

#include <exception>
#include <memory>
#include <string>

#include "commands/loadfile.h"
#include "toolkit/core/files/loadprogress.h"
#include "toolkit/dialogs/loadprogressdialog.h"
#include "toolkit/dialogs/rundialog.h"
#include "toolkit/dialogs/topendialog.h"
#include "toolkit/shell/tapplication.h"
#include "toolkit/shell/tform.h"

std::unique_ptr<LoadProgress> NewProgressDialog(TForm& window, const std::string& path) {
  return std::make_unique<LoadProgressDialog>(&window, path);
}

std::string LoadErrorText(const std::string& path) {
  return "\"" + path + "\" is not a valid Vantorel text file.\nFile not loaded.";
}

namespace {

void ShowLoadError(const std::string& path) {
  Application->MessageBox(LoadErrorText(path), "File Loading Error", MB_OK | MB_ICONERROR);
}

}  // namespace

bool ReadFileFromPath(TForm& window, TStringGrid& grid, const std::string& path,
                      const FileOpener& open, const ProgressFactory& newProgress,
                      const MemoryProbe& availableMemory) {
  bool failed = false;
  bool cancelled = false;
  window.SetCursor(crHourGlass);
  try {
    // The progress, and its dialog if it showed one, ends with the load.
    std::unique_ptr<LoadProgress> progress = newProgress ? newProgress(window, path) : nullptr;
    LoadFileIntoGrid(grid, path, open, progress.get(), availableMemory);
  } catch (const ELoadCancelled&) {
    cancelled = true;
  } catch (const std::exception&) {  // std::bad_alloc too
    failed = true;
  }
  window.SetCursor(crArrow);
  // Shown outside the handler, once whatever failed has released its memory.
  if (failed) ShowLoadError(path);
  return !failed && !cancelled;
}

void ReadFileWithDialog(TForm& window, TStringGrid& grid, TOpenDialog*& dialogField,
                        const OpenDialogFactory& newDialog, const FileOpener& open,
                        const ProgressFactory& newProgress) {
  // This run's dialog takes the place of the stored one. At the end, however
  // the command ends, the field no longer refers to it, and the dialog is
  // deleted from the event loop: deleting Qt's file dialog can block for a
  // while, which the command need not wait for.
  RunDialog<TOpenDialog> dialog(dialogField, newDialog(), FreeDialog::FromEventLoop);

  bool chosen = false;
  bool failed = false;
  try {
    dialog->SetFileName("");
    dialog->SetDefaultExt("txt");
    dialog->SetFilter("Text Files(*.txt)|*.txt|All Files (*.*)|*.*");
    dialog->SetFilterIndex(1);
    dialog->SetOptions(ofOverwritePrompt | ofHideReadOnly | ofPathMustExist | ofEnableSizing);
    chosen = dialog->Execute();
  } catch (const std::exception&) {
    failed = true;
  }
  if (failed) ShowLoadError(dialog->FileName());
  if (chosen) ReadFileFromPath(window, grid, dialog->FileName(), open, newProgress);
}
