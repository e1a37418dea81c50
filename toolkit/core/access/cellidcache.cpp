/*
 * Pairs a list in order of use with a hash map from the packed cell to its list node; each change
 * must touch both. Dropped ids are returned, since the cache does not delete what they stand for.
 */
#include "toolkit/core/access/cellidcache.h"

CellIdCache::CellIdCache(std::size_t capacity) : capacity_(capacity < 1 ? 1 : capacity) {}

CellIdCache::Id CellIdCache::Find(int col, int row) {
  const auto it = map_.find(Key(col, row));
  if (it == map_.end()) return 0;
  // Splicing moves the node without invalidating the iterator kept in the map.
  order_.splice(order_.begin(), order_, it->second);
  return it->second->id;
}

CellIdCache::Id CellIdCache::Insert(int col, int row, Id id) {
  Id dropped = 0;
  if (map_.size() >= capacity_) {
    const Entry& last = order_.back();
    dropped = last.id;
    // Must come before pop_back, as `last` refers into that node.
    map_.erase(Key(last.col, last.row));
    order_.pop_back();
  }
  order_.push_front({col, row, id});
  map_[Key(col, row)] = order_.begin();
  return dropped;
}

std::vector<CellIdCache::Id> CellIdCache::RemoveOutside(int cols, int rows) {
  std::vector<Id> removed;
  for (auto it = order_.begin(); it != order_.end();) {
    if (it->col < cols && it->row < rows) {
      ++it;
      continue;
    }
    removed.push_back(it->id);
    map_.erase(Key(it->col, it->row));
    it = order_.erase(it);
  }
  return removed;
}

std::vector<CellIdCache::Id> CellIdCache::Clear() {
  std::vector<Id> removed;
  removed.reserve(order_.size());
  for (const Entry& e : order_) removed.push_back(e.id);
  order_.clear();
  map_.clear();
  return removed;
}
