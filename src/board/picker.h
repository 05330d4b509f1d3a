// Staged move picker: hands out a node's moves one at a time in search
// order, generating each class only when the previous one is used up.
#pragma once

#include <cstdint>

#include "board/capture_gen.h"
#include "core/color.h"
#include "core/types.h"

// Phase values. The starting values choose the sequence; after a call the
// phase tells which stage delivered the entry just returned.
enum : int32_t {
  // normal sequence
  PICK_NORMAL = 0,           // start
  PICK_HASH = 1,             // hash move returned
  PICK_GOOD_CAPTURES = 2,    // capture passing the class or exchange test
  PICK_KILLER1 = 3,
  PICK_KILLER2 = 4,
  PICK_QUIET = 5,            // sorted quiet move
  PICK_BAD_CAPTURES = 6,     // deferred capture, or the final 0
  // futility sequence
  PICK_FUTILITY = 7,         // start
  PICK_FUTILITY_HASH = 8,
  PICK_FUTILITY_CAPTURES = 9,   // capture of a target, or a promotion
  PICK_FUTILITY_CHECKS = 10,    // quiet check, or the final 0
  // caller-filled list
  PICK_LIST = 11,
  // low-depth gain sequence
  PICK_GAIN = 12,            // start
  PICK_GAIN_HASH = 13,
  PICK_GAIN_CAPTURES = 14,
  PICK_GAIN_CHECKS = 15,
  PICK_GAIN_MOVES = 16,      // gain move, or the final 0
  PICK_LAST_PHASE = 16
};

// Lives in the calling node's stack frame. Callers set phase, hashMove,
// index = 0, badCount = 0, and targets (futility), gainThreshold (gain) or
// moves (caller-filled list); nothing else needs initialising.
struct MovePicker {
  int32_t phase;
  int32_t gainThreshold;  // for the gain-move stage (positive)
  int32_t badCount;       // captures deferred into badMoves
  uint32_t hashMove;      // 0 = none; compared with the low 15 bits of entries
  uint32_t index;         // read position in moves, or in badMoves in phase 6
  Bitboard targets;       // futility: enemy pieces to capture, and quiet-check leave-out set
  MoveEntry moves[MOVE_LIST_SIZE];     // current stage's list, 0-terminated
  // Deferred captures in deferral order; a subset of one capture list, so
  // the same room as a list always suffices.
  MoveEntry badMoves[MOVE_LIST_SIZE];
};

// Next entry to search (move in the low 15 bits; hash move and killers
// bare, list entries with their scores), 0 when the sequence is used up. A
// finished sequence keeps returning 0.
template <Color Us> uint32_t NextMove(MovePicker* picker);
inline uint32_t NextMoveWhite(MovePicker* picker) { return NextMove<White>(picker); }
inline uint32_t NextMoveBlack(MovePicker* picker) { return NextMove<Black>(picker); }

// Best-first selection over a 0-terminated list: one walk from cur swaps
// every larger entry into hand, so that a cutoff after a few entries never
// pays for a sort. The largest entry of [cur, terminator) ends at cur and is
// returned, the others stay behind it; 0 at the terminator.
inline MoveEntry SelectLargest(MoveEntry* cur) {
  MoveEntry e = *cur;
  if (e == 0) return 0;
  for (MoveEntry* q = cur + 1; *q != 0; ++q) {
    if (*q > e) {
      MoveEntry larger = *q;
      *q = e;
      e = larger;
    }
  }
  *cur = e;
  return e;
}

// Removes the entries whose move is m1, m2 or m3 (0 matches nothing) from the
// list [begin, end), end being its terminator slot, and sorts the rest in
// descending order of the whole entry. Freed slots at the end become 0.
// Does nothing when end is not after begin.
void SortQuietMovesExcluding(MoveEntry* begin, MoveEntry* end, uint32_t m1, uint32_t m2, uint32_t m3);
