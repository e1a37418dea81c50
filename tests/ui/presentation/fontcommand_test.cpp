// The Font command through the real font chooser, answered with the mouse
// and keys: the grid and its canvas take the dialog's font and every row and
// column is refitted, on OK and on Cancel alike.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <string>
#include <vector>

#include "tests/ui/support/gridsizes.h"
#include "tests/ui/support/uitest.h"
#include "toolkit/dialogs/fontchooser.h"
#include "toolkit/dialogs/tfontdialog.h"
#include "toolkit/grid/tstringgrid.h"
#include "toolkit/text/qtfont.h"

namespace {

// Text as Read File lays it out: line n in row n from column 1, the grid
// lines + 2 by longest + 2, sizes by running maxima (here: made-up sizes of
// another font, which the refit must not keep).
const std::vector<std::string> Lines = {
    "The quick brown fox", "", "jumps over", "the lazy dog.", "WWW iii", "", "12345"};

void Load(TStringGrid* grid) {
  grid->SetColCount(19 + 2);
  grid->SetRowCount(int(Lines.size()) + 2);
  for (std::size_t i = 0; i < Lines.size(); ++i) {
    grid->SetCellRun(1, int(i) + 1, Lines[i]);
    grid->SetRowHeights(int(i) + 1, 31);
  }
  for (int c = 0; c < grid->ColCount(); ++c) grid->SetColWidths(c, 17);
}

bool HoldsText(TStringGrid* grid, int col, int row) {
  return !grid->Cells(col, row).empty();
}
bool RowHoldsText(TStringGrid* grid, int row) {
  for (int c = 0; c < grid->ColCount(); ++c)
    if (HoldsText(grid, c, row)) return true;
  return false;
}
bool ColHoldsText(TStringGrid* grid, int col) {
  for (int r = 0; r < grid->RowCount(); ++r)
    if (HoldsText(grid, col, r)) return true;
  return false;
}

template <class T>
T* Child(QWidget* dialog, const char* name) {
  T* w = dialog->findChild<T*>(name);
  EXPECT_NE(w, nullptr) << name;
  return w;
}

void PressOk(QWidget* dialog) {
  QPushButton* ok = Child<QDialogButtonBox>(dialog, nullptr)->button(QDialogButtonBox::Ok);
  ASSERT_TRUE(ok->isEnabled());
  QTest::mouseClick(ok, Qt::LeftButton);
}

// Replaces the size box's text as the user does: select all, type.
void TypeSize(QWidget* dialog, const char* text) {
  QLineEdit* size = Child<QLineEdit>(dialog, "sizeEdit");
  size->setFocus();
  QTest::keyClick(size, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(size, text);
}

void ClickItem(QListWidget* list, const QString& text) {
  QList<QListWidgetItem*> items = list->findItems(text, Qt::MatchExactly);
  ASSERT_FALSE(items.isEmpty()) << text.toStdString();
  list->scrollToItem(items.first());
  QRect r = list->visualItemRect(items.first());
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
  ASSERT_EQ(list->currentItem(), items.first());
}

// Runs the Font command with `answer` handling the chooser.
void RunFont(TForm1* form, std::function<void(QWidget*)> answer) {
  RunWithModal([form] { form->Font1Click(nullptr); },
               [answer = std::move(answer)](QWidget* w) {
                 ASSERT_NE(qobject_cast<FontChooser*>(w), nullptr)
                     << "expected the font chooser, got " << w->metaObject()->className();
                 answer(w);
               });
}

void Cancel(QWidget* w) {
  QTest::keyClick(w, Qt::Key_Escape);
}

void ExpectCanvasEqualsGridFont(TStringGrid* grid) {
  EXPECT_TRUE(grid->Canvas().Font().SameAs(grid->Font()));
}

TEST(FontCommand, DialogIsPresetFromTheGridsFont) {
  auto form = ShowNewForm();
  RunFont(form.get(), [&](QWidget* w) {
    EXPECT_TRUE(w->isModal());
    EXPECT_EQ(Child<QLineEdit>(w, "faceEdit")->text(), "Courier New");
    EXPECT_EQ(Child<QListWidget>(w, "faceList")->currentItem()->text(), "Courier New");
    EXPECT_EQ(Child<QLineEdit>(w, "sizeEdit")->text(), "8");
    EXPECT_EQ(Child<QListWidget>(w, "sizeList")->currentItem()->text(), "8");
    EXPECT_FALSE(Child<QCheckBox>(w, "underlineBox")->isChecked());
    EXPECT_FALSE(Child<QCheckBox>(w, "strikeOutBox")->isChecked());
    EXPECT_EQ(Child<QComboBox>(w, "colorBox")->currentText(), "Window Text");
    EXPECT_EQ(Child<QComboBox>(w, "colorBox")->count(), 17);
    EXPECT_EQ(Child<QComboBox>(w, "scriptBox")->currentText(), "Western");
    QListWidget* styles = Child<QListWidget>(w, "styleList");
    ASSERT_NE(styles->currentItem(), nullptr);
    EXPECT_GT(styles->count(), 0);
    Cancel(w);
  });
  EXPECT_EQ(form->FontDialog, nullptr);
}

TEST(FontCommand, CancelAfterALoadRefitsEveryRowAndColumn) {
  auto form = ShowNewForm();
  TStringGrid* grid = form->Grid;
  Load(grid);
  TFont before;
  before.CopyFrom(grid->Font());
  RunFont(form.get(), Cancel);
  EXPECT_TRUE(grid->Font().SameAs(before));
  ExpectCanvasEqualsGridFont(grid);
  GridSizes s = SizesOf(grid);
  EXPECT_EQ(s, MeasureEveryCell(grid));
  for (int r : s.rows) EXPECT_NE(r, 31);
  for (int c : s.cols) EXPECT_NE(c, 17);
  EXPECT_EQ(grid->Cells(1, 1), "T");
  EXPECT_EQ(grid->RowCount(), int(Lines.size()) + 2);
}

TEST(FontCommand, OkWithoutAChangeIsTheSameAsCancel) {
  auto form = ShowNewForm();
  TStringGrid* grid = form->Grid;
  Load(grid);
  RunFont(form.get(), Cancel);
  TFont afterCancel;
  afterCancel.CopyFrom(grid->Font());
  GridSizes sizes = SizesOf(grid);
  RunFont(form.get(), PressOk);
  EXPECT_TRUE(grid->Font().SameAs(afterCancel));
  EXPECT_EQ(SizesOf(grid), sizes);
}

TEST(FontCommand, LargerSizeGrowsAndSmallerShrinksEveryRowAndColumnWithText) {
  auto form = ShowNewForm();
  TStringGrid* grid = form->Grid;
  Load(grid);
  RunFont(form.get(), Cancel);
  GridSizes base = SizesOf(grid);

  RunFont(form.get(), [](QWidget* w) {
    TypeSize(w, "20");
    PressOk(w);
  });
  EXPECT_EQ(grid->Font().Size(), 20);
  ExpectCanvasEqualsGridFont(grid);
  GridSizes large = SizesOf(grid);
  EXPECT_EQ(large, MeasureEveryCell(grid));
  for (int r = 0; r < grid->RowCount(); ++r) {
    if (RowHoldsText(grid, r)) {
      EXPECT_GT(large.rows[r], base.rows[r]) << "row " << r;
    }
  }
  for (int c = 0; c < grid->ColCount(); ++c) {
    if (ColHoldsText(grid, c)) {
      EXPECT_GT(large.cols[c], base.cols[c]) << "column " << c;
    } else {
      EXPECT_EQ(large.cols[c], 2) << "column " << c;
    }
  }

  RunFont(form.get(), [](QWidget* w) {
    ClickItem(Child<QListWidget>(w, "sizeList"), "9");
    EXPECT_EQ(Child<QLineEdit>(w, "sizeEdit")->text(), "9");
    PressOk(w);
  });
  EXPECT_EQ(grid->Font().Size(), 9);
  GridSizes small = SizesOf(grid);
  EXPECT_EQ(small, MeasureEveryCell(grid));
  for (int r = 0; r < grid->RowCount(); ++r) {
    if (RowHoldsText(grid, r)) {
      EXPECT_LT(small.rows[r], large.rows[r]) << "row " << r;
    }
  }
  for (int c = 0; c < grid->ColCount(); ++c) {
    if (ColHoldsText(grid, c)) {
      EXPECT_LT(small.cols[c], large.cols[c]) << "column " << c;
    }
  }
}

TEST(FontCommand, ColourOnlyKeepsTheSizes) {
  auto form = ShowNewForm();
  TStringGrid* grid = form->Grid;
  Load(grid);
  RunFont(form.get(), Cancel);
  GridSizes base = SizesOf(grid);
  TFont before;
  before.CopyFrom(grid->Font());

  RunFont(form.get(), [](QWidget* w) {
    QComboBox* colors = Child<QComboBox>(w, "colorBox");
    colors->setFocus();
    // From "Window Text" at the top: Black, then Maroon.
    QTest::keyClick(colors, Qt::Key_Down);
    QTest::keyClick(colors, Qt::Key_Down);
    EXPECT_EQ(colors->currentText(), "Maroon");
    PressOk(w);
  });
  EXPECT_EQ(grid->Font().Color(), clMaroon);
  before.SetColor(clMaroon);
  EXPECT_TRUE(grid->Font().SameAs(before));
  ExpectCanvasEqualsGridFont(grid);
  EXPECT_EQ(SizesOf(grid), base);
}

TEST(FontCommand, HalfPointSizeEndsOnTheNextWholeSize) {
  auto form = ShowNewForm();
  TStringGrid* grid = form->Grid;
  if (grid->Font().PixelsPerInch() != 96) GTEST_SKIP() << "the arithmetic below is at 96 ppi";
  RunFont(form.get(), [](QWidget* w) {
    TypeSize(w, "10.5");
    PressOk(w);
  });
  EXPECT_EQ(grid->Font().Height(), -15);
  EXPECT_EQ(grid->Font().Size(), 11);
  EXPECT_EQ(grid->Canvas().Font().Height(), -15);
  RunFont(form.get(), [](QWidget* w) {
    EXPECT_EQ(Child<QLineEdit>(w, "sizeEdit")->text(), "11");
    Cancel(w);
  });
  EXPECT_EQ(grid->Font().Height(), -15);
}

// On a screen of another setting (here 120 pixels per inch, as the window
// makes its grid's font on such a screen) the dialog, the grid and the canvas
// convert sizes alike: the canvas ends equal to the grid's font, and the
// refit fits the font the grid then paints in.
TEST(FontCommand, AnotherScreenSettingConvertsAlikeInEveryFont) {
  auto form = ShowNewForm();
  TStringGrid* grid = form->Grid;
  grid->Font().SetPixelsPerInch(120);
  Load(grid);
  RunFont(form.get(), Cancel);
  // -11 at 120 is 6.6 points: the copies end on 7 points, -12.
  EXPECT_EQ(grid->Font().Height(), -12);
  ExpectCanvasEqualsGridFont(grid);

  RunFont(form.get(), [](QWidget* w) {
    EXPECT_EQ(Child<QLineEdit>(w, "sizeEdit")->text(), "7");
    TypeSize(w, "10");
    PressOk(w);
  });
  EXPECT_EQ(grid->Font().Size(), 10);
  EXPECT_EQ(grid->Font().Height(), -17);
  ExpectCanvasEqualsGridFont(grid);
  const GridSizes refitted = SizesOf(grid);
  grid->viewport()->repaint();  // the canvas takes the font the grid paints in
  EXPECT_EQ(refitted, MeasureEveryCell(grid));
}

// A file read after the command is sized in the new font.
TEST(FontCommand, ALaterLoadMeasuresInTheNewFont) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath("later.txt");
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("xx\n\nx\n");
  }
  auto form = ShowNewForm();
  TStringGrid* grid = form->Grid;
  const TSize small = grid->Canvas().TextExtent("x");
  RunFont(form.get(), [](QWidget* w) {
    TypeSize(w, "20");
    PressOk(w);
  });
  const TSize large = grid->Canvas().TextExtent("x");
  ASSERT_GT(large.cx, small.cx);
  ASSERT_GT(large.cy, small.cy);

  RunWithModal([&] { form->ReadFile1Click(nullptr); },
               [&](QWidget* w) {
                 auto* dialog = qobject_cast<QFileDialog*>(w);
                 ASSERT_NE(dialog, nullptr) << w->metaObject()->className();
                 QLineEdit* name = TypeFileName(dialog, path.toStdString());
                 ASSERT_NE(name, nullptr);
                 QTest::keyClick(name, Qt::Key_Return);
               });
  ASSERT_EQ(grid->Cells(2, 1), "x");
  EXPECT_EQ(grid->ColWidths(1), large.cx + 2);
  EXPECT_EQ(grid->ColWidths(2), large.cx + 2);
  EXPECT_EQ(grid->RowHeights(1), large.cy + 2);
  EXPECT_EQ(grid->RowHeights(3), large.cy + 2);
}

TEST(FontCommand, FaceStyleAndEffectsReachTheGrid) {
  auto form = ShowNewForm();
  TStringGrid* grid = form->Grid;
  Load(grid);
  RunFont(form.get(), Cancel);
  const int monoWidth = grid->ColWidths(1);

  RunFont(form.get(), [](QWidget* w) {
    ClickItem(Child<QListWidget>(w, "faceList"), "Liberation Sans");
    EXPECT_EQ(Child<QLineEdit>(w, "faceEdit")->text(), "Liberation Sans");
    ClickItem(Child<QListWidget>(w, "styleList"), "Bold Italic");
    for (const char* name : {"underlineBox", "strikeOutBox"}) {
      QCheckBox* box = Child<QCheckBox>(w, name);
      box->setFocus();
      QTest::keyClick(box, Qt::Key_Space);
      EXPECT_TRUE(box->isChecked()) << name;
    }
    PressOk(w);
  });
  const TFont& f = grid->Font();
  EXPECT_EQ(f.Name(), "Liberation Sans");
  EXPECT_EQ(f.Style(), TFontStyles(fsBold | fsItalic | fsUnderline | fsStrikeOut));
  EXPECT_EQ(f.Charset(), ANSI_CHARSET);
  EXPECT_EQ(f.Height(), -11);
  EXPECT_EQ(f.Pitch(), TFontPitch::fpDefault);
  ExpectCanvasEqualsGridFont(grid);
  EXPECT_EQ(SizesOf(grid), MeasureEveryCell(grid));
  // Proportional now: the column of "WWW" is wider than that of "iii".
  EXPECT_GT(grid->ColWidths(1), grid->ColWidths(5));
  EXPECT_NE(grid->ColWidths(1), monoWidth);
}

// The name, when a screen family has it, with or without a foundry suffix.
QString FamilyNamed(const QString& name) {
  for (const QString& family : QFontDatabase::families())
    if (family == name || family.startsWith(name + " [")) return name;
  return {};
}

TEST(FontCommand, SemiboldAndObliqueStylesBecomeBoldAndItalic) {
  // URW Bookman has a light and a semibold ("Demi") face, URW Gothic an
  // oblique one; without those fonts there is nothing to choose.
  const QString bookman = FamilyNamed("URW Bookman"), gothic = FamilyNamed("URW Gothic");
  if (bookman.isEmpty() || gothic.isEmpty()) GTEST_SKIP() << "the URW fonts are not installed";
  struct Case {
    QString face;
    const char* style;
    TFontStyles expected;
  };
  auto form = ShowNewForm();
  for (const Case& k : {Case{bookman, "Demi", fsBold}, Case{bookman, "Light", 0},
                        Case{gothic, "Book Oblique", fsItalic}}) {
    RunFont(form.get(), [&k](QWidget* w) {
      ClickItem(Child<QListWidget>(w, "faceList"), k.face);
      ClickItem(Child<QListWidget>(w, "styleList"), k.style);
      PressOk(w);
    });
    EXPECT_EQ(form->Grid->Font().Name(), k.face.toStdString());
    EXPECT_EQ(form->Grid->Font().Style(), k.expected) << k.face.toStdString() << " " << k.style;
  }
}

// The style the chooser shows is the face the grid is drawn in: a family's
// condensed and extra-light faces, which the grid's font (bold or not, italic
// or not) cannot be drawn in, are not offered, and a typed face with the
// regular preset shows its regular style.
TEST(FontCommand, TheStyleShownIsTheFaceTheGridGets) {
  auto form = ShowNewForm();
  for (const char* family : {"DejaVu Sans", "DejaVu Serif"}) {
    SCOPED_TRACE(family);
    if (FamilyNamed(family).isEmpty()) GTEST_SKIP() << family << " is not installed";
    QStringList offered;
    QString shown;
    RunFont(form.get(), [&](QWidget* w) {
      QLineEdit* face = Child<QLineEdit>(w, "faceEdit");
      QTest::keyClick(face, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(face, family);
      QListWidget* styles = Child<QListWidget>(w, "styleList");
      for (int i = 0; i < styles->count(); ++i) offered << styles->item(i)->text();
      shown = Child<QLineEdit>(w, "styleEdit")->text();
      PressOk(w);
    });
    EXPECT_EQ(shown, "Book") << "offered: " << offered.join(", ").toStdString();
    for (const QString& style : offered) {
      EXPECT_FALSE(style.contains("Condensed")) << style.toStdString();
      EXPECT_FALSE(style.contains("ExtraLight")) << style.toStdString();
    }
    EXPECT_EQ(form->Grid->Font().Style(), 0u);
    // Each style offered, chosen, is the face the grid is then drawn in.
    for (const QString& style : offered) {
      RunFont(form.get(), [&](QWidget* w) {
        ClickItem(Child<QListWidget>(w, "styleList"), style);
        PressOk(w);
      });
      EXPECT_EQ(QFontInfo(ToQFont(form->Grid->Font())).styleName(), style);
    }
    // Back to regular for the next family.
    RunFont(form.get(), [&](QWidget* w) {
      ClickItem(Child<QListWidget>(w, "styleList"), "Book");
      PressOk(w);
    });
  }
}

TEST(FontCommand, ScriptBoxSetsTheCharset) {
  auto form = ShowNewForm();
  TStringGrid* grid = form->Grid;
  RunFont(form.get(), [](QWidget* w) {
    QComboBox* scripts = Child<QComboBox>(w, "scriptBox");
    int index = scripts->findText("Cyrillic");
    ASSERT_GE(index, 0);
    scripts->setFocus();
    while (scripts->currentIndex() < index) QTest::keyClick(scripts, Qt::Key_Down);
    PressOk(w);
  });
  EXPECT_EQ(grid->Font().Charset(), 204);
  EXPECT_EQ(grid->Font().Name(), "Courier New");
}

TEST(FontCommand, FaceListNamesEachFamilyOnceByTheNameFontconfigResolves) {
  // A family that several foundries offer is listed by Qt with a foundry
  // suffix ("C059 [urw]"): the first one here, if any.
  QString suffixed;
  for (const QString& family : QFontDatabase::families())
    if (family.endsWith(']') && family.contains(" [")) {
      suffixed = family;
      break;
    }
  const QString plain = suffixed.left(suffixed.lastIndexOf(" ["));
  auto form = ShowNewForm();
  RunFont(form.get(), [&](QWidget* w) {
    QListWidget* faces = Child<QListWidget>(w, "faceList");
    QStringList names;
    for (int i = 0; i < faces->count(); ++i) names << faces->item(i)->text();
    ASSERT_GT(names.size(), 1);
    EXPECT_EQ(faces->currentItem()->text(), "Courier New");
    for (int i = 0; i < names.size(); ++i) {
      EXPECT_FALSE(names[i].endsWith(']')) << names[i].toStdString();
      if (i > 0) {
        EXPECT_LT(names[i - 1].compare(names[i], Qt::CaseInsensitive), 0)
            << names[i - 1].toStdString() << " before " << names[i].toStdString();
      }
    }
    if (suffixed.isEmpty()) {
      Cancel(w);
      return;
    }
    ClickItem(faces, plain);
    PressOk(w);
  });
  if (suffixed.isEmpty()) GTEST_SKIP() << "no font family of several foundries is installed";
  EXPECT_EQ(form->Grid->Font().Name(), plain.toStdString());
  // Qt reports the family it drew with under its own name, foundry and all.
  const QString drawn = QFontInfo(ToQFont(form->Grid->Font())).family();
  EXPECT_TRUE(drawn == plain || drawn.startsWith(plain + " [")) << drawn.toStdString();
}

TEST(FontCommand, ScriptBoxOffersUtf8AndTheSingleByteScriptsAndTakesATypedName) {
  auto form = ShowNewForm();
  TStringGrid* grid = form->Grid;
  RunFont(form.get(), [](QWidget* w) {
    QComboBox* scripts = Child<QComboBox>(w, "scriptBox");
    QStringList names;
    for (int i = 0; i < scripts->count(); ++i) names << scripts->itemText(i);
    EXPECT_EQ(names, QStringList({"UTF-8", "Western", "Central European", "Cyrillic", "Greek",
                                  "Turkish", "Hebrew", "Arabic", "Baltic", "Vietnamese", "Thai"}));
    EXPECT_EQ(scripts->currentText(), "Western");
    // The name typed in the box selects its script (Alt+R, which goes to
    // the box, is tried on a real display: tests/e2e/font_test.sh).
    scripts->setFocus();
    QTest::keyClicks(scripts, "Greek");
    EXPECT_EQ(scripts->currentText(), "Greek");
    QTest::keyClick(scripts, Qt::Key_Return);
  });
  EXPECT_EQ(grid->Font().Charset(), GREEK_CHARSET);
  EXPECT_EQ(grid->Canvas().Font().Charset(), GREEK_CHARSET);
  EXPECT_EQ(grid->Canvas().DisplayText("\xE1\xE2\xE3"), QString::fromUtf8("\u03B1\u03B2\u03B3"));
}

// The UTF-8 script changes what the grid shows, never a size: bytes measure
// one by one as in Western, as after a change of colour only.
TEST(FontCommand, ChoosingUtf8KeepsEverySize) {
  auto form = ShowNewForm();
  TStringGrid* grid = form->Grid;
  grid->SetColCount(12);
  grid->SetRowCount(3);
  // e acute, CJK, Windows-1252 e acute, x
  grid->SetCellRun(1, 1, "\xC3\xA9\xE4\xB8\xAD\xE9x");
  // A proportional face: each byte has a width of its own.
  grid->Font().SetName("Liberation Sans");
  auto chooseScript = [&](const char* name) {
    RunFont(form.get(), [name](QWidget* w) {
      QComboBox* scripts = Child<QComboBox>(w, "scriptBox");
      scripts->setCurrentIndex(scripts->findText(name));
      PressOk(w);
    });
  };
  chooseScript("Western");
  ASSERT_EQ(grid->Font().Charset(), ANSI_CHARSET);
  const GridSizes western = SizesOf(grid);
  chooseScript("UTF-8");
  EXPECT_EQ(grid->Font().Charset(), UTF8_CHARSET);
  EXPECT_EQ(grid->Canvas().Font().Charset(), UTF8_CHARSET);
  EXPECT_EQ(SizesOf(grid), western);
}

// A screen reader hears the script the box shows, and the new one when it
// changes.
TEST(FontCommand, ScriptBoxSpeaksItsValue) {
  auto form = ShowNewForm();
  RunFont(form.get(), [](QWidget* w) {
    QComboBox* scripts = Child<QComboBox>(w, "scriptBox");
    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(scripts);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(QAccessible::Name), "Western");
    EXPECT_EQ(box->text(QAccessible::Value), "Western");
    scripts->setFocus();
    QTest::keyClick(scripts, Qt::Key_Up);
    EXPECT_EQ(box->text(QAccessible::Name), "UTF-8");
    EXPECT_EQ(box->text(QAccessible::Value), "UTF-8");
    Cancel(w);
  });
}

TEST(FontCommand, TypedFaceAndSizeMustNameAFaceAndASize) {
  auto form = ShowNewForm();
  RunFont(form.get(), [](QWidget* w) {
    QPushButton* ok = Child<QDialogButtonBox>(w, nullptr)->button(QDialogButtonBox::Ok);
    // The face box has the focus with its text selected: typing replaces it.
    QLineEdit* face = Child<QLineEdit>(w, "faceEdit");
    EXPECT_EQ(w->focusWidget(), face);
    EXPECT_EQ(face->selectedText(), "Courier New");
    QTest::keyClicks(face, "No Such Face");
    EXPECT_FALSE(ok->isEnabled());
    QTest::keyClick(face, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(face, "liberation sans");
    EXPECT_EQ(Child<QListWidget>(w, "faceList")->currentItem()->text(), "Liberation Sans");
    EXPECT_TRUE(ok->isEnabled());
    TypeSize(w, "abc");
    EXPECT_FALSE(ok->isEnabled());
    TypeSize(w, "0");
    EXPECT_FALSE(ok->isEnabled());
    TypeSize(w, "12");
    EXPECT_TRUE(ok->isEnabled());
    QTest::keyClick(w, Qt::Key_Return);
  });
  EXPECT_EQ(form->Grid->Font().Name(), "Liberation Sans");
  EXPECT_EQ(form->Grid->Font().Size(), 12);
}

TEST(FontCommand, EveryRunShowsANewDialogPresetFromTheGrid) {
  auto form = ShowNewForm();
  for (const char* size : {"12", "14", "16"}) {
    RunFont(form.get(), [size](QWidget* w) {
      TypeSize(w, size);
      PressOk(w);
    });
    EXPECT_EQ(form->FontDialog, nullptr);
  }
  EXPECT_EQ(form->Grid->Font().Size(), 16);
  RunFont(form.get(), [](QWidget* w) {
    EXPECT_EQ(Child<QLineEdit>(w, "sizeEdit")->text(), "16");
    Cancel(w);
  });
}

}  // namespace
