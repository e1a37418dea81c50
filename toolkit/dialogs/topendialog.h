// The open-file dialog component: the settings of a file choice (name,
// default extension, filter, options), and Execute, which shows a new modal
// file dialog for them and answers whether the user chose a file; the chosen
// file's full path is then in FileName. The dialog is Qt's own, never the
// desktop's native one, so that it looks and behaves the same everywhere. It
// reads nothing but folder listings (icons go by name) and keeps no settings.
// Reading the file is left to the caller.
#pragma once

#include <QAbstractFileIconProvider>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <memory>
#include <string>

// The options of the platform's file dialogs that this one honours or
// accepts; the others are left out.
enum TOpenOption : unsigned {
  ofReadOnly = 1u << 0,
  ofOverwritePrompt = 1u << 1,  // for saving; no effect on an open dialog
  ofHideReadOnly = 1u << 2,     // there is never a read-only box
  ofPathMustExist = 1u << 11,   // a typed name's folder must exist
  ofFileMustExist = 1u << 12,   // the typed file must exist
  ofEnableSizing = 1u << 25,    // the dialog can be resized
};
using TOpenOptions = unsigned;  // a set of TOpenOption bits

class TOpenDialog : public QObject {
  Q_OBJECT

 public:
  explicit TOpenDialog(QObject* owner = nullptr) : QObject(owner) {}
  ~TOpenDialog() override;

  // The chosen file's full path after Execute; the name preset in the
  // dialog before it.
  const std::string& FileName() const { return fileName_; }
  void SetFileName(const std::string& name) { fileName_ = name; }
  // Added, after a ".", to a typed name that has no extension and is not
  // the name of an existing file (NameWithDefaultExt).
  const std::string& DefaultExt() const { return defaultExt_; }
  void SetDefaultExt(const std::string& ext) { defaultExt_ = ext; }
  // Pairs of a description and a mask, all separated by "|", such as
  // "Text Files(*.txt)|*.txt|All Files (*.*)|*.*"; a mask may hold several
  // patterns separated by ";". The descriptions are what the user sees.
  const std::string& Filter() const { return filter_; }
  void SetFilter(const std::string& filter) { filter_ = filter; }
  // The selected filter, from 1.
  int FilterIndex() const { return filterIndex_; }
  void SetFilterIndex(int index) { filterIndex_ = index; }
  TOpenOptions Options() const { return options_; }
  void SetOptions(TOpenOptions options) { options_ = options; }

  // Shows a new modal dialog, owned by the owner's window, which is freed
  // with this component (or by the next Execute), not before returning. True
  // when the user chose a file (FileName and FilterIndex then hold the
  // choice); false on Cancel, changing nothing.
  bool Execute();

  // The Qt name filters of Filter, one per pair: the description followed
  // by the patterns in parentheses, "*.*" meaning every file.
  static QStringList QtNameFilters(const std::string& filter);

 private:
  std::string fileName_;
  std::string defaultExt_;
  std::string filter_;
  int filterIndex_ = 1;
  TOpenOptions options_ = ofHideReadOnly | ofEnableSizing;
  // Never set: the system's default title and starting folder apply.
  std::string title_;
  std::string initialDir_;
  // The file dialog of the last Execute. Deleting Qt's file dialog waits for
  // its file-system model's thread, at times for long: it is left to the
  // deletion of this component, which the command leaves to the event loop.
  QPointer<QObject> fileDialog_;
  // Its icons, by file name only; the dialog uses them until its very end.
  std::unique_ptr<QAbstractFileIconProvider> icons_;
};
