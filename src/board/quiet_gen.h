// Quiet moves, quiet checks and gain moves.
#pragma once

#include <cstdint>

#include "core/color.h"
#include "core/types.h"

// Everything the full capture list leaves out, for a side not in check:
// castling, pushes, non-captures, safe king steps, under-promotions. Each
// entry is history << 16, the direct-check mark in bit 15, and the move.
template <Color Us> MoveEntry* GenerateQuietMoves(MoveEntry* list);
inline MoveEntry* GenerateQuietMovesWhite(MoveEntry* list) { return GenerateQuietMoves<White>(list); }
inline MoveEntry* GenerateQuietMovesBlack(MoveEntry* list) { return GenerateQuietMoves<Black>(list); }
MoveEntry* GenerateQuietMoves(MoveEntry* list);

// Discovered checks and filtered, exchange-tested direct checks; no move
// ends on a square of exclude (pushes aside). Bare moves, unsorted.
template <Color Us> MoveEntry* GenerateQuietChecks(MoveEntry* list, Bitboard exclude);
inline MoveEntry* GenerateQuietChecksWhite(MoveEntry* list, Bitboard exclude) { return GenerateQuietChecks<White>(list, exclude); }
inline MoveEntry* GenerateQuietChecksBlack(MoveEntry* list, Bitboard exclude) { return GenerateQuietChecks<Black>(list, exclude); }

// Non-capturing, non-promoting moves whose recorded gain is at least
// threshold, sorted best first.
template <Color Us> MoveEntry* GenerateGainMoves(MoveEntry* list, int threshold);
inline MoveEntry* GenerateGainMovesWhite(MoveEntry* list, int threshold) { return GenerateGainMoves<White>(list, threshold); }
inline MoveEntry* GenerateGainMovesBlack(MoveEntry* list, int threshold) { return GenerateGainMoves<Black>(list, threshold); }
