// What a screen reader says for the controls of the font chooser, and what
// the main window shows it: every field named by its label, and nothing of
// the hidden clipboard buffer.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <functional>
#include <string>

#include "tests/ui/support/uitest.h"
#include "toolkit/dialogs/fontchooser.h"
#include "toolkit/grid/tstringgrid.h"
#include "toolkit/shell/trichedit.h"

namespace {

QString NameOf(QWidget* w) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
  return iface ? iface->text(QAccessible::Name) : QString();
}

// The name of the label that the control's accessible says labels it.
QString LabelOf(QWidget* w) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
  for (const auto& [label, relation] : iface->relations(QAccessible::Label))
    return label->text(QAccessible::Name);
  return QString();
}

TEST(AccessibleNames, FontChooserFieldsAreNamedByTheirLabels) {
  FontChooser chooser{TFont()};
  chooser.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&chooser));
  // The edits and lists are named by their label's words.
  struct Case {
    const char* object;
    const char* name;
  } named[] = {
      {"faceEdit", "Font:"},        {"faceList", "Font:"}, {"styleEdit", "Font style:"},
      {"styleList", "Font style:"}, {"sizeEdit", "Size:"}, {"sizeList", "Size:"},
  };
  for (const Case& c : named) {
    auto* w = chooser.findChild<QWidget*>(c.object);
    ASSERT_NE(w, nullptr) << c.object;
    EXPECT_EQ(NameOf(w), c.name) << c.object;
  }
  // A combo box's name is its text on Linux; its label comes as the
  // relation that a screen reader reads with it.
  const Case labelled[] = {
      {"sizeEdit", "Size:"},
      {"colorBox", "Color:"},
      {"scriptBox", "Script:"},
  };
  for (const Case& c : labelled) {
    auto* w = chooser.findChild<QWidget*>(c.object);
    ASSERT_NE(w, nullptr) << c.object;
    EXPECT_EQ(LabelOf(w), c.name) << c.object;
  }
  // No field is left without a name or a label.
  for (QWidget* w : chooser.findChildren<QWidget*>()) {
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QListWidget*>(w) ||
        qobject_cast<QComboBox*>(w)) {
      EXPECT_FALSE(NameOf(w).isEmpty() && LabelOf(w).isEmpty()) << w->objectName().toStdString();
    }
  }
}

// Calls f on every interface under iface, except the cells of a table.
void Walk(QAccessibleInterface* iface, const std::function<void(QAccessibleInterface*)>& f) {
  f(iface);
  if (iface->role() == QAccessible::Table) return;
  for (int i = 0; i < iface->childCount(); ++i)
    if (QAccessibleInterface* child = iface->child(i)) Walk(child, f);
}

TEST(AccessibleNames, MainWindowShowsTheGridAndNotTheHiddenBuffer) {
  auto form = ShowNewForm();
  QAccessibleInterface* window = QAccessible::queryAccessibleInterface(form.get());
  ASSERT_NE(window, nullptr);
  int tables = 0;
  Walk(window, [&](QAccessibleInterface* iface) {
    EXPECT_NE(iface->object(), form->holdclip);
    EXPECT_NE(iface->role(), QAccessible::EditableText);
    if (iface->role() == QAccessible::Table) {
      ++tables;
      EXPECT_EQ(iface->object(), form->Grid);
      EXPECT_EQ(iface->text(QAccessible::Name), "Grid");
    }
  });
  EXPECT_EQ(tables, 1);
  EXPECT_EQ(QAccessible::queryAccessibleInterface(form->holdclip), nullptr);
}

}  // namespace
