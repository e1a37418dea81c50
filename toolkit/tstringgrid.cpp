#include "toolkit/tstringgrid.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRawFont>
#include <QResizeEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "toolkit/core/codepage.h"
#include "toolkit/core/exception.h"
#include "toolkit/qtfont.h"

namespace {

const char* const kTooLarge = "Grid too large for operation";
const char* const kOutOfRange = "Grid index out of range";

// A size as the layout uses it: a negative size takes no room.
int Room(const SizeArray& sizes, int index) {
  return std::max(0, sizes.Get(index));
}

// The largest first index that still leaves the last index wholly in view
// (the last index itself when that one alone is larger than the room).
// Walks back from the end over the cells that fit, never over all of them.
int MaxFirst(const SizeArray& sizes, int room) {
  int i = sizes.Count() - 1;
  std::int64_t sum = 0;
  while (i >= 0) {
    const int size = Room(sizes, i);
    if (sum + size > room) break;
    sum += size;
    --i;
  }
  return std::min(i + 1, sizes.Count() - 1);
}

// The first index that shows `index` wholly, keeping `first` when it does
// already.
int FirstToShow(const SizeArray& sizes, int index, int first, int lastFull, int room) {
  if (index < first) return index;
  if (index <= lastFull) return first;
  std::int64_t sum = Room(sizes, index);
  int j = index;
  while (j > 0 && sum + Room(sizes, j - 1) <= room) {
    sum += Room(sizes, j - 1);
    --j;
  }
  return j;
}

// The index under pixel p of an axis: -1 before the cells, -2 past the
// visible ones.
int IndexAt(const SizeArray& sizes, int first, int lastVisible, int p) {
  if (p < 0) return -1;
  std::int64_t x = 0;
  for (int i = first; i <= lastVisible; ++i) {
    x += Room(sizes, i);
    if (p < x) return i;
  }
  return -2;
}

// The index a drag points at on one axis: the cell under the pointer, or,
// with the pointer before or past the visible cells, the nearest whole cell
// that way (the anchor stays where it is when it already lies beyond it;
// the drag timer moves it on from there).
int DragTarget(const SizeArray& sizes, int first, int lastVisible, int lastFull, int p,
               int anchor) {
  const int i = IndexAt(sizes, first, lastVisible, p);
  if (i >= 0) return i;
  if (i == -1) return std::min(anchor, first);
  return std::max(anchor, std::max(lastFull, first));
}

std::int64_t Clamp64(std::int64_t v, std::int64_t lo, std::int64_t hi) {
  return std::min(std::max(v, lo), hi);
}

}  // namespace

// What painting keeps between paints: the glyphs of the 256 byte characters
// in the current font, their ink boxes for the clipping test, and buffers
// reused from paint to paint.
struct TStringGrid::PaintCache {
  bool built = false;
  QFont font;
  int codePage = 0;
  QRawFont raw;
  int ascent = 0;
  quint32 glyph[256] = {};
  int advance[256] = {};
  // Ink box of each glyph with the text drawn at (2, 2) of a cell.
  int inkLeft[256] = {}, inkRight[256] = {}, inkTop[256] = {}, inkBottom[256] = {};
  int inkTopMin = 0, inkBottomMax = 0;
  bool underline = false, strikeOut = false;
  qreal underlineY = 0, strikeOutY = 0, lineWidth = 1;

  std::vector<int> colX, colW, rowY, rowH;
  std::vector<quint32> glyphs[2];
  std::vector<QPointF> positions[2];
  std::vector<char> covered;
  struct Slow {
    int i, j;  // visible column and row index
    bool selected;
    unsigned char b;  // the byte, when not a long cell
    bool isLong;
  };
  std::vector<Slow> slow;
  struct Line {
    int i, j, advance;
    bool selected;
  };
  std::vector<Line> lines;

  void Build(const QFont& f, const TCanvas& canvas) {
    font = f;
    codePage = canvas.CodePage();
    built = true;
    raw = QRawFont::fromFont(f);
    QFontMetrics fm(f);
    ascent = fm.ascent();
    underline = f.underline();
    strikeOut = f.strikeOut();
    lineWidth = std::max(1, fm.lineWidth());
    underlineY = fm.underlinePos();
    strikeOutY = -fm.strikeOutPos();
    inkTopMin = 0;
    inkBottomMax = 0;
    for (int b = 0; b < 256; ++b) {
      const QChar ch(canvas.DisplayChar(static_cast<unsigned char>(b)));
      advance[b] = fm.horizontalAdvance(QString(ch));
      quint32 index = 0;
      int count = 1;
      if (raw.isValid() && !raw.glyphIndexesForChars(&ch, 1, &index, &count)) index = 0;
      glyph[b] = count == 1 ? index : 0;
      QRectF box = glyph[b] ? raw.boundingRect(glyph[b]) : QRectF();
      if (box.isEmpty()) {
        inkLeft[b] = inkRight[b] = 2;
        inkTop[b] = inkBottom[b] = 2;
      } else {
        inkLeft[b] = 2 + int(std::floor(box.left()));
        inkRight[b] = 2 + int(std::ceil(box.right()));
        inkTop[b] = 2 + ascent + int(std::floor(box.top()));
        inkBottom[b] = 2 + ascent + int(std::ceil(box.bottom()));
      }
      if (glyph[b]) {
        inkTopMin = std::min(inkTopMin, inkTop[b]);
        inkBottomMax = std::max(inkBottomMax, inkBottom[b]);
      }
    }
  }
};

TStringGrid::TStringGrid(QWidget* parent)
    : QAbstractScrollArea(parent),
      colWidths_(DefaultColWidth, 20),
      rowHeights_(DefaultRowHeight, 20),
      paint_(std::make_unique<PaintCache>()) {
  setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  setFocusPolicy(Qt::StrongFocus);
  // A cursor of its own: the window's busy cursor during a load does not
  // reach the pointer over the grid.
  setCursor(Qt::ArrowCursor);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  horizontalScrollBar()->setTracking(true);
  verticalScrollBar()->setTracking(true);
  horizontalScrollBar()->setSingleStep(1);
  verticalScrollBar()->setSingleStep(1);
  dragTimer_.setInterval(DragStepMs);
  connect(&dragTimer_, &QTimer::timeout, this, [this] { DragStep(); });
  font_.OnChange = [this] { MarkRepaint(); };
}

TStringGrid::~TStringGrid() = default;

// ---- change notes -------------------------------------------------------

void TStringGrid::ScheduleFlush() {
  if (flushScheduled_) return;
  flushScheduled_ = true;
  QMetaObject::invokeMethod(
      this, [this] { Flush(); }, Qt::QueuedConnection);
}

void TStringGrid::MarkLayoutDirty() {
  layoutDirty_ = true;
  ScheduleFlush();
}

void TStringGrid::MarkRepaint() {
  repaintPending_ = true;
  ScheduleFlush();
}

void TStringGrid::Flush() {
  flushScheduled_ = false;
  EnsureLayout();
  if (repaintPending_) {
    repaintPending_ = false;
    viewport()->update();
  }
}

// Whether a change of the cell can be seen, judged by the last layout. A
// change of sizes marks a repaint itself, so a stale layout misses nothing.
bool TStringGrid::CellShows(int col, int row) const {
  return col >= cols_.first && col <= cols_.lastVisible && row >= rows_.first &&
         row <= rows_.lastVisible;
}

bool TStringGrid::RunShows(int col0, int col1, int row0, int row1) const {
  return col1 >= cols_.first && col0 <= cols_.lastVisible && row1 >= rows_.first &&
         row0 <= rows_.lastVisible;
}

// ---- counts, cells and sizes --------------------------------------------

int TStringGrid::ColCount() const {
  return colWidths_.Count();
}
int TStringGrid::RowCount() const {
  return rowHeights_.Count();
}

void TStringGrid::SetColCount(int count) {
  if (count < 1 || count > MaxCount) throw EInvalidGridOperation(kTooLarge);
  if (count == ColCount()) return;
  colWidths_.SetCount(count);
  col_ = std::min(col_, count - 1);
  anchorCol_ = col_;
  anchorRow_ = row_;
  MarkLayoutDirty();
  MarkRepaint();
}

void TStringGrid::SetRowCount(int count) {
  if (count < 1 || count > MaxCount) throw EInvalidGridOperation(kTooLarge);
  if (count == RowCount()) return;
  rowHeights_.SetCount(count);
  row_ = std::min(row_, count - 1);
  anchorCol_ = col_;
  anchorRow_ = row_;
  MarkLayoutDirty();
  MarkRepaint();
}

std::string TStringGrid::Cells(int col, int row) const {
  return cells_.Get(col, row);
}

void TStringGrid::SetCells(int col, int row, std::string_view s) {
  cells_.Set(col, row, s);
  if (CellShows(col, row)) MarkRepaint();
}

void TStringGrid::SetCellRun(int col, int row, std::string_view bytes) {
  if (bytes.empty()) return;
  cells_.SetRun(col, row, bytes);
  const int last = int(std::min<std::int64_t>(std::int64_t(col) + std::int64_t(bytes.size()) - 1,
                                              CellStore::MaxIndex));
  if (RunShows(col, last, row, row)) MarkRepaint();
}

void TStringGrid::ClearCells(int col0, int row0, int col1, int row1) {
  cells_.ClearRect(col0, row0, col1, row1);
  if (RunShows(std::min(col0, col1), std::max(col0, col1), std::min(row0, row1),
               std::max(row0, row1)))
    MarkRepaint();
}

int TStringGrid::ColWidths(int col) const {
  if (col < 0 || col >= ColCount()) return DefaultColWidth;
  return colWidths_.Get(col);
}

void TStringGrid::SetColWidths(int col, int width) {
  if (col < 0 || col >= ColCount()) throw EInvalidGridOperation(kOutOfRange);
  if (!colWidths_.Set(col, width)) return;
  MarkLayoutDirty();
  if (col >= cols_.first && col <= cols_.lastVisible) MarkRepaint();
}

int TStringGrid::RowHeights(int row) const {
  if (row < 0 || row >= RowCount()) return DefaultRowHeight;
  return rowHeights_.Get(row);
}

void TStringGrid::SetRowHeights(int row, int height) {
  if (row < 0 || row >= RowCount()) throw EInvalidGridOperation(kOutOfRange);
  if (!rowHeights_.Set(row, height)) return;
  MarkLayoutDirty();
  if (row >= rows_.first && row <= rows_.lastVisible) MarkRepaint();
}

void TStringGrid::SetColWidthRange(int from, int to, int width) {
  if (from < 0 || to > ColCount() || from > to) throw EInvalidGridOperation(kOutOfRange);
  if (!colWidths_.Fill(from, to, width)) return;
  MarkLayoutDirty();
  if (to - 1 >= cols_.first && from <= cols_.lastVisible) MarkRepaint();
}

void TStringGrid::SetRowHeightRange(int from, int to, int height) {
  if (from < 0 || to > RowCount() || from > to) throw EInvalidGridOperation(kOutOfRange);
  if (!rowHeights_.Fill(from, to, height)) return;
  MarkLayoutDirty();
  if (to - 1 >= rows_.first && from <= rows_.lastVisible) MarkRepaint();
}

// ---- current cell and selection -----------------------------------------

void TStringGrid::CheckCell(int col, int row) const {
  if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount())
    throw EInvalidGridOperation(kOutOfRange);
}

void TStringGrid::SetCol(int col) {
  SetCurrentCell(col, row_);
}
void TStringGrid::SetRow(int row) {
  SetCurrentCell(col_, row);
}

void TStringGrid::SetCurrentCell(int col, int row) {
  CheckCell(col, row);
  MoveCurrent(col, row, false);
}

TGridRect TStringGrid::Selection() const {
  return {std::min(col_, anchorCol_), std::min(row_, anchorRow_), std::max(col_, anchorCol_),
          std::max(row_, anchorRow_)};
}

void TStringGrid::MoveCurrent(int col, int row, bool keepAnchor) {
  col = std::clamp(col, 0, ColCount() - 1);
  row = std::clamp(row, 0, RowCount() - 1);
  col_ = col;
  row_ = row;
  if (!keepAnchor) {
    anchorCol_ = col;
    anchorRow_ = row;
  }
  MakeVisible(col, row);
  viewport()->update();
}

void TStringGrid::MoveAnchor(int col, int row) {
  anchorCol_ = std::clamp(col, 0, ColCount() - 1);
  anchorRow_ = std::clamp(row, 0, RowCount() - 1);
  MakeVisible(anchorCol_, anchorRow_);
  viewport()->update();
}

// ---- layout and scrolling -----------------------------------------------

void TStringGrid::EnsureLayout() const {
  if (inLayout_) return;
  inLayout_ = true;
  // A scroll bar change inside may mark the layout dirty again; a few passes
  // settle it, as every pass starts from the same outer size.
  for (int pass = 0; pass < 3 && layoutDirty_; ++pass) {
    layoutDirty_ = false;
    // Room with no bars; each bar shows only while its cells do not all
    // fit, and a bar shown takes room from the other axis.
    const QSize full = maximumViewportSize();
    const int vbarWidth = verticalScrollBar()->sizeHint().width();
    const int hbarHeight = horizontalScrollBar()->sizeHint().height();
    bool needH = false, needV = false;
    for (int step = 0; step < 4; ++step) {
      cols_.room = std::max(0, full.width() - (needV ? vbarWidth : 0));
      rows_.room = std::max(0, full.height() - (needH ? hbarHeight : 0));
      cols_.maxFirst = MaxFirst(colWidths_, cols_.room);
      rows_.maxFirst = MaxFirst(rowHeights_, rows_.room);
      const bool h = cols_.maxFirst > 0, v = rows_.maxFirst > 0;
      if (h == needH && v == needV) break;
      needH = h;
      needV = v;
    }
    cols_.first = std::clamp(cols_.first, 0, cols_.maxFirst);
    rows_.first = std::clamp(rows_.first, 0, rows_.maxFirst);
    ComputeVisible();
    SyncScrollBars();
  }
  inLayout_ = false;
}

void TStringGrid::ComputeVisible() const {
  auto walk = [](const SizeArray& sizes, AxisView& a) {
    std::int64_t x = 0;
    int i = a.first;
    a.lastFull = a.first - 1;
    a.fullEnd = 0;
    while (i < sizes.Count() && x < a.room) {
      x += Room(sizes, i);
      if (x <= a.room) {
        a.lastFull = i;
        a.fullEnd = int(x);
      }
      ++i;
    }
    a.lastVisible = i - 1;
  };
  walk(colWidths_, cols_);
  walk(rowHeights_, rows_);
}

void TStringGrid::SyncScrollBars() const {
  syncingBars_ = true;
  auto sync = [](QScrollBar* bar, const AxisView& a) {
    bar->setRange(0, a.maxFirst);
    bar->setPageStep(std::max(1, a.lastFull - a.first + 1));
    bar->setValue(a.first);
  };
  sync(horizontalScrollBar(), cols_);
  sync(verticalScrollBar(), rows_);
  syncingBars_ = false;
}

void TStringGrid::ScrollTo(int leftCol, int topRow) {
  EnsureLayout();
  leftCol = std::clamp(leftCol, 0, cols_.maxFirst);
  topRow = std::clamp(topRow, 0, rows_.maxFirst);
  if (leftCol == cols_.first && topRow == rows_.first) return;
  cols_.first = leftCol;
  rows_.first = topRow;
  ComputeVisible();
  SyncScrollBars();
  viewport()->update();
}

void TStringGrid::MakeVisible(int col, int row) {
  EnsureLayout();
  ScrollTo(FirstToShow(colWidths_, col, cols_.first, cols_.lastFull, cols_.room),
           FirstToShow(rowHeights_, row, rows_.first, rows_.lastFull, rows_.room));
}

void TStringGrid::scrollContentsBy(int, int) {
  if (syncingBars_) return;
  // The user moved a bar: its value is the first visible column or row.
  cols_.first = horizontalScrollBar()->value();
  rows_.first = verticalScrollBar()->value();
  if (layoutDirty_) {
    EnsureLayout();
  } else {
    cols_.first = std::clamp(cols_.first, 0, cols_.maxFirst);
    rows_.first = std::clamp(rows_.first, 0, rows_.maxFirst);
    ComputeVisible();
  }
  viewport()->update();
}

void TStringGrid::resizeEvent(QResizeEvent*) {
  layoutDirty_ = true;
  EnsureLayout();
  viewport()->update();
}

int TStringGrid::LeftCol() const {
  EnsureLayout();
  return cols_.first;
}

int TStringGrid::TopRow() const {
  EnsureLayout();
  return rows_.first;
}

void TStringGrid::SetLeftCol(int col) {
  EnsureLayout();
  ScrollTo(col, rows_.first);
}

void TStringGrid::SetTopRow(int row) {
  EnsureLayout();
  ScrollTo(cols_.first, row);
}

int TStringGrid::VisibleColCount() const {
  EnsureLayout();
  return std::max(1, cols_.lastFull - cols_.first + 1);
}

int TStringGrid::VisibleRowCount() const {
  EnsureLayout();
  return std::max(1, rows_.lastFull - rows_.first + 1);
}

QRect TStringGrid::CellRect(int col, int row) const {
  EnsureLayout();
  if (col < cols_.first || col > cols_.lastVisible || row < rows_.first || row > rows_.lastVisible)
    return QRect();
  std::int64_t x = 0, y = 0;
  for (int c = cols_.first; c < col; ++c) x += Room(colWidths_, c);
  for (int r = rows_.first; r < row; ++r) y += Room(rowHeights_, r);
  // Cut to the viewport, which also keeps huge sizes from overflowing.
  const std::int64_t w = Clamp64(Room(colWidths_, col), 0, cols_.room - x);
  const std::int64_t h = Clamp64(Room(rowHeights_, row), 0, rows_.room - y);
  if (w <= 0 || h <= 0) return QRect();
  return QRect(int(x), int(y), int(w), int(h));
}

// ---- mouse, wheel and keys ----------------------------------------------

void TStringGrid::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  EnsureLayout();
  setFocus(Qt::MouseFocusReason);
  const QPoint p = event->position().toPoint();
  const int col = IndexAt(colWidths_, cols_.first, cols_.lastVisible, p.x());
  const int row = IndexAt(rowHeights_, rows_.first, rows_.lastVisible, p.y());
  if (col < 0 || row < 0) return;  // not on a cell
  if (event->modifiers() & Qt::ShiftModifier)
    MoveAnchor(col, row);
  else
    MoveCurrent(col, row, false);
  dragging_ = true;
  dragPos_ = p;
  dragTimer_.start();
}

void TStringGrid::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_) return;
  if (!(event->buttons() & Qt::LeftButton)) {
    CancelMode();
    return;
  }
  EnsureLayout();
  dragPos_ = event->position().toPoint();
  MoveAnchor(DragTarget(colWidths_, cols_.first, cols_.lastVisible, cols_.lastFull, dragPos_.x(),
                        anchorCol_),
             DragTarget(rowHeights_, rows_.first, rows_.lastVisible, rows_.lastFull, dragPos_.y(),
                        anchorRow_));
}

void TStringGrid::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) CancelMode();
}

// While the pointer lies beyond the whole cells, the anchor moves one cell
// that way per tick and the view follows it.
void TStringGrid::DragStep() {
  if (!dragging_) {
    dragTimer_.stop();
    return;
  }
  EnsureLayout();
  int col = anchorCol_, row = anchorRow_;
  if (dragPos_.x() < 0)
    --col;
  else if (dragPos_.x() >= cols_.fullEnd)
    ++col;
  if (dragPos_.y() < 0)
    --row;
  else if (dragPos_.y() >= rows_.fullEnd)
    ++row;
  col = std::clamp(col, 0, ColCount() - 1);
  row = std::clamp(row, 0, RowCount() - 1);
  if (col != anchorCol_ || row != anchorRow_) MoveAnchor(col, row);
}

void TStringGrid::CancelMode() {
  dragging_ = false;
  dragTimer_.stop();
  if (QWidget::mouseGrabber() == viewport()) viewport()->releaseMouse();
  if (QWidget::mouseGrabber() == this) releaseMouse();
}

void TStringGrid::wheelEvent(QWheelEvent* event) {
  const int dy = event->angleDelta().y();
  if (dy == 0) {
    QAbstractScrollArea::wheelEvent(event);
    return;
  }
  // One row per notch (120); finer wheels add up to notches.
  if ((wheelDelta_ > 0 && dy < 0) || (wheelDelta_ < 0 && dy > 0)) wheelDelta_ = 0;
  wheelDelta_ += dy;
  const int steps = wheelDelta_ / 120;
  wheelDelta_ -= steps * 120;
  if (steps != 0) {
    EnsureLayout();
    MoveCurrent(col_, int(Clamp64(std::int64_t(row_) - steps, 0, RowCount() - 1)), false);
  }
  event->accept();
}

void TStringGrid::keyPressEvent(QKeyEvent* event) {
  const Qt::KeyboardModifiers mods = event->modifiers();
  if (mods & (Qt::AltModifier | Qt::MetaModifier)) {
    event->ignore();
    return;
  }
  const bool shift = mods & Qt::ShiftModifier;
  const bool ctrl = mods & Qt::ControlModifier;
  EnsureLayout();
  const int lastCol = ColCount() - 1, lastRow = RowCount() - 1;
  const int pageCols = std::max(1, cols_.lastFull - cols_.first + 1);
  const int pageRows = std::max(1, rows_.lastFull - rows_.first + 1);
  std::int64_t col = col_, row = row_;
  switch (event->key()) {
    case Qt::Key_Up:
      if (ctrl) {
        ScrollTo(cols_.first, rows_.first - 1);
        event->accept();
        return;
      }
      --row;
      break;
    case Qt::Key_Down:
      if (ctrl) {
        ScrollTo(cols_.first, rows_.first + 1);
        event->accept();
        return;
      }
      ++row;
      break;
    case Qt::Key_Left:
      if (ctrl) {
        col -= pageCols;
        ScrollTo(cols_.first - pageCols, rows_.first);
      } else {
        --col;
      }
      break;
    case Qt::Key_Right:
      if (ctrl) {
        col += pageCols;
        ScrollTo(int(Clamp64(std::int64_t(cols_.first) + pageCols, 0, lastCol)), rows_.first);
      } else {
        ++col;
      }
      break;
    case Qt::Key_PageUp:
      if (ctrl) {
        row = rows_.first;
      } else {
        row -= pageRows;
        ScrollTo(cols_.first, rows_.first - pageRows);
      }
      break;
    case Qt::Key_PageDown:
      if (ctrl) {
        row = std::max(rows_.first, rows_.lastFull);
      } else {
        row += pageRows;
        ScrollTo(cols_.first, int(Clamp64(std::int64_t(rows_.first) + pageRows, 0, lastRow)));
      }
      break;
    case Qt::Key_Home:
      col = 0;
      if (ctrl) row = 0;
      break;
    case Qt::Key_End:
      col = lastCol;
      if (ctrl) row = lastRow;
      break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
      if (ctrl) {
        event->ignore();
        return;
      }
      // Along the rows, wrapping from the last cell to the first and back.
      const bool back = event->key() == Qt::Key_Backtab || shift;
      if (back) {
        if (--col < 0) {
          col = lastCol;
          if (--row < 0) row = lastRow;
        }
      } else {
        if (++col > lastCol) {
          col = 0;
          if (++row > lastRow) row = 0;
        }
      }
      MoveCurrent(int(col), int(row), false);
      event->accept();
      return;
    }
    default:
      // Typing, F2 and Enter edit nothing; keys the grid does not use go on
      // to the window (its menu shortcuts among them).
      event->ignore();
      return;
  }
  MoveCurrent(int(Clamp64(col, 0, lastCol)), int(Clamp64(row, 0, lastRow)), shift);
  event->accept();
}

// Tab and Shift+Tab move the current cell, not the keyboard focus.
bool TStringGrid::focusNextPrevChild(bool) {
  return false;
}

void TStringGrid::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  viewport()->update();
}

// A drag ends when the focus goes elsewhere (a dialog opening, say): the
// release would never come here.
void TStringGrid::focusOutEvent(QFocusEvent* event) {
  if (dragging_) CancelMode();
  QAbstractScrollArea::focusOutEvent(event);
  viewport()->update();
}

// ---- painting -----------------------------------------------------------

void TStringGrid::paintEvent(QPaintEvent* event) {
  EnsureLayout();
  canvas_.Font().CopyFrom(font_);
  PaintCache& pc = *paint_;
  const QFont& qfont = canvas_.QtFont();
  if (!pc.built || !(pc.font == qfont) || pc.font.underline() != qfont.underline() ||
      pc.font.strikeOut() != qfont.strikeOut() || pc.codePage != canvas_.CodePage())
    pc.Build(qfont, canvas_);

  QPainter p(viewport());
  const QRect area = event->rect();
  const QColor window = ToQColor(clWindow);
  const QColor highlight = ToQColor(clHighlight);
  const QColor textColor[2] = {ToQColor(canvas_.Font().Color()), ToQColor(clHighlightText)};
  p.fillRect(area, window);

  // The visible columns and rows with their positions, sizes cut to the
  // viewport.
  auto place = [](const SizeArray& sizes, const AxisView& a, std::vector<int>& pos,
                  std::vector<int>& size) {
    pos.clear();
    size.clear();
    std::int64_t x = 0;
    for (int i = a.first; i <= a.lastVisible; ++i) {
      const int s = Room(sizes, i);
      pos.push_back(int(x));
      size.push_back(int(std::min<std::int64_t>(s, a.room - x)));
      x += s;
    }
  };
  place(colWidths_, cols_, pc.colX, pc.colW);
  place(rowHeights_, rows_, pc.rowY, pc.rowH);
  const int nCols = int(pc.colX.size()), nRows = int(pc.rowY.size());
  if (nCols == 0 || nRows == 0) return;

  // The selection in one fill; the focused current cell back to the window
  // colour.
  const TGridRect sel = Selection();
  const bool focused = hasFocus();
  const int si0 = std::max(sel.Left, cols_.first) - cols_.first;
  const int si1 = std::min(sel.Right, cols_.lastVisible) - cols_.first;
  const int sj0 = std::max(sel.Top, rows_.first) - rows_.first;
  const int sj1 = std::min(sel.Bottom, rows_.lastVisible) - rows_.first;
  if (si0 <= si1 && sj0 <= sj1)
    p.fillRect(QRect(pc.colX[si0], pc.rowY[sj0], pc.colX[si1] + pc.colW[si1] - pc.colX[si0],
                     pc.rowY[sj1] + pc.rowH[sj1] - pc.rowY[sj0]),
               highlight);
  const int ci = col_ - cols_.first, cj = row_ - rows_.first;
  const bool currentShows = ci >= 0 && ci < nCols && cj >= 0 && cj < nRows;
  if (focused && currentShows)
    p.fillRect(pc.colX[ci], pc.rowY[cj], pc.colW[ci], pc.rowH[cj], window);
  auto selected = [&](int i, int j) {
    if (i < si0 || i > si1 || j < sj0 || j > sj1) return false;
    return !(focused && i == ci && j == cj);
  };

  // Long cells: few are checked one by one through the store's side table,
  // many by looking at the cells that no run covers.
  const std::size_t longCount = cells_.LongCellCount();
  const bool scanGaps = longCount > 0 && longCount > std::size_t(nCols) * std::size_t(nRows);
  pc.slow.clear();
  pc.lines.clear();
  if (longCount > 0 && !scanGaps) {
    cells_.ForEachLongCell([&](int c, int r, std::string_view) {
      if (c < cols_.first || c > cols_.lastVisible || r < rows_.first || r > rows_.lastVisible)
        return;
      if (c >= ColCount() || r >= RowCount()) return;
      const int i = c - cols_.first, j = r - rows_.first;
      pc.slow.push_back({i, j, selected(i, j), 0, true});
    });
  }

  const bool decorate = pc.underline || pc.strikeOut;
  const bool useRaw = pc.raw.isValid();
  const int lastCol = std::min(cols_.lastVisible, ColCount() - 1);
  // Glyphs gather over the rows into one run per colour; a row that needs
  // a clip of its own draws its glyphs at once.
  for (int k = 0; k < 2; ++k) {
    pc.glyphs[k].clear();
    pc.positions[k].clear();
  }
  auto drawGlyphs = [&](int k, std::size_t from) {
    const std::size_t n = pc.glyphs[k].size() - from;
    if (n == 0) return;
    QGlyphRun run;
    run.setRawFont(pc.raw);
    run.setRawData(pc.glyphs[k].data() + from, pc.positions[k].data() + from, int(n));
    p.setPen(textColor[k]);
    p.drawGlyphRun(QPointF(0, 0), run);
    pc.glyphs[k].resize(from);
    pc.positions[k].resize(from);
  };
  for (int j = 0; j < nRows; ++j) {
    const int y = pc.rowY[j], h = pc.rowH[j];
    if (y > area.bottom() || y + h <= area.top()) continue;
    const int row = rows_.first + j;
    const std::size_t rowStart[2] = {pc.glyphs[0].size(), pc.glyphs[1].size()};
    if (scanGaps) pc.covered.assign(std::size_t(nCols), 0);
    const qreal baseline = y + 2 + pc.ascent;
    // A row too low for the font's ink is clipped as a whole; within it only
    // the width of each cell needs a check.
    const bool clipRow = pc.inkTopMin < 0 || pc.inkBottomMax > h;
    cells_.ForEachRun(row, [&](int c0, std::string_view bytes) {
      const int c1 = c0 + int(bytes.size()) - 1;
      if (c1 < cols_.first || c0 > lastCol) return;
      const int from = std::max(c0, cols_.first), to = std::min(c1, lastCol);
      for (int c = from; c <= to; ++c) {
        const int i = c - cols_.first;
        if (scanGaps) pc.covered[std::size_t(i)] = 1;
        const int x = pc.colX[i], w = pc.colW[i];
        if (x > area.right() || x + w <= area.left()) continue;
        const unsigned char b = static_cast<unsigned char>(bytes[std::size_t(c - c0)]);
        const bool sel = selected(i, j);
        const quint32 g = useRaw ? pc.glyph[b] : 0;
        if (g == 0) {
          // No glyph in the font itself: drawn as text, with font fallback
          // (and the font's own underline and strike-out).
          pc.slow.push_back({i, j, sel, b, false});
          continue;
        }
        if (decorate) pc.lines.push_back({i, j, pc.advance[b], sel});
        if (pc.inkLeft[b] < 0 || pc.inkRight[b] > w ||
            (!clipRow && (pc.inkTop[b] < 0 || pc.inkBottom[b] > h))) {
          // Ink beyond the cell: drawn alone, clipped to the cell.
          pc.slow.push_back({i, j, sel, b, false});
          continue;
        }
        if (pc.inkRight[b] == pc.inkLeft[b]) continue;  // blank
        pc.glyphs[sel].push_back(g);
        pc.positions[sel].push_back(QPointF(x + 2, baseline));
      }
    });
    if (clipRow) {
      // This row's glyphs now, clipped to the row.
      p.setClipRect(QRect(0, y, cols_.room, h));
      for (int k = 0; k < 2; ++k) drawGlyphs(k, rowStart[k]);
      p.setClipping(false);
    }
    if (scanGaps) {
      for (int i = 0; i <= lastCol - cols_.first; ++i) {
        if (pc.covered[std::size_t(i)]) continue;
        if (cells_.IsEmpty(cols_.first + i, row)) continue;
        pc.slow.push_back({i, j, selected(i, j), 0, true});
      }
    }
  }

  for (int k = 0; k < 2; ++k) drawGlyphs(k, 0);

  // Cells drawn one by one, each clipped to its rectangle.
  if (!pc.slow.empty()) {
    p.setFont(qfont);
    for (const PaintCache::Slow& s : pc.slow) {
      const QRect cell(pc.colX[s.i], pc.rowY[s.j], pc.colW[s.i], pc.rowH[s.j]);
      if (!cell.intersects(area)) continue;
      p.setClipRect(cell);
      p.setPen(textColor[s.selected]);
      const QPointF origin(cell.x() + 2, cell.y() + 2 + pc.ascent);
      if (s.isLong) {
        p.drawText(origin, canvas_.DisplayText(cells_.Get(cols_.first + s.i, rows_.first + s.j)));
      } else if (useRaw && pc.glyph[s.b]) {
        QGlyphRun run;
        run.setRawFont(pc.raw);
        const quint32 g = pc.glyph[s.b];
        run.setRawData(&g, &origin, 1);
        p.drawGlyphRun(QPointF(0, 0), run);
      } else {
        p.drawText(origin, QString(canvas_.DisplayChar(s.b)));
      }
    }
    p.setClipping(false);
  }

  // Underline and strike-out under each one-byte cell's character, as far
  // as its advance and the cell reach.
  for (const PaintCache::Line& l : pc.lines) {
    const QRect cell(pc.colX[l.i], pc.rowY[l.j], pc.colW[l.i], pc.rowH[l.j]);
    const qreal baseline = cell.y() + 2 + pc.ascent;
    auto line = [&](qreal yOffset) {
      QRectF r(cell.x() + 2, baseline + yOffset - pc.lineWidth / 2, l.advance, pc.lineWidth);
      p.fillRect(r & QRectF(cell), textColor[l.selected]);
    };
    if (pc.underline) line(pc.underlineY);
    if (pc.strikeOut) line(pc.strikeOutY);
  }

  if (focused && currentShows && pc.colW[ci] > 0 && pc.rowH[cj] > 0) {
    QPen pen(textColor[0], 1, Qt::DotLine);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRect(pc.colX[ci], pc.rowY[cj], pc.colW[ci] - 1, pc.rowH[cj] - 1);
  }
}
