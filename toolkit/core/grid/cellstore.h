// The cells of a grid: one byte string per (column, row), both from 0, kept
// independently of any column or row count. A cell never given a string holds
// the empty string.
//
// Cells cost about one byte each: a row keeps its cells side by side, empty
// cells cost next to nothing, and a cell of more than one byte (a character
// of a UTF-8 line) costs half a byte beyond its bytes. Readers that must see
// every cell of a large grid (refit, block copy) walk only what is stored,
// through ForEachRun, ForEachLongCell, ForEachUsedRow and ForEachCell.
//
// For one thread only: even reading updates a small cache.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "toolkit/core/grid/gridlimits.h"

class CellStore {
 public:
  CellStore();
  ~CellStore();
  CellStore(const CellStore&) = delete;
  CellStore& operator=(const CellStore&) = delete;

  // Columns and rows from 0 to MaxIndex are stored: every cell of a grid of
  // the largest count. Negative indices are an error of the caller
  // (std::out_of_range).
  static constexpr int MaxIndex = GridMaxCount - 1;

  std::string Get(int col, int row) const;
  bool IsEmpty(int col, int row) const;
  void Set(int col, int row, std::string_view s);
  // Sets bytes.size() adjacent cells from (col, row) on, one byte each: the
  // same as Set for each byte, in one call.
  void SetRun(int col, int row, std::string_view bytes);
  // Sets lengths.size() adjacent cells from (col, row) on, cell i to the
  // next lengths[i] bytes of `bytes` (0: the cell is emptied): the same as
  // Set for each cell, in one call, and as cheap as SetRun for a row that a
  // load appends. The lengths must add up to bytes.size()
  // (std::invalid_argument).
  void SetCells(int col, int row, std::string_view bytes, std::span<const std::uint32_t> lengths);

  // Prepares for rows up to `lastRow` to be appended in ascending order with
  // `bytes` one-byte cells in all, each row one run from one column, through
  // SetRun (a file load): their memory is taken now, in one large block
  // (LoadArena) when there are many bytes. A run that continues the row
  // appended last goes on in place. Rows that such a load sets through
  // SetCells (the cells of UTF-8 lines) go into that block too while it has
  // room. Any other write works as ever.
  // ReserveForAppend(0, 0) lets go of what the appends have not used.
  void ReserveForAppend(int lastRow, std::uint64_t bytes);
  // A load in parts, each placed apart into a store of its own (on a thread
  // of its own), then joined. PartBytes: what a part of rows firstRow to
  // lastRow with `bytes` one-byte cells at most takes of the block reserved
  // for the whole (ReserveForParts with the sum of the parts' PartBytes).
  // LendReserve: the empty `part` appends its rows into [offset, offset +
  // PartBytes) of that block (offset: the PartBytes of the parts before);
  // it only reads this store, so each part's thread may lend its own.
  // TakeRows: the blocks of rows that hold rows firstRow to lastRow move
  // from `part` into this store, which holds nothing there; the part holds
  // nothing else in them.
  // ReserveForParts: the block for parts whose PartBytes add up to
  // partBytes, exactly that large (a block larger than it uses would fault
  // huge pages past the last part's end).
  static std::uint64_t PartBytes(int firstRow, int lastRow, std::uint64_t bytes);
  void ReserveForParts(int lastRow, std::uint64_t partBytes);
  void LendReserve(CellStore& part, std::uint64_t offset, int firstRow, int lastRow,
                   std::uint64_t bytes) const;
  // Several threads may each TakeRows of their own parts at once (whose
  // blocks differ) into a store that nothing else has touched since its
  // ReserveForParts.
  void TakeRows(CellStore& part, int firstRow, int lastRow);

  // The same as SetRun(col, firstRow + i, rows[i]) for each row i in order:
  // the rows of a file load, a block of them at a time (RowBatch), the rows
  // that continue the tail of the appended rows each copied once from where
  // it lies. An empty row sets nothing. Rows outside the store, empty or not,
  // are an error (std::out_of_range) that sets nothing.
  //
  // What the caller may know of the rows: with `readPast`, each may be read
  // up to ReadPastBytes past its end (rows in a buffer with that many bytes
  // to spare), so that a short row is copied in one step; `longest`, when
  // not 0, is a length no row exceeds, so that the rows need no look before
  // they are copied.
  static constexpr std::size_t ReadPastBytes = 16;
  struct RowsKnown {
    bool readPast = false;
    std::size_t longest = 0;
  };
  void AppendRows(int col, int firstRow, std::span<const std::string_view> rows, RowsKnown known);
  void AppendRows(int col, int firstRow, std::span<const std::string_view> rows) {
    AppendRows(col, firstRow, rows, RowsKnown{});
  }

  // Empties every cell of the inclusive rectangle, in time that grows with
  // the rows it spans and what is stored there, not with its area.
  void ClearRect(int col0, int row0, int col1, int row1);

  // f(int col, std::string_view bytes) for each maximal run of adjacent
  // one-byte cells of `row`, in ascending column order; bytes[i] is the cell
  // at col + i.
  template <class F>
  void ForEachRun(int row, F&& f) const;

  // f(int col, int row, std::string_view s) for each cell holding more than
  // one byte, in no particular order.
  template <class F>
  void ForEachLongCell(F&& f) const;
  // The same with f(int col, int row, std::string_view s, bool nextEmpty),
  // nextEmpty telling whether the cell right of it is empty.
  template <class F>
  void ForEachLongCellAndNext(F&& f) const;

  // f(int row) for each row in [row0, row1] that holds a non-empty cell of
  // one byte, in ascending order. (Long cells are visited by ForEachLongCell.)
  template <class F>
  void ForEachUsedRow(int row0, int row1, F&& f) const;

  // f(int col, std::string_view s) for each non-empty cell of `row` in
  // columns [col0, col1], in ascending column order; the time grows with
  // the row's runs before col0 and the cells visited.
  template <class F>
  void ForEachCell(int row, int col0, int col1, F&& f) const;
  // The same cells in pieces: f(int col, std::string_view s, bool run) with
  // run true for s.size() adjacent one-byte cells from col, false for one
  // cell of more than one byte.
  template <class F>
  void ForEachCellPiece(int row, int col0, int col1, F&& f) const;

  std::size_t LongCellCount() const;

  // Exchanges the whole contents of two stores.
  void Swap(CellStore& other) noexcept { std::swap(impl_, other.impl_); }

  // Bytes of heap memory the store holds, for benchmarks and tests of scale.
  std::size_t MemoryUsage() const;

 private:
  struct Impl;
  Impl* impl_;
  // ReserveForAppend's work: a block of `bytes`, and with `housing` room
  // for the blocks of rows too.
  void Reserve(int lastRow, std::uint64_t bytes, bool housing);
  // Non-template hooks for the templates above.
  struct RunSink {
    void* context;
    void (*call)(void* context, int col, std::string_view bytes);
  };
  struct LongSink {
    void* context;
    void (*call)(void* context, int col, int row, std::string_view s, bool nextEmpty);
  };
  struct RowSink {
    void* context;
    void (*call)(void* context, int row);
  };
  struct CellSink {
    void* context;
    void (*call)(void* context, int col, std::string_view s, bool run);
  };
  void VisitRuns(int row, RunSink sink) const;
  void VisitLongCells(LongSink sink) const;
  void VisitUsedRows(int row0, int row1, RowSink sink) const;
  void VisitCells(int row, int col0, int col1, CellSink sink) const;
  // The callable as the sinks carry it, whether it came as a temporary, a
  // named lambda or a const one.
  template <class F>
  static void* Context(F& f) {
    return const_cast<void*>(static_cast<const void*>(&f));
  }
  template <class F>
  using Callable = std::remove_reference_t<F>;
};

template <class F>
void CellStore::ForEachRun(int row, F&& f) const {
  VisitRuns(row, RunSink{Context(f), [](void* c, int col, std::string_view b) {
                           (*static_cast<Callable<F>*>(c))(col, b);
                         }});
}

template <class F>
void CellStore::ForEachLongCell(F&& f) const {
  VisitLongCells(LongSink{Context(f), [](void* c, int col, int row, std::string_view s, bool) {
                            (*static_cast<Callable<F>*>(c))(col, row, s);
                          }});
}

template <class F>
void CellStore::ForEachLongCellAndNext(F&& f) const {
  VisitLongCells(
      LongSink{Context(f), [](void* c, int col, int row, std::string_view s, bool nextEmpty) {
                 (*static_cast<Callable<F>*>(c))(col, row, s, nextEmpty);
               }});
}

template <class F>
void CellStore::ForEachUsedRow(int row0, int row1, F&& f) const {
  VisitUsedRows(row0, row1, RowSink{Context(f), [](void* c, int row) {
                                      (*static_cast<Callable<F>*>(c))(row);
                                    }});
}

template <class F>
void CellStore::ForEachCell(int row, int col0, int col1, F&& f) const {
  VisitCells(row, col0, col1,
             CellSink{Context(f), [](void* c, int col, std::string_view s, bool run) {
                        if (!run) {
                          (*static_cast<Callable<F>*>(c))(col, s);
                          return;
                        }
                        for (std::size_t i = 0; i < s.size(); ++i)
                          (*static_cast<Callable<F>*>(c))(col + static_cast<int>(i),
                                                          s.substr(i, 1));
                      }});
}

template <class F>
void CellStore::ForEachCellPiece(int row, int col0, int col1, F&& f) const {
  VisitCells(row, col0, col1,
             CellSink{Context(f), [](void* c, int col, std::string_view s, bool run) {
                        (*static_cast<Callable<F>*>(c))(col, s, run);
                      }});
}
