#include "toolkit/shell/trichedit.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMimeData>
#include <utility>

#include "toolkit/core/base/exception.h"
#include "toolkit/core/text/codepage.h"
#include "toolkit/core/text/utf8sequence.h"
#include "toolkit/shell/primaryselectiondata.h"

void TRichEdit::CopyToClipboard(int codePage) {
  CopyToClipboard(PlainTextOfBytes(buffer_.SelectedText(), codePage));
}

void TRichEdit::CopyToClipboard(const std::string& plainText) {
  std::string bytes = buffer_.SelectedText();
  if (bytes.empty()) return;
  auto* data = new QMimeData;
  data->setData(QString::fromLatin1(CellsMimeType),
                QByteArray(bytes.data(), qsizetype(bytes.size())));
  const QString text = PlainTextForm(plainText);
  data->setText(text);
  data->setData(QString::fromLatin1(Utf8TextMimeType), text.toUtf8());
  QGuiApplication::clipboard()->setMimeData(data);
}

void TRichEdit::OfferAsPrimarySelection(std::string bytes, std::string plainText) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (bytes.empty() || !clipboard->supportsSelection()) return;
  clipboard->setMimeData(new PrimarySelectionData(std::move(bytes), std::move(plainText)),
                         QClipboard::Selection);
}

void TRichEdit::GiveUpPrimarySelection() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard->supportsSelection() && clipboard->ownsSelection())
    clipboard->clear(QClipboard::Selection);
}

namespace {

// On X11, Qt waits up to five seconds for the text from the program that
// holds the clipboard, a text sent in chunks included, and then takes what did
// not arrive for an empty clipboard. A clipboard with no owner, or an owner
// that answers, answers at once; an empty answer after this long is a
// timeout. Whether the owner is stuck or only slow cannot be told apart.
constexpr qint64 NoAnswerMilliseconds = 4000;

// "U+00E9"
std::string CodeName(char32_t c) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string digits;
  for (; c != 0 || digits.size() < 4; c >>= 4) digits.insert(digits.begin(), kHex[c & 0xF]);
  return "U+" + digits;
}

// The plain text in a one-byte code page; refused with a message when the
// code page has no byte for one of its characters.
std::string Encoded(const std::string& utf8, int codePage) {
  std::string bytes;
  char32_t missing = 0;
  if (EncodeInCodePage(utf8, codePage, bytes, missing)) return bytes;
  std::string shown;
  if (missing >= 0x20 && missing != 0xFFFD) {
    AppendUtf8(shown, missing);
    shown = "\"" + shown + "\" ";
  }
  throw Exception("Clipboard text holds " + shown + "(" + CodeName(missing) +
                  "), which the font's script (code page " + std::to_string(codePage) +
                  ") has no byte for, and cannot be pasted");
}

std::string BytesOf(const QMimeData* data, int codePage) {
  if (!data) return {};
  // Asked once first: while the owner is silent, every question for its
  // formats waits the whole timeout again. Once known, Qt keeps them.
  if (data->formats().isEmpty()) return {};
  QString cellsType = QString::fromLatin1(TRichEdit::CellsMimeType);
  if (data->hasFormat(cellsType)) return data->data(cellsType).toStdString();
  if (!data->hasText()) return {};
  std::string utf8 = data->text().toUtf8().toStdString();
  return codePage == Utf8CodePage ? utf8 : Encoded(utf8, codePage);
}

}  // namespace

std::string TRichEdit::ClipboardBytes(int codePage) {
  QElapsedTimer asked;
  asked.start();
  std::string bytes = BytesOf(QGuiApplication::clipboard()->mimeData(), codePage);
  if (bytes.empty() && asked.elapsed() >= NoAnswerMilliseconds)
    throw Exception("Clipboard text cannot be read: it did not arrive within the time allowed");
  return bytes;
}

void TRichEdit::PasteFromClipboard(int codePage) {
  std::string bytes = ClipboardBytes(codePage);
  if (buffer_.HoldsNul(bytes))
    throw EOutOfResources("Clipboard text holds a NUL character and cannot be pasted");
  if (!buffer_.FitsInSelection(bytes))
    throw EOutOfResources("Clipboard text too large to paste: " + std::to_string(bytes.size()) +
                          " bytes, the buffer holds at most " +
                          std::to_string(RichEditBuffer::Capacity) + " bytes");
  buffer_.ReplaceSelection(bytes);
}
