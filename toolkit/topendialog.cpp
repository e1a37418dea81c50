/*
 * Runs a modal open-file dialog from the component's settings and writes the user's choice back
 * into them. Execute replaces the dialog kept from the previous run, applies the options, texts,
 * folder and filters, then blocks in exec. Only an accepted dialog changes fileName_ and
 * filterIndex_, so a cancel leaves both as they were.
 */
#include "toolkit/topendialog.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QWidget>

namespace {

// Qt's file dialog with the folder check of ofPathMustExist: Qt accepts a
// typed name in a folder that does not exist.
class FileDialog : public QFileDialog {
 public:
  FileDialog(QWidget* parent, bool pathMustExist)
      : QFileDialog(parent), pathMustExist_(pathMustExist) {}

  // Returning without the base call keeps the dialog open, so the user can correct the name. For
  // "/data/none/x.txt" the test fails when "/data/none" is not a folder; a name that is itself a
  // folder passes on to Qt.
  void accept() override {
    const QStringList files = selectedFiles();
    if (pathMustExist_ && !files.isEmpty()) {
      QFileInfo info(files.first());
      if (!info.isDir() && !QFileInfo(info.absolutePath()).isDir()) {
        QMessageBox::warning(this, windowTitle(),
                             tr("%1\nThe folder does not exist.\nCheck the path and try again.")
                                 .arg(QDir::toNativeSeparators(info.absolutePath())));
        return;
      }
    }
    QFileDialog::accept();
  }

 private:
  bool pathMustExist_;
};

QString FromLocal(const std::string& s) {
  return QFile::decodeName(QByteArray::fromStdString(s));
}

}  // namespace

QStringList TOpenDialog::QtNameFilters(const std::string& filter) {
  const QStringList parts = QString::fromStdString(filter).split(u'|');
  QStringList filters;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns;
    for (const QString& p : parts[i + 1].split(u';', Qt::SkipEmptyParts)) {
      QString pattern = p.trimmed();
      // In Qt "*.*" matches only names with a dot; "*" also takes names without an extension.
      if (pattern == QLatin1String("*.*")) pattern = QStringLiteral("*");
      if (!pattern.isEmpty()) patterns << pattern;
    }
    if (patterns.isEmpty()) patterns << QStringLiteral("*");
    // With HideNameFilterDetails the dialog shows only the description.
    filters << parts[i] + QStringLiteral(" (") + patterns.join(u' ') + u')';
  }
  return filters;
}

TOpenDialog::~TOpenDialog() {
  delete fileDialog_.data();
}

bool TOpenDialog::Execute() {
  QWidget* window = nullptr;
  if (auto* widget = qobject_cast<QWidget*>(parent())) window = widget->window();

  delete fileDialog_.data();
  auto* dialog = new FileDialog(window, (options_ & ofPathMustExist) != 0);
  fileDialog_ = dialog;
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setOption(QFileDialog::HideNameFilterDetails);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setFileMode((options_ & ofFileMustExist) ? QFileDialog::ExistingFile
                                                   : QFileDialog::AnyFile);
  dialog->setSizeGripEnabled((options_ & ofEnableSizing) != 0);
  if (!(options_ & ofEnableSizing)) dialog->setFixedSize(dialog->sizeHint());
  if (!title_.empty()) dialog->setWindowTitle(QString::fromStdString(title_));
  if (!initialDir_.empty()) dialog->setDirectory(FromLocal(initialDir_));
  dialog->setDefaultSuffix(QString::fromStdString(defaultExt_));

  const QStringList filters = QtNameFilters(filter_);
  if (!filters.isEmpty()) {
    dialog->setNameFilters(filters);
    // filterIndex_ counts from 1, the list from 0: 2 selects filters[1], and a value out of range
    // selects the first filter.
    int index = filterIndex_ >= 1 && filterIndex_ <= filters.size() ? filterIndex_ - 1 : 0;
    dialog->selectNameFilter(filters[index]);
  }
  if (!fileName_.empty()) dialog->selectFile(FromLocal(fileName_));

  if (dialog->exec() != QDialog::Accepted) return false;
  const QStringList files = dialog->selectedFiles();
  if (files.isEmpty()) return false;
  // Encoded the way FromLocal decodes, so the stored path can preselect the file on the next
  // Execute.
  fileName_ = QFile::encodeName(QFileInfo(files.first()).absoluteFilePath()).toStdString();
  int chosen = filters.indexOf(dialog->selectedNameFilter());
  if (chosen >= 0) filterIndex_ = chosen + 1;
  return true;
}
