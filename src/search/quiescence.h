// Zero-window quiescence search: captures, and near the leaves quiet
// checks, so that no node takes its value from the middle of an exchange.
#pragma once

#include <cstdint>

#include "core/color.h"

// depth is the quiescence counter: 0 at the entry from the node searches,
// one less per move; it decides only whether quiet checks are tried.
template <Color Us> int32_t Quiescence(int32_t beta, int32_t depth);
inline int32_t QuiescenceWhite(int32_t beta, int32_t depth) { return Quiescence<White>(beta, depth); }
inline int32_t QuiescenceBlack(int32_t beta, int32_t depth) { return Quiescence<Black>(beta, depth); }

// Side to move in check.
template <Color Us> int32_t QuiescenceInCheck(int32_t beta, int32_t depth);
inline int32_t QuiescenceInCheckWhite(int32_t beta, int32_t depth) { return QuiescenceInCheck<White>(beta, depth); }
inline int32_t QuiescenceInCheckBlack(int32_t beta, int32_t depth) { return QuiescenceInCheck<Black>(beta, depth); }
