// Offers the grid's selection as the PRIMARY selection of X11 and Wayland,
// as the user makes it: a block of more than one cell, in the forms and by
// the rules of Copy Selection (one line per row, each ended by CR LF, at most
// the buffer's capacity and no NUL). A block that a copy would refuse gives
// the PRIMARY selection up, where this program holds it, so that no older
// block stays there, and shows no message. A single cell changes nothing.
// The clipboard, and its buffer `holdclip`, are not touched.
#pragma once

class TStringGrid;

void OfferSelectionAsPrimary(const TStringGrid& grid);
