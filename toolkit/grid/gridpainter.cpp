#include "toolkit/grid/gridpainter.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "toolkit/core/text/codepage.h"
#include "toolkit/core/text/textextent.h"
#include "toolkit/core/text/utf8layout.h"
#include "toolkit/core/text/utf8sequence.h"
#include "toolkit/text/qtfont.h"

namespace {

// The characters cached: a power of two.
constexpr std::size_t kCharSlots = 4096;

std::size_t SlotOf(char32_t code) {
  return (std::uint32_t(code) * 2654435761u >> 16) & (kCharSlots - 1);
}

bool IsCombining(char32_t code) {
  const QChar::Category c = QChar::category(uint(code));
  return c == QChar::Mark_NonSpacing || c == QChar::Mark_SpacingCombining ||
         c == QChar::Mark_Enclosing;
}

QColor Mix(const QColor& background, const QColor& ink, int inkPercent) {
  auto mix = [inkPercent](int b, int i) { return (b * (100 - inkPercent) + i * inkPercent) / 100; };
  return QColor(mix(background.red(), ink.red()), mix(background.green(), ink.green()),
                mix(background.blue(), ink.blue()));
}

// How strongly a character's cells are tinted with its text colour.
constexpr int kTintPercent = 14;

}  // namespace

void GridPainter::Build(const TCanvas& canvas) {
  const QFont& f = canvas.QtFont();
  font_ = f;
  codePage_ = canvas.CodePage();
  utf8_ = codePage_ == Utf8CodePage;
  built_ = true;
  raw_ = QRawFont::fromFont(f);
  fonts_.assign(1, raw_);
  chars_.clear();
  runs_.clear();
  QFontMetrics fm(f);
  ascent_ = fm.ascent();
  underline_ = f.underline();
  strikeOut_ = f.strikeOut();
  lineWidth_ = std::max(1, fm.lineWidth());
  underlineY_ = fm.underlinePos();
  strikeOutY_ = -fm.strikeOutPos();
  inkTopMin_ = 0;
  inkBottomMax_ = 0;
  const int offset = CellTextOffset;
  for (int b = 0; b < 256; ++b) {
    const QChar ch = canvas.ByteChar(static_cast<unsigned char>(b));
    quint32 index = 0;
    int count = 1;
    if (raw_.isValid() && !raw_.glyphIndexesForChars(&ch, 1, &index, &count)) index = 0;
    glyph_[b] = count == 1 ? index : 0;
    QRectF box = glyph_[b] ? raw_.boundingRect(glyph_[b]) : QRectF();
    if (box.isEmpty()) {
      inkLeft_[b] = inkRight_[b] = offset;
      inkTop_[b] = inkBottom_[b] = offset;
    } else {
      inkLeft_[b] = offset + int(std::floor(box.left()));
      inkRight_[b] = offset + int(std::ceil(box.right()));
      inkTop_[b] = offset + ascent_ + int(std::floor(box.top()));
      inkBottom_[b] = offset + ascent_ + int(std::ceil(box.bottom()));
    }
    if (glyph_[b]) {
      inkTopMin_ = std::min(inkTopMin_, inkTop_[b]);
      inkBottomMax_ = std::max(inkBottomMax_, inkBottom_[b]);
    }
  }
}

int GridPainter::FontIndex(const QRawFont& font) {
  for (std::size_t i = 0; i < fonts_.size(); ++i)
    if (fonts_[i] == font) return int(i);
  if (fonts_.size() > 255) return -1;
  fonts_.push_back(font);
  return int(fonts_.size() - 1);
}

const GridPainter::CharGlyphs& GridPainter::Glyphs(char32_t code) {
  if (chars_.empty()) chars_.resize(kCharSlots);
  CharGlyphs& g = chars_[SlotOf(code)];
  if (g.code == code) return g;
  g = CharGlyphs();
  g.code = code;
  // A combining mark on a dotted circle, as character tables show it.
  QString text;
  if (IsCombining(code)) text += QChar(0x25CC);
  const char32_t one[1] = {code};
  text += QString::fromUcs4(one, 1);
  QTextLayout layout(text, font_);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  layout.endLayout();
  if (!line.isValid()) return g;
  g.advance = int(std::ceil(line.naturalTextWidth()));
  const int offset = CellTextOffset;
  QRectF ink;
  bool complete = true;
  for (const QGlyphRun& run : layout.glyphRuns()) {
    const int font = FontIndex(run.rawFont());
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    for (qsizetype k = 0; k < glyphs.size(); ++k) {
      if (font < 0 || g.count == MaxParts) {
        complete = false;
        break;
      }
      const QPointF at(positions[k].x(), positions[k].y() - line.ascent());
      g.font[g.count] = std::uint8_t(font);
      g.glyph[g.count] = glyphs[k];
      g.offset[g.count] = at;
      ++g.count;
      ink |= run.rawFont().boundingRect(glyphs[k]).translated(at);
    }
  }
  if (!complete) g.count = 0;  // drawn as text, clipped
  if (ink.isEmpty()) {
    g.inkLeft = g.inkRight = g.inkTop = g.inkBottom = offset;
  } else {
    g.inkLeft = offset + int(std::floor(ink.left()));
    g.inkRight = offset + int(std::ceil(ink.right()));
    g.inkTop = offset + ascent_ + int(std::floor(ink.top()));
    g.inkBottom = offset + ascent_ + int(std::ceil(ink.bottom()));
  }
  return g;
}

void GridPainter::DrawChar(QPainter& p, const CharGlyphs& g, const QPointF& origin) {
  if (g.count == 0) {
    QString text;
    if (IsCombining(g.code)) text += QChar(0x25CC);
    const char32_t one[1] = {g.code};
    text += QString::fromUcs4(one, 1);
    p.setFont(font_);
    p.drawText(origin, text);
    return;
  }
  for (int k = 0; k < g.count; ++k) {
    QGlyphRun run;
    run.setRawFont(fonts_[g.font[k]]);
    const QPointF at = origin + g.offset[k];
    run.setRawData(&g.glyph[k], &at, 1);
    p.drawGlyphRun(QPointF(0, 0), run);
  }
}

struct GridPainter::Frame {
  Frame(QPainter& painter, const QRect& area, const GridModel& grid, const AxisLayout& cols,
        const AxisLayout& rows, const TCanvas& canvas, bool focused, int nCols, int nRows,
        bool decorate, bool useRaw)
      : p(painter),
        area(area),
        grid(grid),
        cols(cols),
        canvas(canvas),
        extents(canvas.Extents()),
        focused(focused),
        decorate(decorate),
        useRaw(useRaw),
        nCols(nCols),
        nRows(nRows),
        firstCol(cols.First()),
        firstRow(rows.First()),
        lastCol(std::min(cols.LastVisible(), grid.ColCount() - 1)) {
    const TGridRect sel = grid.Selection();
    si0 = std::max(sel.Left, firstCol) - firstCol;
    si1 = std::min(sel.Right, cols.LastVisible()) - firstCol;
    sj0 = std::max(sel.Top, firstRow) - firstRow;
    sj1 = std::min(sel.Bottom, rows.LastVisible()) - firstRow;
    ci = grid.Col() - firstCol;
    cj = grid.Row() - firstRow;
    currentShows = ci >= 0 && ci < nCols && cj >= 0 && cj < nRows;
  }

  // Whether the cell at visible column i and row j shows selected: inside
  // the selection and not the focused current cell.
  bool Selected(int i, int j) const {
    if (i < si0 || i > si1 || j < sj0 || j > sj1) return false;
    return !(focused && i == ci && j == cj);
  }

  QPainter& p;
  const QRect& area;
  const GridModel& grid;
  const AxisLayout& cols;
  const TCanvas& canvas;
  const OneByteExtents& extents;
  const bool focused;
  const bool decorate;  // underline or strike-out
  const bool useRaw;    // the font's own glyphs can be drawn
  const QColor window = ToQColor(clWindow);
  const QColor highlight = ToQColor(clHighlight);
  const QColor textColor[2] = {ToQColor(canvas.Font().Color()), ToQColor(clHighlightText)};
  const QColor tint[2] = {Mix(window, textColor[0], kTintPercent),
                          Mix(highlight, textColor[1], kTintPercent)};
  // The visible cells (lastCol: the last inside the counts), and the
  // visible part of the selection and the current cell, as visible indices.
  const int nCols, nRows;
  const int firstCol, firstRow, lastCol;
  int si0, si1, sj0, sj1;
  int ci, cj;
  bool currentShows;
};

// Visible row j, its place, where its text's baseline lies and whether it is
// too low for the font's ink, so that it is clipped as a whole; within it
// only the width of each cell needs a check.
struct GridPainter::FrameRow {
  int j, y, h;
  qreal baseline;
  bool clipRow;
};

void GridPainter::Paint(QPainter& p, const QRect& area, const GridModel& grid,
                        const AxisLayout& cols, const AxisLayout& rows, const TCanvas& canvas,
                        bool focused) {
  const QFont& qfont = canvas.QtFont();
  if (!built_ || !(font_ == qfont) || font_.underline() != qfont.underline() ||
      font_.strikeOut() != qfont.strikeOut() || codePage_ != canvas.CodePage())
    Build(canvas);
  PlaceCells(cols, rows);
  const Frame f(p, area, grid, cols, rows, canvas, focused, int(colX_.size()), int(rowY_.size()),
                underline_ || strikeOut_, raw_.isValid());
  p.fillRect(area, f.window);
  if (f.nCols == 0 || f.nRows == 0) return;
  FillBackground(f);

  // Glyphs gather over the rows into one run per font and colour; a row
  // that needs a clip of its own draws its glyphs at once.
  ClearScratch();
  for (int j = 0; j < f.nRows; ++j) GatherRow(f, j);
  for (std::size_t k = 0; k < runs_.size(); ++k) DrawGlyphs(f, k, 0);
  DrawCellsAlone(f);
  DrawCharactersAlone(f);
  DrawLines(f);

  const int ci = f.ci, cj = f.cj;
  if (focused && f.currentShows && colW_[ci] > 0 && rowH_[cj] > 0)
    DrawFocusFrame(p, QRect(colX_[ci], rowY_[cj], colW_[ci], rowH_[cj]));
}

// The visible columns and rows with their positions, sizes cut to the
// viewport.
void GridPainter::PlaceCells(const AxisLayout& cols, const AxisLayout& rows) {
  auto place = [](const AxisLayout& a, std::vector<int>& pos, std::vector<int>& size) {
    pos.clear();
    size.clear();
    std::int64_t x = 0;
    for (int i = a.First(); i <= a.LastVisible(); ++i) {
      const int s = a.SizeOf(i);
      pos.push_back(int(x));
      size.push_back(int(std::min<std::int64_t>(s, a.Room() - x)));
      x += s;
    }
  };
  place(cols, colX_, colW_);
  place(rows, rowY_, rowH_);
}

// The selection in one fill; the focused current cell back to the window
// colour.
void GridPainter::FillBackground(const Frame& f) {
  if (f.si0 <= f.si1 && f.sj0 <= f.sj1)
    f.p.fillRect(QRect(colX_[f.si0], rowY_[f.sj0], colX_[f.si1] + colW_[f.si1] - colX_[f.si0],
                       rowY_[f.sj1] + rowH_[f.sj1] - rowY_[f.sj0]),
                 f.highlight);
  if (f.focused && f.currentShows)
    f.p.fillRect(colX_[f.ci], rowY_[f.cj], colW_[f.ci], rowH_[f.cj], f.window);
}

void GridPainter::ClearScratch() {
  slow_.clear();
  slowChars_.clear();
  slowTexts_.clear();
  lines_.clear();
  for (Run& run : runs_) {
    run.glyphs.clear();
    run.positions.clear();
  }
}

GridPainter::Run& GridPainter::RunOf(int font, bool selected) {
  const std::size_t k = std::size_t(font) * 2 + (selected ? 1 : 0);
  if (runs_.size() <= k) runs_.resize(k + 1);
  return runs_[k];
}

// Row j's cells into the runs and the lists of what is drawn alone; its
// tints drawn, and its glyphs too when it is clipped.
void GridPainter::GatherRow(const Frame& f, int j) {
  const int y = rowY_[j], h = rowH_[j];
  if (y > f.area.bottom() || y + h <= f.area.top()) return;
  rowStart_.resize(runs_.size());
  for (std::size_t k = 0; k < runs_.size(); ++k) rowStart_[k] = runs_[k].glyphs.size();
  const FrameRow r{j, y, h, qreal(y + CellTextOffset + ascent_),
                   inkTopMin_ < 0 || inkBottomMax_ > h};
  tints_[0].clear();
  tints_[1].clear();
  GatherCells(f, r);
  DrawTints(f);
  if (r.clipRow) {
    // This row's glyphs now, clipped to the row.
    f.p.setClipRect(QRect(0, y, f.cols.Room(), h));
    for (std::size_t k = 0; k < runs_.size(); ++k)
      DrawGlyphs(f, k, k < rowStart_.size() ? rowStart_[k] : 0);
    f.p.setClipping(false);
  }
}

// The visible cells in column order, and in the UTF-8 script the one left
// of them, whose wide character may reach into the view. A wide character
// takes the cell right of it when that is empty (and inside the counts), so
// it waits until the next cell is known.
void GridPainter::GatherCells(const Frame& f, const FrameRow& r) {
  int pendingCol = -1;
  std::string_view pending;
  auto flushPending = [&](int nextCol) {
    if (pendingCol < 0) return;
    // (Cells right of the view are not read: a wide character in its last
    // column is cut at the view's edge either way.)
    const bool wide =
        IsWideCharacter(pending) && pendingCol + 1 != nextCol && pendingCol + 1 < f.grid.ColCount();
    AddLongCell(f, r, pendingCol, wide ? 2 : 1, pending);
    pendingCol = -1;
  };
  f.grid.Cells().ForEachCellPiece(f.firstRow + r.j, utf8_ ? f.firstCol - 1 : f.firstCol, f.lastCol,
                                  [&](int c0, std::string_view text, bool run) {
                                    if (utf8_) flushPending(c0);
                                    if (run) {  // one-byte cells, as in Western
                                      AddOneByteCells(f, r, c0, text);
                                    } else if (utf8_) {  // drawn once the next cell is known
                                      pendingCol = c0;
                                      pending = text;
                                    } else if (c0 >= f.firstCol) {
                                      const int i = c0 - f.firstCol;
                                      slow_.push_back({i, r.j, f.Selected(i, r.j), 0, true});
                                    }
                                  });
  flushPending(-1);
}

// The visible ones of the one-byte cells `bytes` from column c0 on: a glyph
// each into the run of its colour, or to be drawn alone when the font has no
// glyph for it or its ink goes beyond the cell.
void GridPainter::AddOneByteCells(const Frame& f, const FrameRow& r, int c0,
                                  std::string_view bytes) {
  const int from = std::max(c0, f.firstCol);
  const int to =
      std::min<std::int64_t>(std::int64_t(c0) + std::int64_t(bytes.size()) - 1, f.lastCol);
  const int y = r.y, h = r.h;
  for (int c = from; c <= to; ++c) {
    const int i = c - f.firstCol;
    const auto b = static_cast<unsigned char>(bytes[std::size_t(c - c0)]);
    const int x = colX_[i], w = colW_[i];
    if (x > f.area.right() || x + w <= f.area.left()) continue;
    const bool sel = f.Selected(i, r.j);
    const quint32 g = f.useRaw ? glyph_[b] : 0;
    if (g == 0) {
      // No glyph in the font itself: drawn as text, with font fallback
      // (and the font's own underline and strike-out).
      slow_.push_back({i, r.j, sel, b, false});
      continue;
    }
    if (f.decorate) lines_.push_back({QRect(x, y, w, h), x, y, f.extents.byte[b].cx, sel});
    if (inkLeft_[b] < 0 || inkRight_[b] > w ||
        (!r.clipRow && (inkTop_[b] < 0 || inkBottom_[b] > h))) {
      // Ink beyond the cell: drawn alone, clipped to the cell.
      slow_.push_back({i, r.j, sel, b, false});
      continue;
    }
    if (inkRight_[b] == inkLeft_[b]) continue;  // blank
    Run& run = RunOf(0, sel);
    run.glyphs.push_back(g);
    run.positions.push_back(QPointF(x + CellTextOffset, r.baseline));
  }
}

// A cell of several bytes: in the UTF-8 script the character a load laid
// out there, across `span` cells from lead; in a one-byte script, or when it
// is no one character, its bytes as the script shows them.
void GridPainter::AddLongCell(const Frame& f, const FrameRow& r, int lead, int span,
                              std::string_view text) {
  const Utf8Cluster cluster = Utf8ClusterOf(text);
  const bool one = utf8_ && cluster.length == text.size() && cluster.kind != Utf8Cluster::Byte;
  const int last = std::min(lead + (one ? span : 1) - 1, f.lastCol);
  if (last < f.firstCol) return;
  if (one && cluster.kind == Utf8Cluster::Character &&
      std::size_t(Utf8SequenceAt(text, 0).length) == text.size()) {
    AddCharacter(f, r, lead, last, Utf8SequenceAt(text, 0).code);
    return;
  }
  // Several characters (a base with its marks, an emoji sequence) or a
  // placeholder: drawn as text, clipped to its visible cells.
  const int i0 = std::max(lead, f.firstCol) - f.firstCol, i1 = last - f.firstCol;
  const QPointF origin(LeadX(f, lead, i0) + CellTextOffset, r.baseline);
  const QString shown = f.canvas.CellText(text);
  ForEachSelectionPiece(f, r, i0, i1, [&](const QRect& clip, bool selected) {
    slowTexts_.push_back({shown, origin, clip, selected});
  });
}

// A character of the UTF-8 script in columns lead to last, some of them
// visible: drawn from the lead cell, clipped to the visible ones, over
// their shared tint when it has two.
void GridPainter::AddCharacter(const Frame& f, const FrameRow& r, int lead, int last,
                               char32_t code) {
  const int i0 = std::max(lead, f.firstCol) - f.firstCol;
  const int i1 = std::min(last, f.lastCol) - f.firstCol;
  const int left = colX_[i0], right = colX_[i1] + colW_[i1];
  if (left > f.area.right() || right <= f.area.left()) return;
  const int leadX = LeadX(f, lead, i0);
  if (lead != last) AddTints(f, r, lead, last, i0, i1);
  const CharGlyphs& g = Glyphs(code);
  if (f.decorate)
    for (int i = i0; i <= i1; ++i)
      lines_.push_back(
          {QRect(colX_[i], r.y, colW_[i], r.h), leadX, r.y, g.advance, f.Selected(i, r.j)});
  if (g.inkRight == g.inkLeft) return;  // blank
  const QPointF origin(leadX + CellTextOffset, r.baseline);
  const bool inside = lead >= f.firstCol && leadX + g.inkLeft >= left &&
                      leadX + g.inkRight <= right &&
                      (r.clipRow || (g.inkTop >= 0 && g.inkBottom <= r.h));
  bool mixed = false;
  for (int i = i0 + 1; i <= i1; ++i) mixed |= f.Selected(i, r.j) != f.Selected(i0, r.j);
  if (!mixed && inside && g.count > 0) {
    for (int k = 0; k < g.count; ++k) {
      Run& run = RunOf(g.font[k], f.Selected(i0, r.j));
      run.glyphs.push_back(g.glyph[k]);
      run.positions.push_back(origin + g.offset[k]);
    }
    return;
  }
  ForEachSelectionPiece(f, r, i0, i1, [&](const QRect& clip, bool selected) {
    slowChars_.push_back({g, origin, clip, selected});
  });
}

// The tint of a character's visible cells i0 to i1 (of lead to last), with
// a pixel's gap at its outer edges, in pieces of one selection state each:
// one rectangle for the cells of a piece that adjoin each other.
void GridPainter::AddTints(const Frame& f, const FrameRow& r, int lead, int last, int i0, int i1) {
  if (r.h <= 1) return;
  int openEnd = -1;  // where the rectangle last pushed ends, if it may grow
  bool openSel = false;
  for (int i = i0; i <= i1; ++i) {
    const bool s = f.Selected(i, r.j);
    const int x0 = colX_[i] + (i == lead - f.firstCol ? 1 : 0);
    const int x1 = colX_[i] + colW_[i] - (i == last - f.firstCol ? 1 : 0);
    if (x1 <= x0) continue;
    if (openEnd == x0 && openSel == s)
      tints_[s].back().setRight(x1 - 1);
    else
      tints_[s].push_back(QRect(x0, r.y + 1, x1 - x0, r.h - 1));
    openEnd = x1;
    openSel = s;
  }
}

// Calls add(clip, selected) for each piece of visible cells i0 to i1 of one
// selection state, clip being the piece's cells.
template <class Add>
void GridPainter::ForEachSelectionPiece(const Frame& f, const FrameRow& r, int i0, int i1,
                                        Add&& add) const {
  for (int i = i0; i <= i1;) {
    const bool s = f.Selected(i, r.j);
    int e = i;
    while (e < i1 && f.Selected(e + 1, r.j) == s) ++e;
    add(QRect(colX_[i], r.y, colX_[e] + colW_[e] - colX_[i], r.h), s);
    i = e + 1;
  }
}

// Where a character's lead cell begins, from its first visible cell i0: left
// of the view when the character begins there.
int GridPainter::LeadX(const Frame& f, int lead, int i0) const {
  int x = colX_[i0];
  for (int c = lead; c < f.firstCol; ++c) x -= f.cols.SizeOf(c);
  return x;
}

void GridPainter::DrawTints(const Frame& f) {
  for (int k = 0; k < 2; ++k) {
    if (tints_[k].empty()) continue;
    f.p.setPen(Qt::NoPen);
    f.p.setBrush(f.tint[k]);
    f.p.drawRects(tints_[k].data(), int(tints_[k].size()));
    f.p.setBrush(Qt::NoBrush);
  }
}

// Run k's glyphs from `from` on, in one call; they leave the run.
void GridPainter::DrawGlyphs(const Frame& f, std::size_t k, std::size_t from) {
  Run& r = runs_[k];
  const std::size_t n = r.glyphs.size() - std::min(from, r.glyphs.size());
  if (n == 0) return;
  QGlyphRun run;
  run.setRawFont(fonts_[k / 2]);
  run.setRawData(r.glyphs.data() + from, r.positions.data() + from, int(n));
  f.p.setPen(f.textColor[k % 2]);
  f.p.drawGlyphRun(QPointF(0, 0), run);
  r.glyphs.resize(from);
  r.positions.resize(from);
}

// Cells drawn one by one, each clipped to its rectangle.
void GridPainter::DrawCellsAlone(const Frame& f) {
  if (slow_.empty()) return;
  QPainter& p = f.p;
  p.setFont(f.canvas.QtFont());
  for (const Slow& s : slow_) {
    const QRect cell(colX_[s.i], rowY_[s.j], colW_[s.i], rowH_[s.j]);
    if (!cell.intersects(f.area)) continue;
    p.setClipRect(cell);
    p.setPen(f.textColor[s.selected]);
    const QPointF origin(cell.x() + CellTextOffset, cell.y() + CellTextOffset + ascent_);
    if (s.isLong) {
      p.drawText(origin,
                 f.canvas.DisplayText(f.grid.Cells().Get(f.firstCol + s.i, f.firstRow + s.j)));
    } else if (f.useRaw && glyph_[s.b]) {
      QGlyphRun run;
      run.setRawFont(raw_);
      const quint32 g = glyph_[s.b];
      run.setRawData(&g, &origin, 1);
      p.drawGlyphRun(QPointF(0, 0), run);
    } else {
      p.drawText(origin, QString(f.canvas.ByteChar(s.b)));
    }
  }
  p.setClipping(false);
}

// Characters drawn one by one, clipped to their visible cells.
void GridPainter::DrawCharactersAlone(const Frame& f) {
  QPainter& p = f.p;
  for (const SlowChar& s : slowChars_) {
    p.setClipRect(s.clip);
    p.setPen(f.textColor[s.selected]);
    DrawChar(p, s.glyphs, s.origin);
  }
  if (!slowTexts_.empty()) p.setFont(f.canvas.QtFont());
  for (const SlowText& s : slowTexts_) {
    if (!s.clip.intersects(f.area)) continue;
    p.setClipRect(s.clip);
    p.setPen(f.textColor[s.selected]);
    p.drawText(s.origin, s.text);
  }
  p.setClipping(false);
}

// Underline and strike-out under each cell's character, as far as its
// advance and the cell reach.
void GridPainter::DrawLines(const Frame& f) {
  for (const Line& l : lines_) {
    const qreal baseline = l.y + CellTextOffset + ascent_;
    auto line = [&](qreal yOffset) {
      QRectF r(l.x + CellTextOffset, baseline + yOffset - lineWidth_ / 2, l.advance, lineWidth_);
      f.p.fillRect(r & QRectF(l.clip), f.textColor[l.selected]);
    };
    if (underline_) line(underlineY_);
    if (strikeOut_) line(strikeOutY_);
  }
}

// Every other pixel of the rectangle's edge, inverted: the frame shows on any
// background and whatever the font's colour. Each pixel is inverted once
// (a corner drawn twice would turn back).
void GridPainter::DrawFocusFrame(QPainter& p, const QRect& r) {
  framePoints_.clear();
  auto dot = [&](int x, int y) {
    if ((x - r.left() + y - r.top()) % 2 == 0) framePoints_.push_back(QPoint(x, y));
  };
  for (int x = r.left(); x <= r.right(); ++x) {
    dot(x, r.top());
    if (r.bottom() > r.top()) dot(x, r.bottom());
  }
  for (int y = r.top() + 1; y < r.bottom(); ++y) {
    dot(r.left(), y);
    if (r.right() > r.left()) dot(r.right(), y);
  }
  p.save();
  p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  p.setPen(QPen(Qt::white, 0));
  p.drawPoints(framePoints_.data(), int(framePoints_.size()));
  p.restore();
}
