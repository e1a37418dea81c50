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
//
// In the UTF-8 script a cell of several bytes holds the character (grapheme
// cluster) a load laid out there (toolkit/core/text/utf8layout.h): drawn in
// its cell, a wide one once across its cell and the empty cell right of it,
// which share a tint (the cell's text colour faintly over its background,
// with a gap to the next character); a cluster of width 0 as a placeholder
// (a combining mark on a dotted circle). A character of one code point comes
// from the font or fontconfig's fallback, shaped once and kept in a small
// cache; a cluster of several, or a placeholder, is drawn as text, clipped to
// its cells. One-byte cells show as in Western. Only the visible cells are
// read, and the one left of the view for a wide character begun there.
#pragma once

#include <QFont>
#include <QPoint>
#include <QPointF>
#include <QRawFont>
#include <QRect>
#include <QString>
#include <cstdint>
#include <string_view>
#include <vector>

#include "toolkit/core/grid/axislayout.h"
#include "toolkit/core/grid/gridmodel.h"
#include "toolkit/text/tcanvas.h"

class QPainter;

class GridPainter {
 public:
  // Paints the part `area` of the view that `cols` and `rows` lay out, in the
  // canvas's font: the background and selection, then each row's cells
  // gathered (glyphs into runs, tints drawn), then the runs, the cells and
  // characters drawn alone, underline and strike-out, and the focus frame.
  void Paint(QPainter& p, const QRect& area, const GridModel& grid, const AxisLayout& cols,
             const AxisLayout& rows, const TCanvas& canvas, bool focused);

 private:
  void Build(const TCanvas& canvas);

  // What the steps of one paint share (the painter, the visible range, the
  // selection and the colours), and the row being gathered.
  struct Frame;
  struct FrameRow;
  void PlaceCells(const AxisLayout& cols, const AxisLayout& rows);
  void FillBackground(const Frame& f);
  void ClearScratch();
  void GatherRow(const Frame& f, int j);
  void GatherCells(const Frame& f, const FrameRow& r);
  void AddOneByteCells(const Frame& f, const FrameRow& r, int c0, std::string_view bytes);
  void AddLongCell(const Frame& f, const FrameRow& r, int lead, int span, std::string_view text);
  void AddCharacter(const Frame& f, const FrameRow& r, int lead, int last, char32_t code);
  void AddTints(const Frame& f, const FrameRow& r, int lead, int last, int i0, int i1);
  template <class Add>
  void ForEachSelectionPiece(const Frame& f, const FrameRow& r, int i0, int i1, Add&& add) const;
  int LeadX(const Frame& f, int lead, int i0) const;
  void DrawTints(const Frame& f);
  void DrawGlyphs(const Frame& f, std::size_t k, std::size_t from);
  void DrawCellsAlone(const Frame& f);
  void DrawCharactersAlone(const Frame& f);
  void DrawLines(const Frame& f);
  void DrawFocusFrame(QPainter& p, const QRect& cell);

  // A character's glyphs, shaped with font fallback, relative to the text
  // origin of its lead cell (the cell's text offset and the baseline).
  static constexpr int MaxParts = 4;
  struct CharGlyphs {
    char32_t code = ~char32_t(0);  // ~0: an empty slot
    int count = 0;                 // parts; 0: drawn as text
    std::uint8_t font[MaxParts] = {};
    quint32 glyph[MaxParts] = {};
    QPointF offset[MaxParts];
    int inkLeft = 0, inkRight = 0, inkTop = 0, inkBottom = 0;  // from the cell's corner
    int advance = 0;
  };
  const CharGlyphs& Glyphs(char32_t code);
  int FontIndex(const QRawFont& font);
  void DrawChar(QPainter& p, const CharGlyphs& g, const QPointF& origin);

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

  // The UTF-8 script: the raw fonts glyphs come from (0: raw_), and the
  // characters shaped so far, by code point in a direct-mapped table.
  bool utf8_ = false;
  std::vector<QRawFont> fonts_;
  std::vector<CharGlyphs> chars_;

  // Scratch of one paint: the visible cells' places, and a run of glyphs
  // per font and colour (font * 2 + selected).
  std::vector<int> colX_, colW_, rowY_, rowH_;
  struct Run {
    std::vector<quint32> glyphs;
    std::vector<QPointF> positions;
  };
  std::vector<Run> runs_;
  Run& RunOf(int font, bool selected);
  std::vector<std::size_t> rowStart_;
  std::vector<QRect> tints_[2];
  struct SlowChar {
    CharGlyphs glyphs;  // a copy: the cache may reuse its slot meanwhile
    QPointF origin;
    QRect clip;
    bool selected;
  };
  std::vector<SlowChar> slowChars_;
  struct SlowText {
    QString text;
    QPointF origin;
    QRect clip;
    bool selected;
  };
  std::vector<SlowText> slowTexts_;
  struct Slow {
    int i, j;  // visible column and row index
    bool selected;
    unsigned char b;  // the byte, when not a long cell
    bool isLong;
  };
  std::vector<Slow> slow_;
  struct Line {
    QRect clip;  // the cell, or the visible cells of a character
    int x, y;    // the corner of the (lead) cell
    int advance;
    bool selected;
  };
  std::vector<Line> lines_;
  std::vector<QPoint> framePoints_;
};
