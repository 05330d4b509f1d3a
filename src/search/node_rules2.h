// Rules shared by the deep node searches (principal-variation, cut, all and
// excluded-move kinds) on top of the common node frame.
#pragma once

#include <cstdint>

#include "board/capture_gen.h"
#include "core/color.h"
#include "core/types.h"
#include "search/node_common.h"

// Best value before any move was searched at a principal-variation node.
constexpr int32_t SCORE_NONE = -32750;

// floor(log2(n)) for n >= 1, the move-count term of the reductions.
inline int32_t FloorLog2(uint32_t n) { return 31 - __builtin_clz(n); }

// Move source of the in-check deep kinds: the hash move alone first, then
// the ordered evasions up to the first 0 entry. The evasions are generated
// only after the hash move was searched, so their history order sees what
// that search learnt.
struct EvasionSource {
  uint32_t hashMove;
  MoveEntry* next;   // null until the evasions are generated
  bool hashDone;
  MoveEntry list[MOVE_LIST_SIZE];

  explicit EvasionSource(uint32_t hash) : hashMove(hash), next(nullptr), hashDone(hash == 0) {}

  // Next move (low 15 bits), 0 when none is left.
  template <Color Us> uint32_t Next() {
    if (!hashDone) {
      hashDone = true;
      return hashMove;
    }
    if (next == nullptr) {
      GenerateOrderedEvasions<Us>(list, hashMove);
      next = list;
    }
    const MoveEntry e = *next;
    if (e == 0) return 0;
    ++next;
    return e & MOVE_MASK;
  }
};
