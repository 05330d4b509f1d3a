// Zero-window search of the last few half plies (depth 2 to 7) above the
// quiescence search, leaning on the static evaluation.
#pragma once

#include <cstdint>

#include "core/color.h"

template <Color Us> int32_t LowDepthSearch(int32_t beta, int32_t depth);
inline int32_t LowDepthSearchWhite(int32_t beta, int32_t depth) { return LowDepthSearch<White>(beta, depth); }
inline int32_t LowDepthSearchBlack(int32_t beta, int32_t depth) { return LowDepthSearch<Black>(beta, depth); }

// Side to move in check, at depth 7 or less (0 or below in check sequences).
template <Color Us> int32_t LowDepthSearchInCheck(int32_t beta, int32_t depth);
inline int32_t LowDepthSearchInCheckWhite(int32_t beta, int32_t depth) { return LowDepthSearchInCheck<White>(beta, depth); }
inline int32_t LowDepthSearchInCheckBlack(int32_t beta, int32_t depth) { return LowDepthSearchInCheck<Black>(beta, depth); }
