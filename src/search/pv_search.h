// Full-window search of the nodes on the principal variation: cuts from the
// table only on exact entries, stores a lower bound at every alpha raise and
// an exact value (which also feeds the principal-variation table) at the end.
#pragma once

#include <cstdint>

#include "core/color.h"
#include "core/types.h"

// inCheck: nonzero when the side to move is in check (the caller read it from
// the checkers of the record it just made). Depth in half plies.
template <Color Us> int32_t PvSearch(int32_t alpha, int32_t beta, int32_t depth, int32_t inCheck);
inline int32_t PvSearchWhite(int32_t alpha, int32_t beta, int32_t depth, int32_t inCheck) {
  return PvSearch<White>(alpha, beta, depth, inCheck);
}
inline int32_t PvSearchBlack(int32_t alpha, int32_t beta, int32_t depth, int32_t inCheck) {
  return PvSearch<Black>(alpha, beta, depth, inCheck);
}
