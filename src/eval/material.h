// Material signature, its per-piece increments and the material table that
// the evaluation reads with one shift, one mask and one load.
#pragma once

#include <cstdint>

#include "core/types.h"

// ---- the signature ----------------------------------------------------------
// materialSignature: bits 0-7 game phase (1 per minor, 3 per rook, 6 per queen),
// bits 8-26 the mixed-radix count index, bits 27-30 zero, bit 31 set when the
// counts may lie outside the table's ranges (the index is then not trusted).
constexpr uint32_t MATERIAL_OUT_OF_TABLE = 0x80000000u;
constexpr uint32_t MATERIAL_INDEX_MASK = 0x7ffff;
constexpr int MATERIAL_TABLE_SIZE = 419904;

constexpr int GamePhaseOf(uint32_t signature) { return int(signature & 0xff); }
constexpr int MaterialIndexOf(uint32_t signature) { return int((signature >> 8) & MATERIAL_INDEX_MASK); }

// Index weight of each count: the product of the range sizes before it.
enum : int {
  MATERIAL_WEIGHT_WQ = 1, MATERIAL_WEIGHT_BQ = 2, MATERIAL_WEIGHT_WR = 4, MATERIAL_WEIGHT_BR = 12,
  MATERIAL_WEIGHT_WBL = 36, MATERIAL_WEIGHT_WBD = 72, MATERIAL_WEIGHT_BBL = 144,
  MATERIAL_WEIGHT_BBD = 288, MATERIAL_WEIGHT_WN = 576, MATERIAL_WEIGHT_BN = 1728,
  MATERIAL_WEIGHT_WP = 5184, MATERIAL_WEIGHT_BP = 46656
};

// (index weight << 8) + phase weight, by piece code. Adding the entry of every
// piece on the board gives the signature without bit 31.
inline constexpr int32_t MaterialIncrement[16] = {
    0,        (MATERIAL_WEIGHT_WP << 8) + 0,  (MATERIAL_WEIGHT_WN << 8) + 1,  0,
    (MATERIAL_WEIGHT_WBL << 8) + 1, (MATERIAL_WEIGHT_WBD << 8) + 1, (MATERIAL_WEIGHT_WR << 8) + 3,
    (MATERIAL_WEIGHT_WQ << 8) + 6,
    0,        (MATERIAL_WEIGHT_BP << 8) + 0,  (MATERIAL_WEIGHT_BN << 8) + 1,  0,
    (MATERIAL_WEIGHT_BBL << 8) + 1, (MATERIAL_WEIGHT_BBD << 8) + 1, (MATERIAL_WEIGHT_BR << 8) + 3,
    (MATERIAL_WEIGHT_BQ << 8) + 6};
static_assert(MaterialIncrement[1] == 1327104 && MaterialIncrement[2] == 147457 &&
                  MaterialIncrement[4] == 9217 && MaterialIncrement[5] == 18433 &&
                  MaterialIncrement[6] == 1027 && MaterialIncrement[7] == 262 &&
                  MaterialIncrement[9] == 11943936 && MaterialIncrement[10] == 442369 &&
                  MaterialIncrement[12] == 36865 && MaterialIncrement[13] == 73729 &&
                  MaterialIncrement[14] == 3075 && MaterialIncrement[15] == 518,
              "material increments");

// ---- material flags (the entry's flags byte, copied into materialFlags) ----
enum : uint8_t {
  MATERIAL_BLACK_PIECES = 0x01,      // black may make a null move
  MATERIAL_WHITE_PIECES = 0x02,
  MATERIAL_KIND_MASK = 0x1c,         // EndingKind << MATERIAL_KIND_SHIFT
  MATERIAL_WHITE_LONE_MINOR = 0x20,
  MATERIAL_BLACK_LONE_MINOR = 0x40,
  MATERIAL_BISHOP_KNIGHT_MATE = 0x80
};
constexpr int MATERIAL_KIND_SHIFT = 2;

enum EndingKind : uint8_t {
  NoEnding = 0,
  QueenEnding = 1,
  RookEnding = 2,
  SameBishopEnding = 3,
  OppositeBishopEnding = 4,
  KnightEnding = 5,
  BishopKnightEnding = 6,
  SinglePawnEnding = 7
};
constexpr EndingKind EndingKindOf(uint8_t flags) {
  return EndingKind((flags & MATERIAL_KIND_MASK) >> MATERIAL_KIND_SHIFT);
}

// ---- the table ----------------------------------------------------------------
struct MaterialCounts {
  int wQ, bQ, wR, bR, wBl, wBd, bBl, bBd, wN, bN, wP, bP;
};

// Splits a table index into its twelve counts.
MaterialCounts MaterialCountsOfIndex(int index);
// The inverse: the table index of counts inside the ranges.
int MaterialIndexOfCounts(const MaterialCounts& c);

struct MaterialEntry {
  int16_t value;   // white's view, centipawns, phase-interpolated and draw-reduced
  uint8_t scale;   // multiplier of the whole evaluation in 128ths
  uint8_t flags;   // material flags above
};
static_assert(sizeof(MaterialEntry) == 4, "MaterialEntry is four bytes");

extern MaterialEntry MaterialTable[MATERIAL_TABLE_SIZE];

// Start-up: fills every entry in increasing index order.
void InitMaterialTable();
void ComputeMaterialEntry(int index);

// The four phase values (32, 24, 8, 0) as signed 16-bit lanes 0..3 of one word,
// added with carries running between the lanes.
uint64_t PackedMaterialValue(int wP, int wN, int wB, int wR, int wQ, int bP, int bN, int bB, int bR,
                             int bQ);
// Lane k (0..3) of a packed material value, the borrows of the lanes below undone.
int UnpackMaterialLane(uint64_t packed, int lane);

uint8_t MaterialScaleForCounts(int wP, int wN, int wB, int wBl, int wBd, int wR, int wQ, int bP,
                               int bN, int bB, int bBl, int bBd, int bR, int bQ);
uint8_t MaterialFlagsForCounts(int wP, int wN, int wB, int wBl, int wBd, int wR, int wQ, int bP,
                               int bN, int bB, int bBl, int bBd, int bR, int bQ);
// 0..10: tenths of the material value kept when that side is ahead.
int DrawFactorWhiteAhead(int wP, int wN, int wB, int wBl, int wBd, int wR, int wQ, int bP, int bN,
                         int bB, int bBl, int bBd, int bR, int bQ);
int DrawFactorBlackAhead(int wP, int wN, int wB, int wBl, int wBd, int wR, int wQ, int bP, int bN,
                         int bB, int bBl, int bBd, int bR, int bQ);

// White-relative plain material count of the current position, for material
// outside the table's ranges.
int SimpleMaterialBalance();
