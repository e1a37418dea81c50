/*
 * Decodes UTF-8 and turns CR LF into LF; a lone CR stays.
 */
#include "toolkit/shell/clipboardforms.h"

QString PlainTextForm(const std::string& plainText) {
  QString text = QString::fromStdString(plainText);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return text;
}
