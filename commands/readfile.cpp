#include "commands/readfile.h"

#include <climits>
#include <exception>
#include <memory>
#include <string>
#include <utility>

#include "commands/core/backgroundload.h"
#include "commands/core/fileload.h"
#include "commands/loadfile.h"
#include "toolkit/core/shell/busyscope.h"
#include "toolkit/dialogs/loadprogressdialog.h"
#include "toolkit/dialogs/rundialog.h"
#include "toolkit/dialogs/topendialog.h"
#include "toolkit/grid/tstringgrid.h"
#include "toolkit/shell/busywindow.h"
#include "toolkit/shell/tapplication.h"
#include "toolkit/shell/tform.h"

std::unique_ptr<LoadProgressDialog> NewProgressDialog(TForm& window, const std::string& path) {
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

namespace {

enum class Ending { Loaded, Failed, Cancelled };

// The load itself, the window busy throughout.
Ending RunLoad(TForm& window, TStringGrid& grid, const std::string& path, const FileOpener& open,
               const ProgressFactory& newProgress, const MemoryProbe& availableMemory) {
  BusyWindow busy(&window);
  window.SetCursor(crHourGlass);
  // The canvas's extents and measure, taken here: the load's thread touches
  // no widget.
  LoadSettings settings = GridLoadSettings(grid, open, availableMemory);
  // The progress outlives the load, whose end it hears of.
  std::unique_ptr<LoadProgressDialog> progress =
      newProgress ? newProgress(window, path)
                  : std::make_unique<LoadProgressDialog>(&window, path, nullptr, INT_MAX);
  BackgroundLoad load(path, std::move(settings), [waiting = progress.get()] { waiting->Wake(); });
  const bool waited =
      progress->Wait([&load] { return load.Result() != BackgroundLoad::Outcome::Running; },
                     [&load] { return load.Reported(); });
  if (!waited) return Ending::Cancelled;  // abandoned: it ends on its own thread
  switch (load.Result()) {
    case BackgroundLoad::Outcome::Loaded:
      grid.TakeContent(load.Content());
      return Ending::Loaded;
    case BackgroundLoad::Outcome::Cancelled:
      return Ending::Cancelled;
    default:
      return Ending::Failed;
  }
}

}  // namespace

bool ReadFileFromPath(TForm& window, TStringGrid& grid, const std::string& path,
                      const FileOpener& open, const ProgressFactory& newProgress,
                      const MemoryProbe& availableMemory) {
  // One load at a time: a file dropped or named during one starts nothing.
  if (BusyScope::Busy()) return false;
  Ending ending = Ending::Failed;
  try {
    ending = RunLoad(window, grid, path, open, newProgress, availableMemory);
  } catch (const std::exception&) {  // std::bad_alloc too
    ending = Ending::Failed;
  }
  window.SetCursor(crArrow);
  // The window takes the keys again: the file dialog, the progress dialog or
  // the window manager may have left another window active, and a screen
  // reader follows the active window.
  if (window.isVisible()) window.Reactivate(&grid);
  // Shown once the load, and what it built, is gone.
  if (ending == Ending::Failed) ShowLoadError(path);
  return ending == Ending::Loaded;
}

bool ReadFileWithDialog(TForm& window, TStringGrid& grid, TOpenDialog*& dialogField,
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
  return chosen && ReadFileFromPath(window, grid, dialog->FileName(), open, newProgress);
}
