// What TStringGrid draws, read back from the pixels of its viewport: the
// selection colours, the focus frame, where a cell's text stands and how it
// is clipped, characters that need a fallback font, and the canvas font.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QRawFont>
#include <QTest>
#include <QVBoxLayout>
#include <string>
#include <vector>

#include "tests/ui/support/uitest.h"
#include "toolkit/core/text/codepage.h"
#include "toolkit/grid/tstringgrid.h"
#include "toolkit/shell/tmainmenu.h"
#include "toolkit/text/qtfont.h"

namespace {

class GridPaint : public ::testing::Test {
 protected:
  void SetUp() override {
    grid.Font().SetName("Courier New");
    grid.Font().SetHeight(-20);
    ASSERT_TRUE(ShowGridAlone(grid));
  }

  QImage Shot() {
    QCoreApplication::processEvents();
    return grid.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  }
  static QRgb Rgb(TColor c) { return ToQColor(c).rgb() | 0xFF000000u; }
  // Pixels of `rect` in `image` that differ from `background`.
  static int Ink(const QImage& image, const QRect& rect, QRgb background) {
    int n = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
      for (int x = rect.left(); x <= rect.right(); ++x)
        if ((image.pixel(x, y) | 0xFF000000u) != background) ++n;
    return n;
  }
  // The cell's text drawn the ordinary way: a QPainter writing the string
  // with its top-left corner 2 px right of and below the cell's corner
  // (the baseline one ascent of the grid's font lower), clipped to the cell.
  QImage Reference(const QSize& cell, const QString& text, TColor bg, TColor fg) {
    QImage image(cell, QImage::Format_RGB32);
    image.fill(ToQColor(bg));
    QPainter p(&image);
    const QFont font = ToQFont(grid.Font());
    p.setFont(font);
    p.setPen(ToQColor(fg));
    p.setClipRect(QRect(QPoint(0, 0), cell));
    p.drawText(QPointF(2, 2 + QFontMetrics(font).ascent()), text);
    return image;
  }
  static int Differences(const QImage& shot, const QRect& cell, const QImage& reference) {
    int n = 0;
    for (int y = 0; y < cell.height(); ++y)
      for (int x = 0; x < cell.width(); ++x)
        if ((shot.pixel(cell.x() + x, cell.y() + y) | 0xFF000000u) !=
            (reference.pixel(x, y) | 0xFF000000u))
          ++n;
    return n;
  }

  TStringGrid grid;
};

TEST_F(GridPaint, SelectionFocusedCurrentCellAndFocusFrame) {
  grid.SetCurrentCell(1, 1);
  QTest::keyClick(&grid, Qt::Key_Right, Qt::ShiftModifier);
  QTest::keyClick(&grid, Qt::Key_Down, Qt::ShiftModifier);  // selection (1,1)-(2,2), current (2,2)
  ASSERT_TRUE(grid.hasFocus());
  QImage shot = Shot();
  const QRgb window = Rgb(clWindow), highlight = Rgb(clHighlight);
  ASSERT_NE(window, highlight);
  for (auto [c, r] : {std::pair{1, 1}, {2, 1}, {1, 2}})
    EXPECT_EQ(shot.pixel(grid.CellRect(c, r).center()) | 0xFF000000u, highlight) << c << "," << r;
  // The current cell looks unselected, framed by a dotted rectangle.
  const QRect current = grid.CellRect(2, 2);
  EXPECT_EQ(shot.pixel(current.center()) | 0xFF000000u, window);
  const int frame = Ink(shot, QRect(current.left(), current.top(), current.width(), 1), window);
  EXPECT_GT(frame, 5);
  EXPECT_LT(frame, current.width());  // dotted, not solid
  EXPECT_EQ(shot.pixel(grid.CellRect(3, 3).center()) | 0xFF000000u, window);
  EXPECT_EQ(shot.pixel(grid.CellRect(0, 0).center()) | 0xFF000000u, window);

  // Without the focus the current cell shows as selected and has no frame.
  grid.clearFocus();
  shot = Shot();
  EXPECT_EQ(shot.pixel(current.center()) | 0xFF000000u, highlight);
  EXPECT_EQ(Ink(shot, QRect(current.left(), current.top(), current.width(), 1), highlight), 0);
}

// The frame inverts what lies beneath it, so it shows whatever the font's
// colour, a white font or one in the window's own colour included.
TEST_F(GridPaint, FocusFrameShowsWhateverTheFontColour) {
  grid.SetCells(1, 1, "W");
  grid.SetCurrentCell(1, 1);
  const QRgb window = Rgb(clWindow);
  for (TColor colour : {clWindowText, clWhite, clWindow, clBlack, clYellow, clSilver}) {
    SCOPED_TRACE(colour);
    grid.Font().SetColor(colour);
    const QImage shot = Shot();
    const QRect cell = grid.CellRect(1, 1);
    const QRect edges[] = {
        {cell.left(), cell.top(), cell.width(), 1},
        {cell.left(), cell.bottom(), cell.width(), 1},
        {cell.left(), cell.top() + 1, 1, cell.height() - 2},
        {cell.right(), cell.top() + 1, 1, cell.height() - 2},
    };
    for (const QRect& edge : edges) {
      const int length = edge.width() * edge.height();
      const int dots = Ink(shot, edge, window);
      EXPECT_GE(dots, length / 2 - 1) << edge.x() << "," << edge.y();
      EXPECT_LT(dots, length);  // dotted, not solid
    }
  }
}

TEST_F(GridPaint, NoGridLinesBetweenCells) {
  const QImage shot = Shot();
  const QRect area = grid.CellRect(0, 0).united(grid.CellRect(3, 3));
  // The focused current cell (0, 0) has its frame; everything else is plain.
  EXPECT_EQ(Ink(shot, area.adjusted(64, 24, 0, 0), Rgb(clWindow)), 0);
}

// Text starts 2 px right of and below the cell's corner, in the font's
// colour, or in the highlight text colour in a selected cell.
TEST_F(GridPaint, TextStandsTwoPixelsInFromTheCorner) {
  struct Case {
    const char* name;
    std::string text;
    bool selected;
  };
  const Case cases[] = {
      {"a letter", "W", false},          {"a selected letter", "H", true},
      {"a Latin-1 byte", "\xE9", false}, {"two bytes", "ab", false},
      {"a selected pair", "xy", true},
  };
  grid.SetColCount(5);
  grid.SetRowCount(5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    grid.SetCells(1, 1, c.text);
    if (c.selected) {
      grid.SetCurrentCell(1, 1);
      QTest::keyClick(&grid, Qt::Key_Right, Qt::ShiftModifier);
      ASSERT_EQ(grid.Selection(), (TGridRect{1, 1, 2, 1}));
    } else {
      grid.SetCurrentCell(3, 3);
    }
    const QRect cell = grid.CellRect(1, 1);
    const QImage shot = Shot();
    const QImage reference = Reference(cell.size(), grid.Canvas().DisplayText(c.text),
                                       c.selected ? clHighlight : clWindow,
                                       c.selected ? clHighlightText : grid.Font().Color());
    EXPECT_GT(Ink(reference, reference.rect(), Rgb(c.selected ? clHighlight : clWindow)), 10);
    EXPECT_EQ(Differences(shot, cell, reference), 0);
  }
}

// With more long cells in the store than cells in view, the visible ones
// are found another way; they must show all the same.
TEST_F(GridPaint, LongCellsAmongManyElsewhere) {
  grid.SetRowCount(2000);
  for (int r = 100; r < 2000; ++r) grid.SetCells(3, r, "far");
  grid.SetCells(1, 1, "ab");
  grid.SetCells(2, 1, "c");
  grid.SetCells(4, 2, "xyz");
  grid.SetCurrentCell(6, 6);
  const QImage shot = Shot();
  struct Case {
    int col, row;
  };
  for (const Case& c : {Case{1, 1}, Case{2, 1}, Case{4, 2}}) {
    SCOPED_TRACE(std::to_string(c.col) + "," + std::to_string(c.row));
    const QRect cell = grid.CellRect(c.col, c.row);
    EXPECT_EQ(
        Differences(shot, cell,
                    Reference(cell.size(), grid.Canvas().DisplayText(grid.Cells(c.col, c.row)),
                              clWindow, grid.Font().Color())),
        0);
  }
  EXPECT_EQ(Ink(shot, grid.CellRect(3, 1), Rgb(clWindow)), 0);
}

TEST_F(GridPaint, TextIsClippedToItsCell) {
  grid.Font().SetHeight(-40);
  grid.SetCells(1, 1, "W");
  grid.SetCells(3, 1, "WW");
  grid.SetCells(2, 3, "W");
  grid.SetColWidths(1, 12);  // narrower than the W
  grid.SetColWidths(3, 20);
  grid.SetRowHeights(3, 15);  // lower than the W
  grid.SetCurrentCell(5, 5);
  const QImage shot = Shot();
  const QRgb window = Rgb(clWindow);
  for (auto [c, r] : {std::pair{1, 1}, {3, 1}, {2, 3}}) {
    SCOPED_TRACE(std::to_string(c) + "," + std::to_string(r));
    const QRect cell = grid.CellRect(c, r);
    EXPECT_GT(Ink(shot, cell, window), 10);
    EXPECT_EQ(Differences(shot, cell,
                          Reference(cell.size(), grid.Canvas().DisplayText(grid.Cells(c, r)),
                                    clWindow, grid.Font().Color())),
              0);
  }
  // Nothing spills into the neighbours.
  EXPECT_EQ(Ink(shot, grid.CellRect(2, 1), window), 0);
  EXPECT_EQ(Ink(shot, grid.CellRect(4, 1), window), 0);
  EXPECT_EQ(Ink(shot, grid.CellRect(2, 4), window), 0);
}

// A byte whose character the font lacks is drawn through font fallback, as
// it is measured.
TEST_F(GridPaint, CharacterMissingFromTheFontStillShows) {
  const unsigned char byte = 0x81;  // undefined in Windows-1252: U+FFFD
  const QChar ch(DisplayChar(byte));
  const QRawFont raw = QRawFont::fromFont(ToQFont(grid.Font()));
  ASSERT_TRUE(raw.isValid());
  ASSERT_EQ(raw.glyphIndexesForString(QString(ch)).value(0), 0u)
      << "the test needs a character the grid's font has no glyph for";
  grid.SetCells(1, 1, std::string(1, char(byte)));
  grid.SetCurrentCell(4, 4);
  const QImage shot = Shot();
  const QRect cell = grid.CellRect(1, 1);
  EXPECT_GT(Ink(shot, cell, Rgb(clWindow)), 10);
  EXPECT_EQ(
      Differences(shot, cell, Reference(cell.size(), QString(ch), clWindow, grid.Font().Color())),
      0);
}

// A control byte is drawn as the character it is measured as: in a column
// as wide as its extent plus 2 its ink lies within the extent and fills most
// of it, alone or inside a longer cell.
TEST_F(GridPaint, ControlBytesAreDrawnAsWideAsTheyMeasure) {
  grid.Font().SetName("Liberation Sans");
  const std::string cells[] = {"\t", std::string(1, '\0'), "\x1B", "\x7F", "a\tb"};
  grid.SetCurrentCell(8, 8);
  Shot();  // the canvas takes the grid's font
  const TCanvas& canvas = grid.Canvas();
  for (int i = 0; i < int(std::size(cells)); ++i) {
    grid.SetCells(1 + i, 1, cells[i]);
    grid.SetColWidths(1 + i, canvas.TextWidth(cells[i]) + 2);
  }
  const QImage shot = Shot();
  const QRgb window = Rgb(clWindow);
  for (int i = 0; i < int(std::size(cells)); ++i) {
    SCOPED_TRACE(testing::PrintToString(cells[i]));
    const QRect cell = grid.CellRect(1 + i, 1);
    const int width = canvas.TextWidth(cells[i]);
    ASSERT_EQ(cell.width(), width + 2);
    EXPECT_EQ(Differences(shot, cell,
                          Reference(cell.size(), canvas.DisplayText(cells[i]), clWindow,
                                    grid.Font().Color())),
              0);
    int inked = 0;
    for (int x = 0; x < cell.width(); ++x) {
      const bool ink = Ink(shot, QRect(cell.x() + x, cell.y(), 1, cell.height()), window) > 0;
      if (!ink) continue;
      ++inked;
      EXPECT_GE(x, 2);
      EXPECT_LT(x, 2 + width);
    }
    EXPECT_GE(inked, width / 2);
  }
}

TEST_F(GridPaint, UnderlineAndStrikeOutShow) {
  grid.SetCells(1, 1, " ");  // a blank shows nothing but its lines
  grid.SetCells(2, 1, "x");
  grid.SetCurrentCell(4, 4);
  const QRgb window = Rgb(clWindow);
  const QRect blank = grid.CellRect(1, 1);
  EXPECT_EQ(Ink(Shot(), blank, window), 0);
  const int plain = Ink(Shot(), grid.CellRect(2, 1), window);
  for (TFontStyles style : {unsigned(fsUnderline), unsigned(fsStrikeOut)}) {
    SCOPED_TRACE(style);
    grid.Font().SetStyle(style);
    const QImage shot = Shot();
    const int lines = Ink(shot, blank, window);
    EXPECT_GT(lines, 5);
    // A line across the character's advance, one row or a few high.
    const int advance = QFontMetrics(ToQFont(grid.Font())).horizontalAdvance(' ');
    EXPECT_LE(lines, (advance + 1) * 4);
    EXPECT_GT(Ink(shot, grid.CellRect(2, 1), window), plain);
  }
}

TEST_F(GridPaint, CellsOfTheLastRowOfAMillion) {
  grid.SetRowCount(1000000);
  grid.SetColCount(100);
  grid.SetCellRun(0, 999999, std::string(100, 'M'));
  grid.SetCells(99, 999998, "MM");
  QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
  QTest::keyClick(&grid, Qt::Key_Left);  // the current cell moves off the checked ones
  const QImage shot = Shot();
  for (int c = grid.LeftCol(); c < 99; ++c)
    EXPECT_GT(Ink(shot, grid.CellRect(c, 999999), Rgb(clWindow)), 10) << c;
  EXPECT_GT(Ink(shot, grid.CellRect(99, 999998), Rgb(clWindow)), 10);
  EXPECT_EQ(Ink(shot, grid.CellRect(97, 999998), Rgb(clWindow)), 0);
}

TEST_F(GridPaint, StringsBeyondTheCountsShowAgainAfterGrowth) {
  grid.SetCells(5, 5, "Q");
  grid.SetCurrentCell(0, 0);
  grid.SetColCount(3);
  grid.SetRowCount(3);
  const QImage small = Shot();
  EXPECT_TRUE(grid.CellRect(5, 5).isEmpty());
  EXPECT_EQ(Ink(small, QRect(5 * 64, 5 * 24, 64, 24), Rgb(clWindow)), 0);
  grid.SetColCount(20);
  grid.SetRowCount(20);
  EXPECT_GT(Ink(Shot(), grid.CellRect(5, 5), Rgb(clWindow)), 10);
}

// Whether the pixels show the grid focused: its current cell, one of a
// two-cell selection, in the window colour with a dotted frame rather than
// highlighted.
bool PaintedFocused(TStringGrid& grid) {
  QCoreApplication::processEvents();
  const QImage shot = grid.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QRect cell = grid.CellRect(grid.Col(), grid.Row());
  const QRgb window = ToQColor(clWindow).rgb() | 0xFF000000u;
  int frame = 0;
  for (int x = cell.left(); x <= cell.right(); ++x)
    if ((shot.pixel(x, cell.top()) | 0xFF000000u) != window) ++frame;
  return (shot.pixel(cell.center()) | 0xFF000000u) == window && frame > cell.width() / 3;
}

QWidget* FocusWidget() {
  return QApplication::focusWidget();
}

// Alt, or a menu opened from the keyboard, moves Qt's focus to the menu bar;
// the grid still looks focused, and does again when the focus comes back.
TEST(GridFocusLook, KeptWhileItsWindowsMenuHasTheFocus) {
  auto form = ShowNewForm();
  TStringGrid* grid = form->Grid;
  ASSERT_TRUE(WaitUntil([&] { return grid->hasFocus(); }));
  QTest::keyClick(grid, Qt::Key_Right, Qt::ShiftModifier);
  ASSERT_EQ(grid->Selection(), (TGridRect{0, 0, 1, 0}));
  ASSERT_TRUE(PaintedFocused(*grid));
  QMenuBar* bar = form->menuBar();

  QTest::keyClick(grid, Qt::Key_Alt);
  ASSERT_TRUE(WaitUntil([&] { return FocusWidget() == bar; }));
  EXPECT_TRUE(PaintedFocused(*grid));
  QTest::keyClick(bar, Qt::Key_Escape);
  ASSERT_TRUE(WaitUntil([&] { return grid->hasFocus(); }));
  EXPECT_TRUE(PaintedFocused(*grid));

  QTest::keyClick(grid, Qt::Key_E, Qt::AltModifier);  // the Edit menu
  ASSERT_TRUE(WaitUntil([&] { return QApplication::activePopupWidget() != nullptr; }));
  EXPECT_EQ(FocusWidget(), bar);
  EXPECT_TRUE(PaintedFocused(*grid));
  QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
  ASSERT_TRUE(WaitUntil([&] { return QApplication::activePopupWidget() == nullptr; }));
  EXPECT_TRUE(PaintedFocused(*grid));
  QTest::keyClick(bar, Qt::Key_Escape);
  ASSERT_TRUE(WaitUntil([&] { return grid->hasFocus(); }));
  EXPECT_TRUE(PaintedFocused(*grid));

  // Opened with the mouse, the menu leaves Qt's focus in the grid.
  QAction* edit = form->CopySelection1->Action();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(edit).center());
  ASSERT_TRUE(WaitUntil([&] { return QApplication::activePopupWidget() != nullptr; }));
  EXPECT_TRUE(PaintedFocused(*grid));
  QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
  ASSERT_TRUE(WaitUntil([&] { return QApplication::activePopupWidget() == nullptr; }));
  EXPECT_TRUE(PaintedFocused(*grid));
}

// Only a focus the grid had is kept: the menu bar taking it from another
// control of the window, or another window's menu bar, leaves the grid
// unfocused.
TEST(GridFocusLook, NotKeptForFocusTheGridDidNotHave) {
  QMainWindow window;
  window.menuBar()->addMenu("&Edit")->addAction("&Copy");
  auto* central = new QWidget;
  auto* layout = new QVBoxLayout(central);
  auto* grid = new TStringGrid;
  auto* edit = new QLineEdit;
  layout->addWidget(grid);
  layout->addWidget(edit);
  window.setCentralWidget(central);
  window.resize(500, 400);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  grid->setFocus();
  QTest::keyClick(grid, Qt::Key_Right, Qt::ShiftModifier);
  ASSERT_TRUE(PaintedFocused(*grid));

  edit->setFocus();
  ASSERT_TRUE(WaitUntil([&] { return edit->hasFocus(); }));
  EXPECT_FALSE(PaintedFocused(*grid));
  QTest::keyClick(edit, Qt::Key_Alt);
  ASSERT_TRUE(WaitUntil([&] { return FocusWidget() == window.menuBar(); }));
  EXPECT_FALSE(PaintedFocused(*grid));
  QTest::keyClick(window.menuBar(), Qt::Key_Escape);
  ASSERT_TRUE(WaitUntil([&] { return edit->hasFocus(); }));

  // The grid focused, then another window's menu bar.
  grid->setFocus();
  ASSERT_TRUE(WaitUntil([&] { return grid->hasFocus(); }));
  QMainWindow other;
  other.menuBar()->addMenu("&File")->addAction("&Open");
  auto* otherEdit = new QLineEdit;
  other.setCentralWidget(otherEdit);
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  otherEdit->setFocus();
  ASSERT_TRUE(WaitUntil([&] { return otherEdit->hasFocus(); }));
  QTest::keyClick(otherEdit, Qt::Key_Alt);
  ASSERT_TRUE(WaitUntil([&] { return FocusWidget() == other.menuBar(); }));
  EXPECT_FALSE(PaintedFocused(*grid));
}

TEST(GridCanvas, CanvasFontIsTheDefaultUntilTheGridPaintsThenTheGridFont) {
  TStringGrid grid;
  grid.Font().SetName("Courier New");
  grid.Font().SetHeight(-13);
  grid.Font().SetStyle(fsBold);
  grid.Font().SetColor(clRed);
  EXPECT_TRUE(grid.Canvas().Font().SameAs(TFont()));
  grid.resize(300, 200);
  grid.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
  grid.viewport()->repaint();
  EXPECT_TRUE(grid.Canvas().Font().SameAs(grid.Font()));
  EXPECT_EQ(grid.Canvas().Font().Height(), -13);

  // A change of the grid's font alone reaches the canvas at the next paint.
  grid.Font().SetHeight(-30);
  EXPECT_EQ(grid.Canvas().Font().Height(), -13);
  grid.viewport()->repaint();
  EXPECT_EQ(grid.Canvas().Font().Height(), -30);
}

// Counts the paint events of the object it filters.
struct PaintCounter : QObject {
  int paints = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
};

TEST_F(GridPaint, RepaintsOnlyForVisibleChanges) {
  PaintCounter counter;
  int& paints = counter.paints;
  grid.SetRowCount(5000);
  Shot();
  grid.viewport()->installEventFilter(&counter);
  auto paintsAfter = [&](auto change) {
    QCoreApplication::processEvents();
    paints = 0;
    change();
    QTest::qWait(20);
    return paints;
  };
  EXPECT_EQ(paintsAfter([&] { grid.SetCells(1, 4000, "x"); }), 0);
  EXPECT_EQ(paintsAfter([&] { grid.SetRowHeights(4000, 40); }), 0);
  EXPECT_EQ(paintsAfter([&] { grid.SetColWidths(0, 64); }), 0);  // unchanged
  EXPECT_EQ(paintsAfter([&] { grid.SetRowCount(5000); }), 0);    // unchanged
  EXPECT_GE(paintsAfter([&] { grid.SetCells(1, 2, "x"); }), 1);
  EXPECT_GE(paintsAfter([&] { grid.SetRowHeights(3, 40); }), 1);
  // Many visible changes make one paint.
  EXPECT_EQ(paintsAfter([&] {
              for (int r = 0; r < 10; ++r) grid.SetCellRun(0, r, "abcdef");
              for (int c = 0; c < 10; ++c) grid.SetColWidths(c, 20 + c);
            }),
            1);
  grid.viewport()->removeEventFilter(&counter);
}

TEST_F(GridPaint, ALoadsContentRepaintsOnceWhenItIsTaken) {
  PaintCounter counter;
  int& paints = counter.paints;
  const QImage before = Shot();
  grid.viewport()->installEventFilter(&counter);
  QCoreApplication::processEvents();
  GridContent content;
  content.colCount = grid.ColCount();
  content.rowCount = grid.RowCount();
  content.cells.ReserveForAppend(5, 30);
  for (int r = 1; r <= 5; ++r) content.cells.SetRun(1, r, "abcdef");
  content.cells.ReserveForAppend(0, 0);
  content.colWidths.push_back({1, 7, 30});
  QTest::qWait(20);
  EXPECT_EQ(paints, 0) << "nothing shows before the content is taken";
  grid.TakeContent(content);
  QTest::qWait(20);
  EXPECT_EQ(paints, 1) << "one paint for the whole content";
  grid.viewport()->removeEventFilter(&counter);
  EXPECT_EQ(grid.Cells(3, 2), "c");
  EXPECT_NE(Shot(), before) << "the rows show";
}

}  // namespace

// The UTF-8 script: a cell of several bytes holds one character (as a UTF-8
// load lays a line out), drawn in its cell; a wide one once across its cell
// and the empty cell right of it, over a tint the two share; every one-byte
// cell draws exactly as in Western.
class GridPaintUtf8 : public GridPaint {
 protected:
  void SetUp() override {
    GridPaint::SetUp();
    grid.SetColCount(12);
    grid.SetRowCount(6);
    grid.SetCurrentCell(10, 5);
  }
  // The cells from (col, row) on, `count` of them, as one rectangle.
  QRect Cells(int col, int row, int count) {
    return grid.CellRect(col, row).united(grid.CellRect(col + count - 1, row));
  }
  // What a character of `count` cells should look like: the window colour,
  // the tint inset by a pixel left, right and at the top, and the character
  // written from the lead cell's text origin, all clipped to the cells;
  // `leadLeft` pixels of its lead cell lie left of the rectangle.
  QImage CharacterReference(const QSize& size, const QString& text, int leadLeft = 0) {
    QImage image(size, QImage::Format_RGB32);
    const QColor window = ToQColor(clWindow), ink = ToQColor(grid.Font().Color());
    image.fill(window);
    QPainter p(&image);
    const QColor tint((window.red() * 86 + ink.red() * 14) / 100,
                      (window.green() * 86 + ink.green() * 14) / 100,
                      (window.blue() * 86 + ink.blue() * 14) / 100);
    p.fillRect(
        QRect(leadLeft > 0 ? 0 : 1, 1, size.width() - (leadLeft > 0 ? 1 : 2), size.height() - 1),
        tint);
    const QFont font = ToQFont(grid.Font());
    p.setFont(font);
    p.setPen(ink);
    p.setClipRect(QRect(QPoint(0, 0), size));
    p.drawText(QPointF(2 - leadLeft, 2 + QFontMetrics(font).ascent()), text);
    return image;
  }
};

TEST_F(GridPaintUtf8, ACharacterFillsItsCellAndAWideOneTheNextToo) {
  struct Case {
    const char* name;
    std::string bytes;
    int cells;  // 2: a wide character, across the empty cell right of it
  };
  const Case cases[] = {
      {"two bytes, Latin", "\xC3\xA9", 1},           {"two bytes, Greek", "\xCE\xA9", 1},
      {"two bytes, Cyrillic", "\xD0\x96", 1},        {"three bytes, euro sign", "\xE2\x82\xAC", 1},
      {"four bytes, narrow", "\xF0\x9D\x90\x80", 1}, {"three bytes, CJK", "\xE4\xB8\xAD", 2},
  };
  grid.Font().SetCharset(UTF8_CHARSET);
  // Narrow columns, so that a wide character needs both its cells.
  for (int c = 0; c < 12; ++c) grid.SetColWidths(c, 12);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    grid.SetCells(1, 1, "a");
    grid.SetCells(2, 1, c.bytes);
    grid.SetCells(2 + c.cells, 1, "b");
    const QImage shot = Shot();
    const QRect cells = Cells(2, 1, c.cells);
    const QString text = QString::fromStdString(c.bytes);
    const QImage reference = c.cells == 2
                                 ? CharacterReference(cells.size(), text)
                                 : Reference(cells.size(), text, clWindow, grid.Font().Color());
    EXPECT_GT(Ink(reference, reference.rect(), Rgb(clWindow)), 10);
    EXPECT_EQ(Differences(shot, cells, reference), 0);
    // The ASCII neighbours draw as ever, untinted.
    for (int col : {1, 2 + c.cells}) {
      const QRect cell = grid.CellRect(col, 1);
      EXPECT_EQ(Differences(shot, cell,
                            Reference(cell.size(), QString::fromStdString(grid.Cells(col, 1)),
                                      clWindow, grid.Font().Color())),
                0)
          << col;
    }
    for (int col = 1; col <= 8; ++col) grid.SetCells(col, 1, "");
  }
}

// A cell a UTF-8 load filled with a character of several bytes shows, in a
// one-byte script, its bytes as that code page shows them, side by side in
// the cell.
TEST_F(GridPaintUtf8, ACharacterOfSeveralBytesShowsItsBytesInAOneByteScript) {
  grid.SetColWidthRange(0, 11, 40);
  grid.SetCells(2, 1, "\xC3\xA9");  // é
  for (int charset : {ANSI_CHARSET, GREEK_CHARSET}) {
    SCOPED_TRACE(charset);
    grid.Font().SetCharset(charset);
    grid.Canvas().Font().SetCharset(charset);
    const QImage shot = Shot();
    const QRect cell = grid.CellRect(2, 1);
    const QString shown = grid.Canvas().DisplayText("\xC3\xA9");  // "Ã©" in Western
    EXPECT_EQ(shown.size(), 2);
    EXPECT_EQ(Differences(shot, cell, Reference(cell.size(), shown, clWindow, grid.Font().Color())),
              0);
  }
}

// A wide character whose second cell holds a character of its own keeps to
// its first cell.
TEST_F(GridPaintUtf8, AWideCharacterKeepsToItsCellWhenTheNextIsFilled) {
  grid.Font().SetCharset(UTF8_CHARSET);
  for (int c = 0; c < 12; ++c) grid.SetColWidths(c, 12);
  grid.SetCells(2, 1, "\xE4\xB8\xAD");
  grid.SetCells(3, 1, "b");
  const QImage shot = Shot();
  const QRect lead = grid.CellRect(2, 1), next = grid.CellRect(3, 1);
  EXPECT_EQ(Differences(
                shot, lead,
                Reference(lead.size(), QString::fromUtf8("\u4E2D"), clWindow, grid.Font().Color())),
            0);
  EXPECT_EQ(Differences(shot, next, Reference(next.size(), "b", clWindow, grid.Font().Color())), 0);
}

// A wide character partly selected: its unselected cell has the window's
// tint, its selected one the highlight's, each inset only at the
// character's own ends.
TEST_F(GridPaintUtf8, APartlySelectedCharacterHasATintPerPiece) {
  grid.Font().SetCharset(UTF8_CHARSET);
  for (int c = 0; c < 12; ++c) grid.SetColWidths(c, 12);
  grid.SetCells(2, 1, "\xE4\xB8\xAD");  // columns 2 and 3
  grid.SetCurrentCell(3, 1);
  QTest::keyClick(&grid, Qt::Key_Right, Qt::ShiftModifier);
  QTest::keyClick(&grid, Qt::Key_Right, Qt::ShiftModifier);
  ASSERT_EQ(grid.Selection(), (TGridRect{3, 1, 5, 1}));
  const QImage shot = Shot();
  auto mix = [](TColor background, TColor ink) {
    const QColor b = ToQColor(background), i = ToQColor(ink);
    return qRgb((b.red() * 86 + i.red() * 14) / 100, (b.green() * 86 + i.green() * 14) / 100,
                (b.blue() * 86 + i.blue() * 14) / 100);
  };
  const QRgb tint[2] = {mix(clWindow, grid.Font().Color()), mix(clHighlight, clHighlightText)};
  // The bottom pixel row of the cells, below the character's ink.
  const QRect cells = Cells(2, 1, 2);
  const int y = cells.bottom();
  for (int x = cells.left(); x <= cells.right(); ++x) {
    const int col = x < grid.CellRect(3, 1).left() ? 2 : 3;
    const bool end = x == cells.left() || x == cells.right();
    const QRgb want =
        end ? (col == 2 ? Rgb(clWindow) : Rgb(clHighlight)) : (col == 2 ? tint[0] : tint[1]);
    EXPECT_EQ(shot.pixel(x, y) | 0xFF000000u, want | 0xFF000000u) << "x " << x;
  }
}

// A character that shows nothing by itself shows a placeholder, so that
// nothing of the file is hidden: a byte-order mark and a zero-width space the
// light shade, a lone combining mark on a dotted circle; a base with its mark
// draws as the two together.
TEST_F(GridPaintUtf8, ZeroWidthCharactersShowAPlaceholder) {
  grid.Font().SetCharset(UTF8_CHARSET);
  grid.Canvas().Font().SetCharset(UTF8_CHARSET);
  grid.SetColWidthRange(0, 11, 24);
  struct Case {
    const char* name;
    std::string bytes;
    QString shown;
  };
  const Case cases[] = {
      {"byte-order mark", "\xEF\xBB\xBF", QString(grid.Canvas().Placeholder())},
      {"zero-width space", "\xE2\x80\x8B", QString(grid.Canvas().Placeholder())},
      {"lone combining acute", "\xCC\x81", QString::fromUtf8("\xE2\x97\x8C\xCC\x81")},
      {"e with a combining acute", "e\xCC\x81", QString::fromUtf8("e\xCC\x81")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    grid.SetCells(2, 1, c.bytes);
    const QImage shot = Shot();
    const QRect cell = grid.CellRect(2, 1);
    EXPECT_GT(Ink(shot, cell, Rgb(clWindow)), 5);
    EXPECT_EQ(
        Differences(shot, cell, Reference(cell.size(), c.shown, clWindow, grid.Font().Color())), 0);
  }
}

TEST_F(GridPaintUtf8, ALeadScrolledOffTheLeftStillShowsItsVisiblePart) {
  grid.Font().SetCharset(UTF8_CHARSET);
  grid.SetColCount(200);
  grid.SetColWidthRange(0, 199, 12);
  grid.SetCells(1, 1, "\xE4\xB8\xAD");  // two cells: columns 1 and 2
  grid.SetLeftCol(2);
  ASSERT_EQ(grid.LeftCol(), 2);
  const QImage shot = Shot();
  const QRect visible = Cells(2, 1, 1);
  EXPECT_GT(Ink(shot, visible, Rgb(clWindow)), 10);
  EXPECT_EQ(Differences(shot, visible,
                        CharacterReference(visible.size(), QString::fromUtf8("\u4E2D"), 12)),
            0);
}

// Bytes that form no character, in the file of another code page or among
// UTF-8, draw pixel for pixel as in Western.
TEST_F(GridPaintUtf8, BytesOfNoCharacterDrawAsInWestern) {
  struct Case {
    const char* name;
    std::vector<std::string> cells;  // from column 1 on; "" is an empty cell
  };
  const Case cases[] = {
      {"a Windows-1252 word", {"c", "a", "f", "\xE9", "s"}},
      {"a stray continuation byte", {"\x80", "x"}},
      {"an overlong form", {"\xC0", "\xAF"}},
      {"an encoded surrogate", {"\xED", "\xA0", "\x80"}},
      {"above U+10FFFF", {"\xF4", "\x90", "\x80", "\x80"}},
      {"a truncated sequence", {"\xE2", "\x82", "z"}},
      {"broken by an empty cell", {"\xC3", "", "\xA9"}},
  };
  grid.SetColWidthRange(0, 11, 24);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int col = 1; col <= 8; ++col) grid.SetCells(col, 2, "");
    for (std::size_t k = 0; k < c.cells.size(); ++k) grid.SetCells(1 + int(k), 2, c.cells[k]);
    const QRect row = Cells(0, 2, 9);
    grid.Font().SetCharset(ANSI_CHARSET);
    const QImage western = Shot().copy(row);
    grid.Font().SetCharset(UTF8_CHARSET);
    const QImage utf8 = Shot().copy(row);
    EXPECT_GT(Ink(western, western.rect(), Rgb(clWindow)), 10);
    EXPECT_EQ(Differences(utf8, utf8.rect(), western), 0);
  }
}
