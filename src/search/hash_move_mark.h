// How the searches lift the hash move in a generated list.
#pragma once

#include <cstdint>

#include "core/types.h"

// Score bits all set: the entry or-ed with it sorts above every scored entry
// (the root list, the principal-variation evasion order).
constexpr uint32_t HASH_TOP_MARK = 0xffff0000u;

// Marks or-ed into the hash move's entries before the quiescence searches'
// best-first selection: one for a capture list (the top), one for an
// evasion list.
constexpr uint32_t HASH_CAPTURE_MARK = HASH_TOP_MARK;
constexpr uint32_t HASH_EVASION_MARK = 0xfff00000u;

// Raises the entries of the hash move in a generated list by mark.
inline void MarkHashMove(MoveEntry* list, uint32_t hashMove, uint32_t mark) {
  if (hashMove == 0) return;
  for (MoveEntry* p = list; *p != 0; ++p)
    if ((*p & MOVE_MASK) == hashMove) *p |= mark;
}
