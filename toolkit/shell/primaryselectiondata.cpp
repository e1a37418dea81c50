/*
 * Answers requests for a block under three MIME types from two stored strings. The list of
 * formats, the format test and the retrieval must name the same types, so a new type has to be
 * added to all three. The plain text is converted anew at each request and not kept.
 */
#include "toolkit/shell/primaryselectiondata.h"

#include <utility>

#include "toolkit/shell/clipboardforms.h"

namespace {

const QString& CellsType() {
  static const QString type = QString::fromLatin1(CellsMimeType);
  return type;
}

const QString& TextType() {
  static const QString type = QStringLiteral("text/plain");
  return type;
}

const QString& Utf8TextType() {
  static const QString type = QString::fromLatin1(Utf8TextMimeType);
  return type;
}

}  // namespace

PrimarySelectionData::PrimarySelectionData(std::string bytes, std::string plainText)
    : bytes_(std::move(bytes)), plainText_(std::move(plainText)) {}

QStringList PrimarySelectionData::formats() const {
  return {CellsType(), TextType(), Utf8TextType()};
}

bool PrimarySelectionData::hasFormat(const QString& mimeType) const {
  return mimeType == CellsType() || mimeType == TextType() || mimeType == Utf8TextType();
}

QVariant PrimarySelectionData::retrieveData(const QString& mimeType, QMetaType type) const {
  // The explicit length keeps NUL bytes inside the block.
  if (mimeType == CellsType()) return QByteArray(bytes_.data(), qsizetype(bytes_.size()));
  if (mimeType != TextType() && mimeType != Utf8TextType()) return {};
  const QString text = PlainTextForm(plainText_);
  // The UTF-8 type is answered in bytes whatever `type` asks for, while text/plain gives bytes
  // only on request and otherwise a QString.
  if (mimeType == Utf8TextType() || type.id() == QMetaType::QByteArray) return text.toUtf8();
  return text;
}
