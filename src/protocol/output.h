// Protocol output of the search: move texts, the principal-variation info
// line and the bestmove line.
#pragma once

#include <cstdint>

#include "core/types.h"

extern char moveText[64];
extern char scoreText[64];
extern char boundText[16];

// Coordinate text of a move ("e2e4", "e7e8q", "NULL" for 0); returns buffer.
char* MoveToText(uint32_t move, char* buffer);
// One info line with the principal variation; the position must be at the
// search root (record 1).
void PrintInfoLine(int64_t elapsed, int32_t alpha, int32_t score, int32_t beta);
void PrintBestMove();
