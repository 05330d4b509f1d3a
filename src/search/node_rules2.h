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
