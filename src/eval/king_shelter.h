// King shelter: a penalty in centipawns for the pawn cover of a king on a
// given square (own pawns on the three files around it, the enemy storm on
// those files, an own pawn on the diagonal toward the centre).
#pragma once

#include <cstdint>

#include "core/color.h"
#include "core/types.h"

// One record per king file. Rows are indexed by a rank number counted from
// the king's side of the board, 0 meaning "no pawn".
struct KingShelterRecord {
  Bitboard edgeFile;    // toward the nearer board edge
  Bitboard middleFile;
  Bitboard innerFile;   // toward the centre
  uint8_t ownEdge[8];
  uint8_t ownMiddle[8];
  uint8_t ownInner[8];
  uint8_t stormEdge[8];
  uint8_t stormMiddle[8];
  uint8_t stormInner[8];
  uint8_t diagonal[8];
  uint8_t perfectSum;   // the own-pawn sum of a perfect shelter
  uint8_t substitute;   // what a perfect shelter is charged instead
};

extern KingShelterRecord KingShelterTable[8];

// Start-up: after the geometry tables, before the material table.
void InitKingShelterTables();

// Penalty 0..260 for a king of colour Us on square (which the king need not
// occupy) under the current pawns.
template <Color Us> int KingShelter(int square);
int KingShelterWhite(int square);
int KingShelterBlack(int square);
