#include "toolkit/shell/clipboardforms.h"

#include <QByteArrayView>
#include <QStringDecoder>

QString PlainTextForm(const std::string& plainText) {
  // A byte order mark that begins the text is a character of it, as the grid
  // shows it: QString::fromUtf8 would drop it.
  QStringDecoder decode(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
  QString text = decode(QByteArrayView(plainText.data(), qsizetype(plainText.size())));
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return text;
}
