#include "toolkit/shell/filedroptarget.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <utility>

#include "toolkit/core/shell/busyscope.h"

FileDropTarget::FileDropTarget(QWidget* window, std::function<void(const std::string&)> onDrop)
    : QObject(window), onDrop_(std::move(onDrop)) {
  // Children that take no drops themselves pass them up to the window.
  window->setAcceptDrops(true);
  window->installEventFilter(this);
}

std::optional<std::string> FileDropTarget::DroppedPath(const QMimeData* data) {
  if (!data || !data->hasUrls()) return std::nullopt;
  const QList<QUrl> urls = data->urls();
  if (urls.size() != 1) return std::nullopt;
  QUrl url = urls.front();
  if (!url.isLocalFile()) return std::nullopt;
  // file://otherhost/... names a file of another machine; file://localhost/
  // is this one.
  if (url.host() == QLatin1String("localhost")) url.setHost(QString());
  if (!url.host().isEmpty()) return std::nullopt;
  // The escapes stand for the name's bytes, which need not be UTF-8; a NUL
  // among them would cut the name short.
  const QByteArray path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
  if (!path.startsWith('/') || path.contains('\0')) return std::nullopt;
  return path.toStdString();
}

bool FileDropTarget::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
    return QObject::eventFilter(watched, event);

  auto* drop = static_cast<QDropEvent*>(event);
  // What a drag carries is looked at again on each drag: the file may have
  // changed since the last one.
  if (type == QEvent::DragEnter) probe_.Forget();
  std::optional<std::string> path = DroppedPath(drop->mimeData());
  // Only a file Read File can load: the cursor refuses a folder, a FIFO, a
  // device, a name that is no file, and a file whose mount does not answer
  // (its stat still pending). The file is looked at last, when nothing
  // else refuses the drag.
  if (!path || !(drop->possibleActions() & Qt::CopyAction) || QApplication::activeModalWidget() ||
      BusyScope::Busy() || probe_.Check(*path) != RegularFileProbe::Verdict::RegularFile) {
    drop->ignore();
    return true;
  }
  drop->setDropAction(Qt::CopyAction);
  drop->accept();
  if (type == QEvent::Drop) {
    QMetaObject::invokeMethod(
        this,
        [this, file = *path] {
          // A dialog opened, or a load began, in between: no load may start
          // under it.
          if (!QApplication::activeModalWidget() && !BusyScope::Busy()) onDrop_(file);
        },
        Qt::QueuedConnection);
  }
  return true;
}
