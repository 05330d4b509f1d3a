// Static evaluation of the current ply record: its score from the side to
// move's view, the white-view positional part, the lazy counter, the
// material flags, and the attack sets, checkers and x-ray blockers that the
// legality protocol reads, even when the evaluation exits early.
#pragma once

#include <cstdint>

#include "core/types.h"

// The widest window: the lazy exit can never be taken with it.
constexpr int32_t EVAL_FULL_WINDOW = 2147418112;  // 0x7fff0000

// Evaluation cache: 32768 words, slot key & 0x7fff, word = the key's upper
// 48 bits with the static score's low 16 bits in place of the key's.
constexpr int EVAL_CACHE_SIZE = 32768;
constexpr uint64_t EVAL_CACHE_SLOT_MASK = 0x7fff;
constexpr uint64_t EVAL_CACHE_LOCK_MASK = 0xffffffffffff0000ULL;
extern uint64_t evalCache[EVAL_CACHE_SIZE];

// low and high are seen from the side that made lastMove (the side not to
// move now); lastMove is the move that led here without the check mark, or
// 0 when the caller has none (set-up, the root, the output walk).
void Evaluate(int32_t low, int32_t high, uint32_t lastMove);

// Zeroes every cache word; the new game calls it when it clears tables.
void ClearEvalCache();
