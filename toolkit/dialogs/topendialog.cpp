#include "toolkit/dialogs/topendialog.h"

#include <QAbstractFileIconProvider>
#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QScreen>
#include <QSettings>
#include <QStyle>
#include <QTreeView>
#include <QWidget>
#include <algorithm>
#include <memory>

#include "toolkit/core/files/defaultext.h"

namespace {

// Qt's file dialog with the folder check of ofPathMustExist (Qt accepts a
// typed name in a folder that does not exist), and typed wildcards: a name
// such as "*.log" is no file to open but the patterns the list shows.
class FileDialog : public QFileDialog {
 public:
  FileDialog(QWidget* parent, bool pathMustExist)
      : QFileDialog(parent), pathMustExist_(pathMustExist) {}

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
    if (!files.isEmpty() && ShowMatches(QFileInfo(files.first()))) return;
    QFileDialog::accept();
  }

 private:
  // A typed name with a wildcard that no file has: the dialog stays open and
  // lists the files of the typed folder that match it, the name left in the
  // name box; the file types box is left as it was, and choosing a type in
  // it lists that type again. A file whose name holds a wildcard ("draft[2]"
  // picked from the list) opens as any other.
  bool ShowMatches(const QFileInfo& typed) {
    const QString name = typed.fileName();
    if (!IsNamePattern(QFile::encodeName(name).toStdString()) || typed.exists()) return false;
    const QString folder = typed.absolutePath();
    if (folder != directory().absolutePath() && QFileInfo(folder).isDir()) setDirectory(folder);
    // Qt's own model of the listed folder: a name filter set on the dialog
    // would go through the parser of filter descriptions, which takes only
    // ASCII patterns.
    if (auto* model = findChild<QFileSystemModel*>()) {
      QStringList patterns;
      for (const std::string& p : NamePatterns(QFile::encodeName(name).toStdString()))
        patterns << QFile::decodeName(QByteArray::fromStdString(p));
      model->setNameFilters(patterns);
    }
    if (auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) edit->setText(name);
    return true;
  }

  bool pathMustExist_;
};

// Whether the icon draws anything at the size of a list's icons.
bool Draws(const QIcon& icon) {
  return !icon.isNull() && !icon.pixmap(QSize(16, 16)).isNull();
}

QStyle::StandardPixmap StandardPixmap(QAbstractFileIconProvider::IconType type) {
  switch (type) {
    case QAbstractFileIconProvider::Computer:
      return QStyle::SP_ComputerIcon;
    case QAbstractFileIconProvider::Desktop:
      return QStyle::SP_DesktopIcon;
    case QAbstractFileIconProvider::Trashcan:
      return QStyle::SP_TrashIcon;
    case QAbstractFileIconProvider::Network:
      return QStyle::SP_DriveNetIcon;
    case QAbstractFileIconProvider::Drive:
      return QStyle::SP_DriveHDIcon;
    case QAbstractFileIconProvider::Folder:
      return QStyle::SP_DirIcon;
    case QAbstractFileIconProvider::File:
      break;
  }
  return QStyle::SP_FileIcon;
}

// Icons and type names by the file's name alone. Qt's own provider reads the
// start of every file in the folder to guess its type, on the GUI thread: a
// slow file froze the dialog, and files the user never chose were opened.
//
// An icon is only given when it can be drawn: a theme's icon that exists only
// as SVG, with no SVG image plugin installed, is not null but draws nothing,
// and the dialog's places list then scaled its empty picture (a warning on
// standard error per place). Such an icon gives way to the style's, and
// where that draws nothing either, to no icon.
class NameOnlyIconProvider : public QAbstractFileIconProvider {
 public:
  QIcon icon(IconType type) const override {
    const QIcon themed = QAbstractFileIconProvider::icon(type);
    if (Draws(themed)) return themed;
    const QIcon styled = QApplication::style()->standardIcon(StandardPixmap(type));
    return Draws(styled) ? styled : QIcon();
  }
  QIcon icon(const QFileInfo& info) const override {
    if (info.isDir()) return icon(info.isRoot() ? Drive : Folder);
    const QIcon themed = QIcon::fromTheme(MimeType(info).iconName());
    return Draws(themed) ? themed : icon(File);
  }
  QString type(const QFileInfo& info) const override {
    if (info.isRoot()) return QFileDialog::tr("Drive");
    if (info.isDir()) return QFileDialog::tr("Folder");
    const QMimeType mime = MimeType(info);
    return mime.comment().isEmpty() ? mime.name() : mime.comment();
  }

 private:
  QMimeType MimeType(const QFileInfo& info) const {
    return mimeTypes_.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
  }
  QMimeDatabase mimeTypes_;
};

// Qt's file dialog keeps its folder history and layout in the user's
// QtProject.conf, read when it opens and rewritten when it closes. Strandel
// keeps no settings: the user-scope settings of the process are pointed at a
// path below a file, where no settings file can be read or made.
void KeepNoSettings() {
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("/dev/null"));
}

// Wide enough for the name, size, type and date columns beside the places
// list, and never larger than the screen.
void SizeToShowColumns(QFileDialog& dialog) {
  QSize size = dialog.sizeHint().expandedTo(QSize(820, 480));
  if (QScreen* screen = dialog.screen()) size = size.boundedTo(screen->availableGeometry().size());
  dialog.resize(size);
  if (auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
    // The name takes what the other columns leave.
    view->header()->setStretchLastSection(false);
    view->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < view->header()->count(); ++column)
      view->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
  }
}

// The name box's list of completions can still be open when Enter has closed
// the dialog. Left open, it keeps the application in popup mode, and the
// activation of the window below is then dropped (no active window: its
// shortcuts and keys go nowhere) whenever that activation is handled before
// the list closes, as during a load that lets the event loop run.
void CloseCompletionList(QFileDialog& dialog) {
  for (QCompleter* completer : dialog.findChildren<QCompleter*>())
    if (QAbstractItemView* list = completer->popup(); list && list->isVisible()) list->hide();
}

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

  KeepNoSettings();
  delete fileDialog_.data();
  icons_ = std::make_unique<NameOnlyIconProvider>();
  auto* dialog = new FileDialog(window, (options_ & ofPathMustExist) != 0);
  fileDialog_ = dialog;
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setOption(QFileDialog::DontUseCustomDirectoryIcons);
  dialog->setIconProvider(icons_.get());
  dialog->setOption(QFileDialog::HideNameFilterDetails);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setFileMode((options_ & ofFileMustExist) ? QFileDialog::ExistingFile
                                                   : QFileDialog::AnyFile);
  dialog->setSizeGripEnabled((options_ & ofEnableSizing) != 0);
  if (options_ & ofEnableSizing)
    SizeToShowColumns(*dialog);
  else
    dialog->setFixedSize(dialog->sizeHint());
  if (!title_.empty()) dialog->setWindowTitle(QString::fromStdString(title_));
  if (!initialDir_.empty()) dialog->setDirectory(FromLocal(initialDir_));

  const QStringList filters = QtNameFilters(filter_);
  if (!filters.isEmpty()) {
    dialog->setNameFilters(filters);
    int index = filterIndex_ >= 1 && filterIndex_ <= filters.size() ? filterIndex_ - 1 : 0;
    dialog->selectNameFilter(filters[index]);
  }
  if (!fileName_.empty()) dialog->selectFile(FromLocal(fileName_));

  const bool accepted = dialog->exec() == QDialog::Accepted;
  CloseCompletionList(*dialog);
  if (!accepted) return false;
  const QStringList files = dialog->selectedFiles();
  if (files.isEmpty()) return false;
  // The default extension is added here, not by Qt, which adds it also to
  // the name of a file that exists.
  const std::string typed =
      QFile::encodeName(QFileInfo(files.first()).absoluteFilePath()).toStdString();
  fileName_ = NameWithDefaultExt(typed, defaultExt_, [](const std::string& path) {
    return QFileInfo::exists(FromLocal(path));
  });
  int chosen = filters.indexOf(dialog->selectedNameFilter());
  if (chosen >= 0) filterIndex_ = chosen + 1;
  return true;
}
