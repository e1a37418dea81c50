// Lets a window take a file dropped on it. A drag that carries exactly one
// file: URL of this machine naming an existing regular file is accepted, as
// a copy, so that the program the drag came from never deletes its file
// after a "move"; anything else (text, several files, a remote URL, a
// folder, a FIFO, a missing file) is refused by the drop cursor; so is a file
// whose file system does not answer its stat at once (RegularFileProbe), so
// that a stalled mount never holds the window up. While a modal
// dialog is open, or a load runs (BusyScope), nothing is accepted. The file's path goes to OnDrop
// once the drop has ended, so the program that started the drag is not kept waiting while the file
// loads.
#pragma once

#include <QObject>
#include <functional>
#include <optional>
#include <string>

#include "toolkit/core/files/regularfileprobe.h"

class QMimeData;
class QWidget;

class FileDropTarget : public QObject {
  Q_OBJECT

 public:
  FileDropTarget(QWidget* window, std::function<void(const std::string& path)> onDrop);

  // The local path of the one file: URL the data carries, as the bytes of
  // its name, if that is all it is; the file itself is not looked at.
  static std::optional<std::string> DroppedPath(const QMimeData* data);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<void(const std::string&)> onDrop_;
  RegularFileProbe probe_;
};
