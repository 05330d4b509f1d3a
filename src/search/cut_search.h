// Zero-window search of a node expected to fail high: internal deepening
// without a hash move, a singular test with one, hard pruning and reduction
// of late quiet moves. The in-check variant searches every evasion.
#pragma once

#include <cstdint>

#include "core/color.h"
#include "core/types.h"

// Fail-soft answer to "does the side to move reach beta?"; depth >= 8
// (in check >= 7), in half plies.
template <Color Us> int32_t CutSearch(int32_t beta, int32_t depth);
inline int32_t CutSearchWhite(int32_t beta, int32_t depth) { return CutSearch<White>(beta, depth); }
inline int32_t CutSearchBlack(int32_t beta, int32_t depth) { return CutSearch<Black>(beta, depth); }

template <Color Us> int32_t CutSearchInCheck(int32_t beta, int32_t depth);
inline int32_t CutSearchInCheckWhite(int32_t beta, int32_t depth) { return CutSearchInCheck<White>(beta, depth); }
inline int32_t CutSearchInCheckBlack(int32_t beta, int32_t depth) { return CutSearchInCheck<Black>(beta, depth); }
