// Setting up a node search's move picker: the normal start, and the
// futility start of the cut, all and excluded kinds.
#pragma once

#include <cstdint>

#include "board/picker.h"
#include "core/color.h"
#include "core/types.h"
#include "search/node_frame.h"

// The node's picker at the start of the normal sequence, offering the hash
// move and capturing among targets; a kind moves it to its reduced start
// (and narrows the targets) afterwards.
inline void SetUpPicker(MovePicker& picker, uint32_t hashMove, Bitboard targets) {
  picker.phase = PICK_NORMAL;
  picker.gainThreshold = 0;
  picker.badCount = 0;
  picker.hashMove = hashMove;
  picker.index = 0;
  picker.targets = targets;
}

// The picker of a cut, all or excluded node, capturing among the enemy
// pieces: far below beta (futilityOffset sets how far, by node kind) the
// futility sequence, which drops the enemy pawns from the targets further
// below still. Returns where the move count starts: 1 for the futility
// sequence, so that a reduced list never looks like a stalemate.
template <Color Us>
inline int32_t SetUpDeepPicker(MovePicker& picker, uint32_t hashMove, int32_t beta, int32_t depth, int32_t eval,
                               int32_t futilityOffset) {
  SetUpPicker(picker, hashMove, NodeSide<Us>::EnemyPieces());
  if (depth >= 20 || beta - eval < 48 * depth - futilityOffset) return 0;
  picker.phase = PICK_FUTILITY;
  if (beta - eval >= 48 * depth - 96) picker.targets &= ~NodeSide<Us>::EnemyPawns();
  return 1;
}

