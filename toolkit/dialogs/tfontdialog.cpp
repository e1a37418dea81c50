/*
 * Execute copies the choice out before the chooser is destroyed and applies it to font_ only after
 * OK, so Cancel or an exception returns before that step.
 */
#include "toolkit/dialogs/tfontdialog.h"

#include <QApplication>
#include <exception>

#include "toolkit/dialogs/fontchooser.h"
#include "toolkit/text/qtfont.h"

TFontDialog::TFontDialog(QObject* owner) : QObject(owner), font_(ScreenPixelsPerInch()) {}

bool TFontDialog::Execute() {
  QWidget* parent = qobject_cast<QWidget*>(this->parent());
  // A parent that is no widget, or none at all, gives way to the active window.
  if (!parent) parent = QApplication::activeWindow();
  FontChoice choice;
  try {
    FontChooser chooser(font_, parent ? parent->window() : nullptr);
    if (chooser.exec() != QDialog::Accepted) return false;
    choice = chooser.Choice();
  } catch (const std::exception&) {
    // A chooser that cannot be made or shown counts as Cancel.
    return false;
  }
  ApplyFontChoice(font_, choice);
  return true;
}
