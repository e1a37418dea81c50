// Changing both counts of the grid as one step: the grid refuses a count
// outside 1 to TStringGrid::MaxCount (and then changes nothing), so a
// refused count is asked for before the other one changes. Either both
// counts change or neither does.
#pragma once

class TStringGrid;

// Which count is set first when both are accepted.
enum class CountOrder { RowsFirst, ColumnsFirst };

// Throws the grid's own error when either count is refused.
void SetGridCounts(TStringGrid& grid, int cols, int rows, CountOrder order);
