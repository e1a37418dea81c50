// What the PRIMARY selection offers for a block of the grid: the block's
// bytes (a clipboard buffer's text) under our own MIME type and its plain
// text, the forms of a copy. A form is made only when a program asks for it.
#pragma once

#include <QMimeData>
#include <string>

class PrimarySelectionData : public QMimeData {
  Q_OBJECT

 public:
  PrimarySelectionData(std::string bytes, std::string plainText);

  QStringList formats() const override;
  bool hasFormat(const QString& mimeType) const override;

 protected:
  QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

 private:
  std::string bytes_;
  std::string plainText_;
};
