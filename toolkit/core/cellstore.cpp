/*
 * Stores cell strings sparsely in sorted maps. Empty strings are never stored and a row that loses
 * its last cell is erased, so a missing entry is what an empty cell looks like. Writes pass
 * through Set, also for SetRun, while ClearRect erases directly; both keep the long cell count in
 * step. The Visit methods walk in ascending order and pass what they find to the sink's function
 * along with its context.
 */
#include "toolkit/core/cellstore.h"

#include <map>
#include <stdexcept>

// A plain map of rows to maps of columns to strings.
struct CellStore::Impl {
  std::map<int, std::map<int, std::string>> rows;
  // Number of cells holding more than one byte, kept current so that LongCellCount need not walk
  // the maps.
  std::size_t longCells = 0;
};

namespace {

void CheckIndex(int col, int row) {
  if (col < 0 || row < 0 || col > CellStore::MaxIndex || row > CellStore::MaxIndex)
    throw std::out_of_range("cell index out of range");
}

}  // namespace

CellStore::CellStore() : impl_(new Impl) {}
CellStore::~CellStore() {
  delete impl_;
}

std::string CellStore::Get(int col, int row) const {
  CheckIndex(col, row);
  auto r = impl_->rows.find(row);
  if (r == impl_->rows.end()) return {};
  auto c = r->second.find(col);
  return c == r->second.end() ? std::string() : c->second;
}

bool CellStore::IsEmpty(int col, int row) const {
  CheckIndex(col, row);
  auto r = impl_->rows.find(row);
  return r == impl_->rows.end() || r->second.find(col) == r->second.end();
}

void CellStore::Set(int col, int row, std::string_view s) {
  CheckIndex(col, row);
  auto r = impl_->rows.find(row);
  if (r != impl_->rows.end()) {
    auto c = r->second.find(col);
    if (c != r->second.end()) {
      // The old value leaves the count before the new one enters it, so replacing "ab" with "cd"
      // goes down one and up one.
      if (c->second.size() > 1) --impl_->longCells;
      r->second.erase(c);
      // `r` is dead after this erase, which is why the store below looks the row up again.
      if (r->second.empty()) impl_->rows.erase(r);
    }
  }
  if (s.empty()) return;
  if (s.size() > 1) ++impl_->longCells;
  impl_->rows[row][col] = std::string(s);
}

void CellStore::SetRun(int col, int row, std::string_view bytes) {
  if (bytes.empty()) return;
  CheckIndex(col, row);
  // Compares by subtraction, since adding the size to `col` could overflow. Being done before the
  // first Set, it makes a run that is too long throw with nothing written. At column MaxIndex just
  // one byte fits.
  if (bytes.size() - 1 > static_cast<std::size_t>(MaxIndex - col))
    throw std::out_of_range("cell run out of range");
  for (std::size_t i = 0; i < bytes.size(); ++i)
    Set(col + static_cast<int>(i), row, bytes.substr(i, 1));
}

void CellStore::ClearRect(int col0, int row0, int col1, int row1) {
  CheckIndex(col0, row0);
  CheckIndex(col1, row1);
  // Corners in the wrong order clear nothing, though both have passed the index check by then.
  if (col0 > col1 || row0 > row1) return;
  auto r = impl_->rows.lower_bound(row0);
  while (r != impl_->rows.end() && r->first <= row1) {
    auto& cols = r->second;
    for (auto c = cols.lower_bound(col0); c != cols.end() && c->first <= col1;) {
      if (c->second.size() > 1) --impl_->longCells;
      c = cols.erase(c);
    }
    r = cols.empty() ? impl_->rows.erase(r) : std::next(r);
  }
}

std::size_t CellStore::LongCellCount() const {
  return impl_->longCells;
}

std::size_t CellStore::MemoryUsage() const {
  std::size_t bytes = sizeof(Impl);
  for (const auto& [row, cols] : impl_->rows) {
    bytes += 64;
    // An estimate: a flat 64 for each row and cell, plus the buffer of strings longer than 15
    // bytes.
    for (const auto& [col, s] : cols) bytes += 64 + (s.size() > 15 ? s.capacity() + 1 : 0);
  }
  return bytes;
}

void CellStore::VisitRuns(int row, RunSink sink) const {
  auto r = impl_->rows.find(row);
  if (r == impl_->rows.end()) return;
  std::string run;
  int start = 0;
  int next = -1;
  for (const auto& [col, s] : r->second) {
    // Skipping leaves `next` where it was, so a longer cell ends the run as a gap does. One-byte
    // cells at 1, 2 and 4 give a run of two from 1 and a run of one from 4.
    if (s.size() != 1) continue;
    if (col != next && !run.empty()) {
      sink.call(sink.context, start, run);
      run.clear();
    }
    if (run.empty()) start = col;
    run += s;
    next = col + 1;
  }
  // The loop hands over a run only when a later one starts, so the last is still pending here.
  if (!run.empty()) sink.call(sink.context, start, run);
}

void CellStore::VisitLongCells(LongSink sink) const {
  for (const auto& [row, cols] : impl_->rows)
    for (const auto& [col, s] : cols)
      if (s.size() > 1) sink.call(sink.context, col, row, s);
}

void CellStore::VisitUsedRows(int row0, int row1, RowSink sink) const {
  for (auto r = impl_->rows.lower_bound(row0); r != impl_->rows.end() && r->first <= row1; ++r) {
    for (const auto& [col, s] : r->second) {
      // One one-byte cell is enough to report the row, once; rows holding only longer cells are
      // passed over.
      if (s.size() == 1) {
        sink.call(sink.context, r->first);
        break;
      }
    }
  }
}
