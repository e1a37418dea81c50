#include "toolkit/grid/tstringgrid.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cstdint>
#include <optional>

namespace {

std::optional<GridKey> ToGridKey(int key) {
  switch (key) {
    case Qt::Key_Up:
      return GridKey::Up;
    case Qt::Key_Down:
      return GridKey::Down;
    case Qt::Key_Left:
      return GridKey::Left;
    case Qt::Key_Right:
      return GridKey::Right;
    case Qt::Key_PageUp:
      return GridKey::PageUp;
    case Qt::Key_PageDown:
      return GridKey::PageDown;
    case Qt::Key_Home:
      return GridKey::Home;
    case Qt::Key_End:
      return GridKey::End;
    case Qt::Key_Tab:
      return GridKey::Tab;
    case Qt::Key_Backtab:
      return GridKey::Backtab;
    default:
      return std::nullopt;
  }
}

// The menu bar of `window` (the focus goes there on Alt and while one of its
// menus is open from the keyboard).
bool IsMenuBarOf(const QWidget* widget, const QWidget* window) {
  return qobject_cast<const QMenuBar*>(widget) && widget->window() == window;
}

}  // namespace

TStringGrid::TStringGrid(QWidget* parent) : QAbstractScrollArea(parent) {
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
  // The wheel does over the bars what it does over the cells (see
  // eventFilter).
  horizontalScrollBar()->installEventFilter(this);
  verticalScrollBar()->installEventFilter(this);
  dragTimer_.setInterval(DragStepMs);
  connect(&dragTimer_, &QTimer::timeout, this, [this] { DragStep(); });
  font_.OnChange = [this] { MarkRepaint(); };
  focusWatch_ = connect(qApp, &QApplication::focusChanged, this, &TStringGrid::FocusChanged);
}

// QWidget's destructor moves the focus away, after this class's part is gone.
TStringGrid::~TStringGrid() {
  disconnect(focusWatch_);
}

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

bool TStringGrid::Shows(int col0, int col1, int row0, int row1) const {
  return cols_.ShowsAny(col0, col1) && rows_.ShowsAny(row0, row1);
}

// ---- counts, cells and sizes --------------------------------------------

int TStringGrid::ColCount() const {
  return model_.ColCount();
}
int TStringGrid::RowCount() const {
  return model_.RowCount();
}

void TStringGrid::SetColCount(int count) {
  if (!model_.SetColCount(count)) return;
  MarkLayoutDirty();
  MarkRepaint();
  NotifyAccessibility();
}

void TStringGrid::SetRowCount(int count) {
  if (!model_.SetRowCount(count)) return;
  MarkLayoutDirty();
  MarkRepaint();
  NotifyAccessibility();
}

std::string TStringGrid::Cells(int col, int row) const {
  return model_.Cells().Get(col, row);
}

void TStringGrid::SetCells(int col, int row, std::string_view s) {
  model_.Cells().Set(col, row, s);
  if (Shows(col, col, row, row)) MarkRepaint();
}

void TStringGrid::SetCellRun(int col, int row, std::string_view bytes) {
  if (bytes.empty()) return;
  model_.Cells().SetRun(col, row, bytes);
  const int last = int(std::min<std::int64_t>(std::int64_t(col) + std::int64_t(bytes.size()) - 1,
                                              CellStore::MaxIndex));
  if (Shows(col, last, row, row)) MarkRepaint();
}

void TStringGrid::SetCellSequence(int col, int row, std::string_view bytes,
                                  std::span<const std::uint32_t> lengths) {
  if (lengths.empty()) return;
  model_.Cells().SetCells(col, row, bytes, lengths);
  const int last = int(std::min<std::int64_t>(std::int64_t(col) + std::int64_t(lengths.size()) - 1,
                                              CellStore::MaxIndex));
  if (Shows(col, last, row, row)) MarkRepaint();
}

void TStringGrid::ClearCells(int col0, int row0, int col1, int row1) {
  model_.Cells().ClearRect(col0, row0, col1, row1);
  if (Shows(std::min(col0, col1), std::max(col0, col1), std::min(row0, row1), std::max(row0, row1)))
    MarkRepaint();
}

void TStringGrid::TakeContent(GridContent& content) {
  model_.TakeContent(content);
  MarkLayoutDirty();
  MarkRepaint();
  accessNotifier_.Update(true);
  emit positionChanged();
}

int TStringGrid::ColWidths(int col) const {
  return model_.ColWidth(col);
}

void TStringGrid::SetColWidths(int col, int width) {
  if (!model_.SetColWidth(col, width)) return;
  MarkLayoutDirty();
  if (cols_.Shows(col)) MarkRepaint();
}

int TStringGrid::RowHeights(int row) const {
  return model_.RowHeight(row);
}

void TStringGrid::SetRowHeights(int row, int height) {
  if (!model_.SetRowHeight(row, height)) return;
  MarkLayoutDirty();
  if (rows_.Shows(row)) MarkRepaint();
}

void TStringGrid::SetColWidthRange(int from, int to, int width) {
  if (!model_.SetColWidthRange(from, to, width)) return;
  MarkLayoutDirty();
  if (cols_.ShowsAny(from, to - 1)) MarkRepaint();
}

void TStringGrid::SetRowHeightRange(int from, int to, int height) {
  if (!model_.SetRowHeightRange(from, to, height)) return;
  MarkLayoutDirty();
  if (rows_.ShowsAny(from, to - 1)) MarkRepaint();
}

// ---- current cell and selection -----------------------------------------

void TStringGrid::SetCol(int col) {
  SetCurrentCell(col, Row());
}
void TStringGrid::SetRow(int row) {
  SetCurrentCell(Col(), row);
}

void TStringGrid::SetCurrentCell(int col, int row) {
  model_.CheckCell(col, row);
  MoveCurrent(col, row, false);
}

void TStringGrid::SelectBlock(int anchorCol, int anchorRow, int col, int row) {
  model_.CheckCell(anchorCol, anchorRow);
  model_.CheckCell(col, row);
  model_.MoveCurrent(col, row, false);
  model_.MoveAnchor(anchorCol, anchorRow);
  MakeVisible(AnchorCol(), AnchorRow());
  MakeVisible(Col(), Row());
  viewport()->update();
  NotifyAccessibility();
}

void TStringGrid::MoveCurrent(int col, int row, bool keepAnchor) {
  model_.MoveCurrent(col, row, keepAnchor);
  MakeVisible(Col(), Row());
  viewport()->update();
  NotifyAccessibility();
}

void TStringGrid::MoveAnchor(int col, int row) {
  model_.MoveAnchor(col, row);
  MakeVisible(AnchorCol(), AnchorRow());
  viewport()->update();
  NotifyAccessibility();
}

void TStringGrid::NotifyAccessibility() {
  accessNotifier_.Update();
  emit positionChanged();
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
      cols_.SetRoom(full.width() - (needV ? vbarWidth : 0));
      rows_.SetRoom(full.height() - (needH ? hbarHeight : 0));
      const bool h = cols_.MaxFirst() > 0, v = rows_.MaxFirst() > 0;
      if (h == needH && v == needV) break;
      needH = h;
      needV = v;
    }
    cols_.Refresh();
    rows_.Refresh();
    SyncScrollBars();
  }
  inLayout_ = false;
}

void TStringGrid::SyncScrollBars() const {
  syncingBars_ = true;
  auto sync = [](QScrollBar* bar, const AxisLayout& a) {
    bar->setRange(0, a.MaxFirst());
    bar->setPageStep(a.Page());
    bar->setValue(a.First());
  };
  sync(horizontalScrollBar(), cols_);
  sync(verticalScrollBar(), rows_);
  syncingBars_ = false;
}

void TStringGrid::ScrollTo(int leftCol, int topRow) {
  EnsureLayout();
  const bool colMoved = cols_.ScrollTo(leftCol);
  const bool rowMoved = rows_.ScrollTo(topRow);
  if (!colMoved && !rowMoved) return;
  SyncScrollBars();
  viewport()->update();
}

void TStringGrid::MakeVisible(int col, int row) {
  EnsureLayout();
  ScrollTo(cols_.FirstToShow(col), rows_.FirstToShow(row));
}

void TStringGrid::scrollContentsBy(int, int) {
  if (syncingBars_) return;
  // The user moved a bar: its value is the first visible column or row.
  cols_.ScrollTo(horizontalScrollBar()->value());
  rows_.ScrollTo(verticalScrollBar()->value());
  EnsureLayout();
  viewport()->update();
}

void TStringGrid::resizeEvent(QResizeEvent*) {
  layoutDirty_ = true;
  EnsureLayout();
  viewport()->update();
}

int TStringGrid::LeftCol() const {
  EnsureLayout();
  return cols_.First();
}

int TStringGrid::TopRow() const {
  EnsureLayout();
  return rows_.First();
}

void TStringGrid::SetLeftCol(int col) {
  EnsureLayout();
  ScrollTo(col, rows_.First());
}

void TStringGrid::SetTopRow(int row) {
  EnsureLayout();
  ScrollTo(cols_.First(), row);
}

int TStringGrid::VisibleColCount() const {
  EnsureLayout();
  return cols_.Page();
}

int TStringGrid::VisibleRowCount() const {
  EnsureLayout();
  return rows_.Page();
}

QRect TStringGrid::CellRect(int col, int row) const {
  EnsureLayout();
  if (!cols_.Shows(col) || !rows_.Shows(row)) return QRect();
  const std::int64_t x = cols_.Start(col), y = rows_.Start(row);
  // Cut to the viewport, which also keeps huge sizes from overflowing.
  const std::int64_t w = std::clamp<std::int64_t>(cols_.SizeOf(col), 0, cols_.Room() - x);
  const std::int64_t h = std::clamp<std::int64_t>(rows_.SizeOf(row), 0, rows_.Room() - y);
  if (w <= 0 || h <= 0) return QRect();
  return QRect(int(x), int(y), int(w), int(h));
}

bool TStringGrid::CellAt(QPoint pos, int* col, int* row) const {
  EnsureLayout();
  if (pos.x() >= cols_.Room() || pos.y() >= rows_.Room()) return false;
  const int c = cols_.IndexAt(pos.x()), r = rows_.IndexAt(pos.y());
  if (c < 0 || r < 0) return false;
  *col = c;
  *row = r;
  return true;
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
  const int col = cols_.IndexAt(p.x());
  const int row = rows_.IndexAt(p.y());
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
  MoveAnchor(cols_.DragTarget(dragPos_.x(), AnchorCol()),
             rows_.DragTarget(dragPos_.y(), AnchorRow()));
}

void TStringGrid::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const bool wasDragging = dragging_;
  CancelMode();
  if (wasDragging) emit selectionMade();
}

// While the pointer lies beyond the whole cells, the anchor moves one cell
// that way per tick and the view follows it.
void TStringGrid::DragStep() {
  if (!dragging_) {
    dragTimer_.stop();
    return;
  }
  EnsureLayout();
  const int col = cols_.DragStep(dragPos_.x(), AnchorCol());
  const int row = rows_.DragStep(dragPos_.y(), AnchorRow());
  if (col != AnchorCol() || row != AnchorRow()) MoveAnchor(col, row);
}

void TStringGrid::CancelMode() {
  dragging_ = false;
  dragTimer_.stop();
  if (QWidget::mouseGrabber() == viewport()) viewport()->releaseMouse();
  if (QWidget::mouseGrabber() == this) releaseMouse();
}

GridPosition TStringGrid::Position() const {
  EnsureLayout();
  return {ColCount(),    RowCount(),    Col(),        Row(),
          cols_.First(), rows_.First(), cols_.Page(), rows_.Page()};
}

void TStringGrid::Apply(const GridMove& move) {
  if (move.scrolls) ScrollTo(move.leftCol, move.topRow);
  if (move.moves) MoveCurrent(move.col, move.row, move.keepAnchor);
}

void TStringGrid::wheelEvent(QWheelEvent* event) {
  const int dy = event->angleDelta().y();
  if (dy == 0) {
    // A sideways wheel scrolls the view as the scroll area does, through the
    // horizontal bar, which must then take the event itself.
    const bool wasPassing = passingWheelToBar_;
    passingWheelToBar_ = true;
    QAbstractScrollArea::wheelEvent(event);
    passingWheelToBar_ = wasPassing;
    return;
  }
  const int steps = TakeWheelNotches(wheelDelta_, dy);
  if (steps != 0) Apply(WheelMove(Position(), steps));
  event->accept();
}

// The scroll area leaves a wheel over its frame and the corner between the
// bars to the window; the grid takes it there too.
bool TStringGrid::event(QEvent* event) {
  if (event->type() == QEvent::Wheel) {
    wheelEvent(static_cast<QWheelEvent*>(event));
    return true;
  }
  return QAbstractScrollArea::event(event);
}

bool TStringGrid::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Wheel && !passingWheelToBar_ &&
      (watched == horizontalScrollBar() || watched == verticalScrollBar())) {
    wheelEvent(static_cast<QWheelEvent*>(event));
    return true;
  }
  return QAbstractScrollArea::eventFilter(watched, event);
}

void TStringGrid::keyPressEvent(QKeyEvent* event) {
  const Qt::KeyboardModifiers mods = event->modifiers();
  const std::optional<GridKey> key = ToGridKey(event->key());
  // Typing, F2 and Enter edit nothing; keys the grid does not use go on to
  // the window (its menu shortcuts among them).
  if (!key || (mods & (Qt::AltModifier | Qt::MetaModifier))) {
    event->ignore();
    return;
  }
  const GridMove move =
      Navigate(Position(), *key,
               {.shift = bool(mods & Qt::ShiftModifier), .ctrl = bool(mods & Qt::ControlModifier)});
  if (!move.handled) {
    event->ignore();
    return;
  }
  const TGridRect before = Selection();
  Apply(move);
  event->accept();
  if (move.keepAnchor && !(Selection() == before)) emit selectionMade();
}

// Tab and Shift+Tab move the current cell, not the keyboard focus.
bool TStringGrid::focusNextPrevChild(bool) {
  return false;
}

void TStringGrid::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  viewport()->update();
  accessNotifier_.FocusIn();
}

// A drag ends when the focus goes elsewhere (a dialog opening, say): the
// release would never come here.
void TStringGrid::focusOutEvent(QFocusEvent* event) {
  if (dragging_) CancelMode();
  QAbstractScrollArea::focusOutEvent(event);
  viewport()->update();
}

// Qt gives the focus to the menu bar on Alt and while a menu is opened from
// the keyboard. The user's place in the grid stays where it was, so while the
// focus came from the grid to its own window's menu bar, the grid keeps its
// focused look.
void TStringGrid::FocusChanged(QWidget* old, QWidget* now) {
  const bool lent = IsMenuBarOf(now, window()) && (old == this || focusLentToMenu_);
  if (lent == focusLentToMenu_) return;
  focusLentToMenu_ = lent;
  viewport()->update();
}

bool TStringGrid::LooksFocused() const {
  return hasFocus() || focusLentToMenu_;
}

void TStringGrid::paintEvent(QPaintEvent* event) {
  EnsureLayout();
  canvas_.Font().CopyFrom(font_);
  QPainter p(viewport());
  painter_.Paint(p, event->rect(), model_, cols_, rows_, canvas_, LooksFocused());
}
