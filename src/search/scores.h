// Score bounds of the searches: the window limits and evaluation margins of
// the node kinds, and the mark of a node (or root) that has no value yet.
#pragma once

#include <cstdint>

constexpr int32_t ZERO_WINDOW_LIMIT = 29999;   // zero-window searches clamp beta here
constexpr int32_t PV_WINDOW_LIMIT = 30000;     // the full-window kinds clamp here
constexpr int32_t DEEP_EVAL_MARGIN = 300;      // evaluation window of cut, all, excluded nodes
constexpr int32_t SHALLOW_EVAL_MARGIN = 150;   // low-depth and quiescence nodes

// Best value before any move was searched, at the root and at a
// principal-variation node; below every score a search returns.
constexpr int32_t SCORE_NONE = -32750;

// Scores beyond this, either way, come from a mate found by the search.
constexpr int32_t MATE_SCORE_BOUND = 25000;

// Below this beta the side is already losing to a mate: no prune may hide one.
constexpr int32_t PRUNE_BETA_FLOOR = -MATE_SCORE_BOUND;
