// Generated move lists: the room a caller gives one, the terminator a
// generator writes, and the sort of a short list of distinct entries.
#pragma once

#include <cassert>

#include "core/types.h"

// Room every caller gives a generated list (entries including the 0
// terminator). Any legal position fits in far fewer, but a set-up with many
// promoted pieces can pass 256 pseudo-legal moves.
constexpr int MOVE_LIST_SIZE = 512;

// Ends the list begun at start with its 0 terminator at end and returns end.
inline MoveEntry* EndMoveList(const MoveEntry* start, MoveEntry* end) {
  assert(end - start < MOVE_LIST_SIZE);
  (void)start;
  *end = 0;
  return end;
}

// Insertion sort of [begin, end), descending as unsigned numbers, from the
// last entry toward the first. The entries are distinct, so the order is
// the same for any correct sort; the lists are short enough for this one.
inline void SortEntriesDescending(MoveEntry* begin, MoveEntry* end) {
  // An empty list (no legal move) has no last entry to start from.
  if (begin == end) return;
  for (MoveEntry* p = end - 1; p > begin; p--) {
    const MoveEntry e = p[-1];
    MoveEntry* q = p;
    while (q < end && *q > e) {
      q[-1] = *q;
      q++;
    }
    q[-1] = e;
  }
}
