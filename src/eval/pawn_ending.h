// Positions with no knight, bishop, rook or queen: scored from material, the
// endgame halves of the square and pawn scores, pawn races, drawn rook-pawn
// endings and the exact king-and-pawn-against-king win tables.
#pragma once

#include <cstdint>

#include "core/color.h"
#include "eval/pawns.h"

// One bit per (attacking king, defending king, pawn on ranks 2-7) with the
// pawn side moving up the board: byte (ak * 64 + dk) * 6 + pawn rank index - 1,
// bit = pawn file; set when the side with the pawn wins.
constexpr int KPK_TABLE_SIZE = 24576;
extern uint8_t kpkAttackerToMove[KPK_TABLE_SIZE];  // the side with the pawn to move
extern uint8_t kpkDefenderToMove[KPK_TABLE_SIZE];  // the lone king to move

// Start-up: solves both tables (needs KingAttacks); before the first new game.
void InitKpkBitbases();

// Byte index of a white pawn on pawnSquare (ranks 2-7) with the kings.
constexpr int KpkIndex(int attackerKing, int defenderKing, int pawnSquare) {
  return (attackerKing * 64 + defenderKing) * 6 + (pawnSquare >> 3) - 1;
}

// Writes staticEval, both attack sets and checker sets, and zeroes both
// blocker sets of the current record. materialValue is white's view.
template <Color Us> void EvaluatePawnEnding(int materialValue, int scale, PawnHashEntry* pawnEntry);
void EvaluatePawnEndingWhite(int materialValue, int scale, PawnHashEntry* pawnEntry);
void EvaluatePawnEndingBlack(int materialValue, int scale, PawnHashEntry* pawnEntry);
