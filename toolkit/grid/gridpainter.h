// Paints the visible cells of a grid: the window colour, the selection in
// one fill, each row's one-byte characters in a glyph run, the few cells that
// need more (long cells, characters missing from the font, ink beyond the
// cell) one by one and clipped, underline and strike-out, and the focused
// current cell's dotted frame, which inverts what lies beneath it. There are
// no lines between cells.
//
// Every width it draws with comes from the canvas's table of extents, the
// one that loading and the refit measure with; what each byte is drawn as is
// the canvas's too. It keeps only the font's glyphs and their ink boxes,
// rebuilt when the font changes, and buffers reused from paint to paint.
#pragma once

#include <QFont>
#include <QPoint>
#include <QPointF>
#include <QRawFont>
#include <QRect>
#include <vector>

#include "toolkit/core/grid/axislayout.h"
#include "toolkit/core/grid/gridmodel.h"
#include "toolkit/text/tcanvas.h"

class QPainter;

class GridPainter {
 public:
  // Paints the part `area` of the view that `cols` and `rows` lay out, in the
  // canvas's font.
  void Paint(QPainter& p, const QRect& area, const GridModel& grid, const AxisLayout& cols,
             const AxisLayout& rows, const TCanvas& canvas, bool focused);

 private:
  void Build(const TCanvas& canvas);
  void DrawFocusFrame(QPainter& p, const QRect& cell);

  // The font's glyph of each byte (0: none) and its ink box with the text
  // drawn at the cell's text offset.
  bool built_ = false;
  QFont font_;
  int codePage_ = 0;  // QFont does not carry the script
  QRawFont raw_;
  int ascent_ = 0;
  quint32 glyph_[256] = {};
  int inkLeft_[256] = {}, inkRight_[256] = {}, inkTop_[256] = {}, inkBottom_[256] = {};
  int inkTopMin_ = 0, inkBottomMax_ = 0;
  bool underline_ = false, strikeOut_ = false;
  qreal underlineY_ = 0, strikeOutY_ = 0, lineWidth_ = 1;

  // Scratch of one paint.
  std::vector<int> colX_, colW_, rowY_, rowH_;
  std::vector<quint32> glyphs_[2];
  std::vector<QPointF> positions_[2];
  std::vector<char> covered_;
  struct Slow {
    int i, j;  // visible column and row index
    bool selected;
    unsigned char b;  // the byte, when not a long cell
    bool isLong;
  };
  std::vector<Slow> slow_;
  struct Line {
    int i, j, advance;
    bool selected;
  };
  std::vector<Line> lines_;
  std::vector<QPoint> framePoints_;
};
