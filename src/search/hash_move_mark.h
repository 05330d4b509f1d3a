// How the quiescence searches lift the hash move in a generated list.
#pragma once

#include <cstdint>

#include "core/types.h"

// Raises the entries of the hash move in a generated list by mark.
inline void MarkHashMove(MoveEntry* list, uint32_t hashMove, uint32_t mark) {
  if (hashMove == 0) return;
  for (MoveEntry* p = list; *p != 0; ++p)
    if ((*p & MOVE_MASK) == hashMove) *p |= mark;
}
