// Full-window quiescence search on the principal variation: also losing
// captures at its first ply, quiet checks one ply deeper and quiet moves
// with a large recorded gain; stores exact values.
#pragma once

#include <cstdint>

#include "core/color.h"

// Entered with depth 1 from the principal-variation search.
template <Color Us> int32_t PvQuiescence(int32_t alpha, int32_t beta, int32_t depth);
inline int32_t PvQuiescenceWhite(int32_t alpha, int32_t beta, int32_t depth) { return PvQuiescence<White>(alpha, beta, depth); }
inline int32_t PvQuiescenceBlack(int32_t alpha, int32_t beta, int32_t depth) { return PvQuiescence<Black>(alpha, beta, depth); }

// Side to move in check; prunes nothing.
template <Color Us> int32_t PvQuiescenceInCheck(int32_t alpha, int32_t beta, int32_t depth);
inline int32_t PvQuiescenceInCheckWhite(int32_t alpha, int32_t beta, int32_t depth) {
  return PvQuiescenceInCheck<White>(alpha, beta, depth);
}
inline int32_t PvQuiescenceInCheckBlack(int32_t alpha, int32_t beta, int32_t depth) {
  return PvQuiescenceInCheck<Black>(alpha, beta, depth);
}
