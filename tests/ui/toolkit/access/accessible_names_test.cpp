// What a screen reader says for the controls of the font chooser, and what
// the main window shows it: every field named by its label, each drop-down
// list's value and its changes, and nothing of the hidden clipboard buffer.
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

// The script and colour boxes give their entry as value and as a text, all of
// it selected while the box has the focus, and read anew after a key changes
// the entry.
TEST(AccessibleNames, FontChooserBoxesGiveTheirEntry) {
  FontChooser chooser{TFont()};
  chooser.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&chooser));
  for (auto [object, label] :
       {std::pair{"scriptBox", "Script:"}, std::pair{"colorBox", "Color:"}}) {
    SCOPED_TRACE(object);
    auto* box = chooser.findChild<QComboBox*>(object);
    ASSERT_NE(box, nullptr);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(box);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::ComboBox);
    QAccessibleTextInterface* text = iface->textInterface();
    ASSERT_NE(text, nullptr);
    const QString entry = box->currentText();
    ASSERT_FALSE(entry.isEmpty());
    EXPECT_EQ(iface->text(QAccessible::Value), entry);
    EXPECT_EQ(iface->text(QAccessible::Name), entry);
    EXPECT_EQ(text->text(0, text->characterCount()), entry);
    EXPECT_EQ(text->selectionCount(), 0);  // not focused yet

    box->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return box->hasFocus(); }));
    ASSERT_EQ(text->selectionCount(), 1);
    int start = -1, end = -1;
    text->selection(0, &start, &end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, int(entry.size()));

    // A key changes the entry: the text reads the new one, selected still.
    // (The events it raises go only to a listening bridge; the Orca test
    // hears them.)
    const bool last = box->currentIndex() == box->count() - 1;
    QTest::keyClick(box, last ? Qt::Key_Up : Qt::Key_Down);
    const QString next = box->currentText();
    ASSERT_NE(next, entry);
    EXPECT_EQ(iface->text(QAccessible::Value), next);
    EXPECT_EQ(text->text(0, -1), next);
    text->selection(0, &start, &end);
    EXPECT_EQ(end, int(next.size()));
    QTest::keyClick(box, last ? Qt::Key_Down : Qt::Key_Up);
    EXPECT_EQ(text->text(0, -1), entry);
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
