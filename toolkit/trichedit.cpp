/*
 * Exchanges the selected bytes of buffer_ with the system clipboard, offering them both in a
 * format of its own and as plain text for other programs.
 */
#include "toolkit/trichedit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "toolkit/core/codepage.h"
#include "toolkit/core/exception.h"

void TRichEdit::CopyToClipboard() {
  std::string bytes = buffer_.SelectedText();
  // An empty selection leaves the clipboard's present contents alone.
  if (bytes.empty()) return;
  auto* data = new QMimeData;
  data->setData(QString::fromLatin1(CellsMimeType),
                QByteArray(bytes.data(), qsizetype(bytes.size())));
  data->setText(QString::fromStdString(PlainTextOfBytes(bytes)));
  // The clipboard takes ownership of data, so it must not be deleted here.
  QGuiApplication::clipboard()->setMimeData(data);
}

std::string TRichEdit::ClipboardBytes() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (!data) return {};
  QString cellsType = QString::fromLatin1(CellsMimeType);
  // Tried before text, because this format gives back the copied bytes with no character
  // conversion.
  if (data->hasFormat(cellsType)) return data->data(cellsType).toStdString();
  if (data->hasText()) return data->text().toUtf8().toStdString();
  return {};
}

void TRichEdit::PasteFromClipboard() {
  std::string bytes = ClipboardBytes();
  // Both checks run before the buffer is touched, so a refused paste throws with the selection
  // still intact.
  if (buffer_.HoldsNul(bytes))
    throw EOutOfResources("Clipboard text holds a NUL character and cannot be pasted");
  if (!buffer_.FitsInSelection(bytes))
    throw EOutOfResources("Clipboard text too large to paste: " + std::to_string(bytes.size()) +
                          " characters, the buffer holds at most " +
                          std::to_string(RichEditBuffer::Capacity));
  buffer_.ReplaceSelection(bytes);
}
