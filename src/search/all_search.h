// Zero-window search of a node expected to fail low: no internal deepening
// and no singular test; gain, exchange and post-move prunes and log-count
// reductions of late quiet moves. The in-check variant searches every evasion.
#pragma once

#include <cstdint>

#include "core/color.h"
#include "core/types.h"

// Fail-soft answer to "does the side to move reach beta?"; depth >= 8
// (in check >= 7), in half plies.
template <Color Us> int32_t AllSearch(int32_t beta, int32_t depth);
inline int32_t AllSearchWhite(int32_t beta, int32_t depth) { return AllSearch<White>(beta, depth); }
inline int32_t AllSearchBlack(int32_t beta, int32_t depth) { return AllSearch<Black>(beta, depth); }

template <Color Us> int32_t AllSearchInCheck(int32_t beta, int32_t depth);
inline int32_t AllSearchInCheckWhite(int32_t beta, int32_t depth) { return AllSearchInCheck<White>(beta, depth); }
inline int32_t AllSearchInCheckBlack(int32_t beta, int32_t depth) { return AllSearchInCheck<Black>(beta, depth); }
