// A bounded map from grid cells to the ids of the objects made for them, the
// least recently used dropped first. The accessible grid keeps the cell
// interfaces it made here, so that asking twice for a cell gives the same
// object while a grid of millions of cells costs no more than the cache.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <unordered_map>
#include <vector>

class CellIdCache {
 public:
  using Id = unsigned;  // 0 is no id
  explicit CellIdCache(std::size_t capacity);

  // The id kept for the cell, or 0; a hit makes the cell the most recent.
  Id Find(int col, int row);
  // Keeps `id` for a cell that has none; returns the id dropped to make
  // room, or 0.
  Id Insert(int col, int row, Id id);
  // Drops the cells outside columns [0, cols) and rows [0, rows) and
  // returns their ids.
  std::vector<Id> RemoveOutside(int cols, int rows);
  // Drops every cell and returns their ids.
  std::vector<Id> Clear();

  std::size_t Size() const { return map_.size(); }
  std::size_t Capacity() const { return capacity_; }

 private:
  struct Entry {
    int col, row;
    Id id;
  };
  static std::uint64_t Key(int col, int row) {
    return (std::uint64_t(std::uint32_t(row)) << 32) | std::uint32_t(col);
  }

  std::size_t capacity_;
  std::list<Entry> order_;  // most recent first
  std::unordered_map<std::uint64_t, std::list<Entry>::iterator> map_;
};
