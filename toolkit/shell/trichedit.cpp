#include "toolkit/shell/trichedit.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMimeData>
#include <utility>

#include "toolkit/core/shell/exception.h"
#include "toolkit/core/text/codepage.h"
#include "toolkit/shell/primaryselectiondata.h"

void TRichEdit::CopyToClipboard(int codePage) {
  std::string bytes = buffer_.SelectedText();
  if (bytes.empty()) return;
  auto* data = new QMimeData;
  data->setData(QString::fromLatin1(CellsMimeType),
                QByteArray(bytes.data(), qsizetype(bytes.size())));
  const QString text = PlainText(bytes, codePage);
  data->setText(text);
  data->setData(QString::fromLatin1(Utf8TextMimeType), text.toUtf8());
  QGuiApplication::clipboard()->setMimeData(data);
}

QString TRichEdit::PlainText(const std::string& bytes, int codePage) {
  QString text = QString::fromStdString(PlainTextOfBytes(bytes, codePage));
  // The buffer ends its lines with CR LF; text on a Linux clipboard ends them
  // with LF, as editors save it and terminals run it.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return text;
}

void TRichEdit::OfferAsPrimarySelection(std::string bytes, int codePage) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (bytes.empty() || !clipboard->supportsSelection()) return;
  clipboard->setMimeData(new PrimarySelectionData(std::move(bytes), codePage),
                         QClipboard::Selection);
}

namespace {

// On X11, Qt waits up to five seconds for the text from the program that
// holds the clipboard, a text sent in chunks included, and then takes what did
// not arrive for an empty clipboard. A clipboard with no owner, or an owner
// that answers, answers at once; an empty answer after this long is a
// timeout. Whether the owner is stuck or only slow cannot be told apart.
constexpr qint64 NoAnswerMilliseconds = 4000;

std::string BytesOf(const QMimeData* data) {
  if (!data) return {};
  // Asked once first: while the owner is silent, every question for its
  // formats waits the whole timeout again. Once known, Qt keeps them.
  if (data->formats().isEmpty()) return {};
  QString cellsType = QString::fromLatin1(TRichEdit::CellsMimeType);
  if (data->hasFormat(cellsType)) return data->data(cellsType).toStdString();
  if (data->hasText()) return data->text().toUtf8().toStdString();
  return {};
}

}  // namespace

std::string TRichEdit::ClipboardBytes() {
  QElapsedTimer asked;
  asked.start();
  std::string bytes = BytesOf(QGuiApplication::clipboard()->mimeData());
  if (bytes.empty() && asked.elapsed() >= NoAnswerMilliseconds)
    throw Exception("Clipboard text cannot be read: it did not arrive within the time allowed");
  return bytes;
}

void TRichEdit::PasteFromClipboard() {
  std::string bytes = ClipboardBytes();
  if (buffer_.HoldsNul(bytes))
    throw EOutOfResources("Clipboard text holds a NUL character and cannot be pasted");
  if (!buffer_.FitsInSelection(bytes))
    throw EOutOfResources("Clipboard text too large to paste: " + std::to_string(bytes.size()) +
                          " bytes, the buffer holds at most " +
                          std::to_string(RichEditBuffer::Capacity) + " bytes");
  buffer_.ReplaceSelection(bytes);
}
