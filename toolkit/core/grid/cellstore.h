// The cells of a grid: one byte string per (column, row), both from 0, kept
// independently of any column or row count. A cell never given a string holds
// the empty string.
//
// Cells cost about one byte each: a row keeps its one-byte cells side by side,
// empty cells cost next to nothing, and the rare cell of more than one byte
// lives in a side table. Readers that must see every cell of a large grid
// (refit, block copy) walk only what is stored, through ForEachRun,
// ForEachLongCell and ForEachUsedRow.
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

  // Prepares for rows up to `lastRow` to be appended in ascending order with
  // `bytes` one-byte cells in all, each row one run from one column, through
  // SetRun (a file load): their memory is taken now, in one large block
  // (LoadArena) when there are many bytes. A run that continues the row
  // appended last goes on in place. Any other write works as ever.
  // ReserveForAppend(0, 0) lets go of what the appends have not used.
  void ReserveForAppend(int lastRow, std::uint64_t bytes);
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
  // The same for the long cells of rows [row0, row1], in ascending order of
  // row and then column.
  template <class F>
  void ForEachLongCellInRows(int row0, int row1, F&& f) const;

  // f(int row) for each row in [row0, row1] that holds a non-empty cell of
  // one byte, in ascending order. (Long cells are visited by ForEachLongCell.)
  template <class F>
  void ForEachUsedRow(int row0, int row1, F&& f) const;

  std::size_t LongCellCount() const;

  // Exchanges the whole contents of two stores.
  void Swap(CellStore& other) noexcept { std::swap(impl_, other.impl_); }

  // Bytes of heap memory the store holds, for benchmarks and tests of scale.
  std::size_t MemoryUsage() const;

 private:
  struct Impl;
  Impl* impl_;
  // Non-template hooks for the templates above.
  struct RunSink {
    void* context;
    void (*call)(void* context, int col, std::string_view bytes);
  };
  struct LongSink {
    void* context;
    void (*call)(void* context, int col, int row, std::string_view s);
  };
  struct RowSink {
    void* context;
    void (*call)(void* context, int row);
  };
  void VisitRuns(int row, RunSink sink) const;
  void VisitLongCells(LongSink sink) const;
  void VisitLongCellsInRows(int row0, int row1, LongSink sink) const;
  void VisitUsedRows(int row0, int row1, RowSink sink) const;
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
  VisitLongCells(LongSink{Context(f), [](void* c, int col, int row, std::string_view s) {
                            (*static_cast<Callable<F>*>(c))(col, row, s);
                          }});
}

template <class F>
void CellStore::ForEachLongCellInRows(int row0, int row1, F&& f) const {
  VisitLongCellsInRows(row0, row1,
                       LongSink{Context(f), [](void* c, int col, int row, std::string_view s) {
                                  (*static_cast<Callable<F>*>(c))(col, row, s);
                                }});
}

template <class F>
void CellStore::ForEachUsedRow(int row0, int row1, F&& f) const {
  VisitUsedRows(row0, row1, RowSink{Context(f), [](void* c, int row) {
                                      (*static_cast<Callable<F>*>(c))(row);
                                    }});
}
