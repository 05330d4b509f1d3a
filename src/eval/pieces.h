// Piece terms of the full evaluation: pawn attacks, blocked pawns and every
// term of one knight, bishop, rook or queen. While walking the pieces it
// fills the record's attack sets, checkers and x-ray blockers (kings are
// added afterwards by the king-safety terms).
#pragma once

#include <cstdint>

#include "core/types.h"
#include "eval/pawns.h"

// What the piece terms hand to the king-safety, threat and passer terms.
struct PieceTermsState {
  Bitboard whitePawnAttacks;
  Bitboard blackPawnAttacks;
  Bitboard whiteZone;      // squares next to the white king
  Bitboard blackZone;
  uint32_t whiteTally;     // white attacking the black king: attackers << 16 | weights
  uint32_t blackTally;
  uint8_t threatsOnBlack;
  uint8_t threatsOnWhite;
};

// Returns the sum of the piece terms (white minus black) as a packed score,
// to be added to the evaluation's accumulator; fills *state.
PackedScore EvaluatePieceTerms(const PawnHashEntry* pawnEntry, PieceTermsState* state);
