// How the long vectors of a grid grow: an array's slots, its value store, its
// index values and their position table. Filled one entry at a time, a
// vector that doubles leaves up to half of itself unused once the grid is
// built; growing by an eighth leaves at most an eighth, for a few more
// copies of the entries (still a constant number per entry).
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace kxhost {

// Makes room for `size` entries.
template <class T>
void makeRoomFor(std::vector<T>& entries, std::size_t size) {
  if (size > entries.capacity()) entries.reserve(std::max(size, entries.capacity() + entries.capacity() / 8 + 8));
}

}  // namespace kxhost
