// Piece-square tables: a packed opening/endgame bonus per piece code and
// square, white's view, summed incrementally into the ply record's pstScore.
#pragma once

#include "core/types.h"

// [code][square]; rows 0 and 8 are zero, [8 + p][s] == -[p][s ^ 56],
// rows 4 and 5 (and 12 and 13) are equal.
extern PackedScore PieceSquareTable[16][64];

// Start-up: after the material table, before the first new game.
void InitPieceSquareTables();

// Single terms, by square of a white piece, in centipawns.
int PawnOpeningSquareBonus(int sq);
int PawnEndgameSquareBonus(int sq);
int KnightOpeningSquareBonus(int sq);
int KnightEndgameSquareBonus(int sq);
int KingEndgameSquareBonus(int sq);
