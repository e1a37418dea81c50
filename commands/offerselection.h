// Offers the grid's selection as the PRIMARY selection of X11 and Wayland,
// as the user makes it: a block of more than one cell, in the forms and by
// the rules of Copy Selection (one line per row, each ended by CR LF, at most
// the buffer's capacity and no NUL). A block that a copy would refuse offers
// nothing and shows no message. The clipboard, and its buffer `holdclip`,
// are not touched.
#pragma once

class TStringGrid;

void OfferSelectionAsPrimary(const TStringGrid& grid);
