#include "toolkit/grid/gridpainter.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "toolkit/core/text/textextent.h"
#include "toolkit/text/qtfont.h"

void GridPainter::Build(const TCanvas& canvas) {
  const QFont& f = canvas.QtFont();
  font_ = f;
  codePage_ = canvas.CodePage();
  built_ = true;
  raw_ = QRawFont::fromFont(f);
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

void GridPainter::Paint(QPainter& p, const QRect& area, const GridModel& grid,
                        const AxisLayout& cols, const AxisLayout& rows, const TCanvas& canvas,
                        bool focused) {
  const QFont& qfont = canvas.QtFont();
  if (!built_ || !(font_ == qfont) || font_.underline() != qfont.underline() ||
      font_.strikeOut() != qfont.strikeOut() || codePage_ != canvas.CodePage())
    Build(canvas);
  const OneByteExtents& extents = canvas.Extents();
  const CellStore& cells = grid.Cells();

  const QColor window = ToQColor(clWindow);
  const QColor highlight = ToQColor(clHighlight);
  const QColor textColor[2] = {ToQColor(canvas.Font().Color()), ToQColor(clHighlightText)};
  p.fillRect(area, window);

  // The visible columns and rows with their positions, sizes cut to the
  // viewport.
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
  const int nCols = int(colX_.size()), nRows = int(rowY_.size());
  if (nCols == 0 || nRows == 0) return;
  const int firstCol = cols.First(), firstRow = rows.First();

  // The selection in one fill; the focused current cell back to the window
  // colour.
  const TGridRect sel = grid.Selection();
  const int si0 = std::max(sel.Left, firstCol) - firstCol;
  const int si1 = std::min(sel.Right, cols.LastVisible()) - firstCol;
  const int sj0 = std::max(sel.Top, firstRow) - firstRow;
  const int sj1 = std::min(sel.Bottom, rows.LastVisible()) - firstRow;
  if (si0 <= si1 && sj0 <= sj1)
    p.fillRect(QRect(colX_[si0], rowY_[sj0], colX_[si1] + colW_[si1] - colX_[si0],
                     rowY_[sj1] + rowH_[sj1] - rowY_[sj0]),
               highlight);
  const int ci = grid.Col() - firstCol, cj = grid.Row() - firstRow;
  const bool currentShows = ci >= 0 && ci < nCols && cj >= 0 && cj < nRows;
  if (focused && currentShows) p.fillRect(colX_[ci], rowY_[cj], colW_[ci], rowH_[cj], window);
  auto selected = [&](int i, int j) {
    if (i < si0 || i > si1 || j < sj0 || j > sj1) return false;
    return !(focused && i == ci && j == cj);
  };

  // Long cells: few are checked one by one through the store's side table,
  // many by looking at the cells that no run covers.
  const std::size_t longCount = cells.LongCellCount();
  const bool scanGaps = longCount > 0 && longCount > std::size_t(nCols) * std::size_t(nRows);
  slow_.clear();
  lines_.clear();
  if (longCount > 0 && !scanGaps) {
    cells.ForEachLongCell([&](int c, int r, std::string_view) {
      if (!cols.Shows(c) || !rows.Shows(r)) return;
      if (c >= grid.ColCount() || r >= grid.RowCount()) return;
      const int i = c - firstCol, j = r - firstRow;
      slow_.push_back({i, j, selected(i, j), 0, true});
    });
  }

  const int offset = CellTextOffset;
  const bool decorate = underline_ || strikeOut_;
  const bool useRaw = raw_.isValid();
  const int lastCol = std::min(cols.LastVisible(), grid.ColCount() - 1);
  // Glyphs gather over the rows into one run per colour; a row that needs
  // a clip of its own draws its glyphs at once.
  for (int k = 0; k < 2; ++k) {
    glyphs_[k].clear();
    positions_[k].clear();
  }
  auto drawGlyphs = [&](int k, std::size_t from) {
    const std::size_t n = glyphs_[k].size() - from;
    if (n == 0) return;
    QGlyphRun run;
    run.setRawFont(raw_);
    run.setRawData(glyphs_[k].data() + from, positions_[k].data() + from, int(n));
    p.setPen(textColor[k]);
    p.drawGlyphRun(QPointF(0, 0), run);
    glyphs_[k].resize(from);
    positions_[k].resize(from);
  };
  for (int j = 0; j < nRows; ++j) {
    const int y = rowY_[j], h = rowH_[j];
    if (y > area.bottom() || y + h <= area.top()) continue;
    const int row = firstRow + j;
    const std::size_t rowStart[2] = {glyphs_[0].size(), glyphs_[1].size()};
    if (scanGaps) covered_.assign(std::size_t(nCols), 0);
    const qreal baseline = y + offset + ascent_;
    // A row too low for the font's ink is clipped as a whole; within it only
    // the width of each cell needs a check.
    const bool clipRow = inkTopMin_ < 0 || inkBottomMax_ > h;
    cells.ForEachRun(row, [&](int c0, std::string_view bytes) {
      const int c1 = c0 + int(bytes.size()) - 1;
      if (c1 < firstCol || c0 > lastCol) return;
      const int from = std::max(c0, firstCol), to = std::min(c1, lastCol);
      for (int c = from; c <= to; ++c) {
        const int i = c - firstCol;
        if (scanGaps) covered_[std::size_t(i)] = 1;
        const int x = colX_[i], w = colW_[i];
        if (x > area.right() || x + w <= area.left()) continue;
        const unsigned char b = static_cast<unsigned char>(bytes[std::size_t(c - c0)]);
        const bool sel = selected(i, j);
        const quint32 g = useRaw ? glyph_[b] : 0;
        if (g == 0) {
          // No glyph in the font itself: drawn as text, with font fallback
          // (and the font's own underline and strike-out).
          slow_.push_back({i, j, sel, b, false});
          continue;
        }
        if (decorate) lines_.push_back({i, j, extents.byte[b].cx, sel});
        if (inkLeft_[b] < 0 || inkRight_[b] > w ||
            (!clipRow && (inkTop_[b] < 0 || inkBottom_[b] > h))) {
          // Ink beyond the cell: drawn alone, clipped to the cell.
          slow_.push_back({i, j, sel, b, false});
          continue;
        }
        if (inkRight_[b] == inkLeft_[b]) continue;  // blank
        glyphs_[sel].push_back(g);
        positions_[sel].push_back(QPointF(x + offset, baseline));
      }
    });
    if (clipRow) {
      // This row's glyphs now, clipped to the row.
      p.setClipRect(QRect(0, y, cols.Room(), h));
      for (int k = 0; k < 2; ++k) drawGlyphs(k, rowStart[k]);
      p.setClipping(false);
    }
    if (scanGaps) {
      for (int i = 0; i <= lastCol - firstCol; ++i) {
        if (covered_[std::size_t(i)]) continue;
        if (cells.IsEmpty(firstCol + i, row)) continue;
        slow_.push_back({i, j, selected(i, j), 0, true});
      }
    }
  }

  for (int k = 0; k < 2; ++k) drawGlyphs(k, 0);

  // Cells drawn one by one, each clipped to its rectangle.
  if (!slow_.empty()) {
    p.setFont(qfont);
    for (const Slow& s : slow_) {
      const QRect cell(colX_[s.i], rowY_[s.j], colW_[s.i], rowH_[s.j]);
      if (!cell.intersects(area)) continue;
      p.setClipRect(cell);
      p.setPen(textColor[s.selected]);
      const QPointF origin(cell.x() + offset, cell.y() + offset + ascent_);
      if (s.isLong) {
        p.drawText(origin, canvas.DisplayText(cells.Get(firstCol + s.i, firstRow + s.j)));
      } else if (useRaw && glyph_[s.b]) {
        QGlyphRun run;
        run.setRawFont(raw_);
        const quint32 g = glyph_[s.b];
        run.setRawData(&g, &origin, 1);
        p.drawGlyphRun(QPointF(0, 0), run);
      } else {
        p.drawText(origin, QString(canvas.ByteChar(s.b)));
      }
    }
    p.setClipping(false);
  }

  // Underline and strike-out under each one-byte cell's character, as far
  // as its advance and the cell reach.
  for (const Line& l : lines_) {
    const QRect cell(colX_[l.i], rowY_[l.j], colW_[l.i], rowH_[l.j]);
    const qreal baseline = cell.y() + offset + ascent_;
    auto line = [&](qreal yOffset) {
      QRectF r(cell.x() + offset, baseline + yOffset - lineWidth_ / 2, l.advance, lineWidth_);
      p.fillRect(r & QRectF(cell), textColor[l.selected]);
    };
    if (underline_) line(underlineY_);
    if (strikeOut_) line(strikeOutY_);
  }

  if (focused && currentShows && colW_[ci] > 0 && rowH_[cj] > 0)
    DrawFocusFrame(p, QRect(colX_[ci], rowY_[cj], colW_[ci], rowH_[cj]));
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
