// Board geometry: the constant layouts and masks, the tables computed once
// at start-up (slider reach through the four occupancy layouts, leaper and
// pawn attacks, rays, two-square tables, pawn structure masks and the
// pawn-race/escort sets) and the helpers that read them for given squares
// and occupancies; the reach over the position itself is in position.h.
// Every set is in the normal numbering (bit s = square s) except the
// *LayoutBit/*LayoutClear tables, which are in their own layout's numbering.
//
// Ranks and files in this file are 0-based: rank 0 is the first rank,
// file 0 the a-file.
//
// The single-square bit is the constexpr shift SquareBit(s) of core/types.h
// (a call, not a table read); SquareClear[s] is its complement.
#pragma once

#include <cstdint>

#include "core/color.h"
#include "core/types.h"

// ---- occupancy layouts (constant data) --------------------------------------
// Bit number of each square in the file-major layout: 8f + 7 - r
// (a8 = 0, a1 = 7, b8 = 8, h1 = 63).
inline constexpr uint8_t FileLayoutIndex[64] = {
     7, 15, 23, 31, 39, 47, 55, 63,
     6, 14, 22, 30, 38, 46, 54, 62,
     5, 13, 21, 29, 37, 45, 53, 61,
     4, 12, 20, 28, 36, 44, 52, 60,
     3, 11, 19, 27, 35, 43, 51, 59,
     2, 10, 18, 26, 34, 42, 50, 58,
     1,  9, 17, 25, 33, 41, 49, 57,
     0,  8, 16, 24, 32, 40, 48, 56,
};
// Lines of constant f + r, in order 0..14, each by increasing file
// (a1 = 0, a2 = 1, b1 = 2, a8 = 28, h1 = 35, h8 = 63).
inline constexpr uint8_t AntiDiagonalLayoutIndex[64] = {
     0,  2,  5,  9, 14, 20, 27, 35,
     1,  4,  8, 13, 19, 26, 34, 42,
     3,  7, 12, 18, 25, 33, 41, 48,
     6, 11, 17, 24, 32, 40, 47, 53,
    10, 16, 23, 31, 39, 46, 52, 57,
    15, 22, 30, 38, 45, 51, 56, 60,
    21, 29, 37, 44, 50, 55, 59, 62,
    28, 36, 43, 49, 54, 58, 61, 63,
};
// Lines of constant f - r, in order 7..-7 (h1's line first), each by
// increasing file (h1 = 0, g1 = 1, h2 = 2, a1 = 28, h8 = 35, a8 = 63).
inline constexpr uint8_t DiagonalLayoutIndex[64] = {
    28, 21, 15, 10,  6,  3,  1,  0,
    36, 29, 22, 16, 11,  7,  4,  2,
    43, 37, 30, 23, 17, 12,  8,  5,
    49, 44, 38, 31, 24, 18, 13,  9,
    54, 50, 45, 39, 32, 25, 19, 14,
    58, 55, 51, 46, 40, 33, 26, 20,
    61, 59, 56, 52, 47, 41, 34, 27,
    63, 62, 60, 57, 53, 48, 42, 35,
};

// ---- files (constant data) --------------------------------------------------
// The squares of each file, the a-file first.
inline constexpr Bitboard FileMask[8] = {
    0x0101010101010101ULL, 0x0202020202020202ULL, 0x0404040404040404ULL, 0x0808080808080808ULL,
    0x1010101010101010ULL, 0x2020202020202020ULL, 0x4040404040404040ULL, 0x8080808080808080ULL,
};

// ---- single-square tables ---------------------------------------------------
extern Bitboard SquareClear[64];
extern uint64_t FileLayoutBit[64], FileLayoutClear[64];
extern uint64_t AntiDiagonalLayoutBit[64], AntiDiagonalLayoutClear[64];
extern uint64_t DiagonalLayoutBit[64], DiagonalLayoutClear[64];

// ---- rotated slider lookups ---------------------------------------------------
// Reach along one line: Table[s][(layoutOccupancy >> Shift[s]) & 63]. The
// 6-bit pattern holds the inner squares of the line (its two end squares
// never block anything further).
extern Bitboard RankAttacks[64][64];
extern Bitboard FileAttacks[64][64];
extern Bitboard AntiDiagonalAttacks[64][64];
extern Bitboard DiagonalAttacks[64][64];
extern int32_t RankShift[64];
extern int32_t FileShift[64];
extern int32_t AntiDiagonalShift[64];
extern int32_t DiagonalShift[64];

// ---- leapers, pawns and rays ------------------------------------------------
extern Bitboard KnightAttacks[64];
extern Bitboard KingAttacks[64];
extern Bitboard WhitePawnAttackers[64];  // squares from which a white pawn attacks s
extern Bitboard BlackPawnAttackers[64];  // squares from which a black pawn attacks s
extern Bitboard BishopRays[64];          // empty-board diagonals through s, s excluded
extern Bitboard RookRays[64];            // empty-board rank and file through s, s excluded
extern Bitboard NotBishopRays[64];       // complement (s included)
extern Bitboard NotRookRays[64];
extern Bitboard KingDiagonal[64];        // the two diagonal rays toward the far side

// ---- two-square tables ------------------------------------------------------
extern Bitboard EvasionTargets[64][64];  // [king][checker]
extern Bitboard KingEscapes[64][64];     // [king][checker]
// 0 constant f + r, 1 constant f - r, 2 same rank, 3 same file, 37 none or a == b.
extern uint8_t LineKind[64][64];
enum : uint8_t {
  LINE_ANTI_DIAGONAL = 0, LINE_DIAGONAL = 1, LINE_RANK = 2, LINE_FILE = 3, LINE_NONE = 37
};

// ---- pawn-structure masks ---------------------------------------------------
extern Bitboard WhiteFrontSpan[64];
extern Bitboard BlackFrontSpan[64];
extern Bitboard WhitePassedMask[64];
extern Bitboard BlackPassedMask[64];
extern Bitboard FileWithoutSquare[64];
extern Bitboard AdjacentFilesUpward[64];
extern Bitboard AdjacentFilesDownward[64];
extern Bitboard AdjacentFilesNear[64];
extern Bitboard TwoFilesWest[64];
extern Bitboard AdjacentFiles[8];   // by file
extern Bitboard FilesEast[8];       // by file
extern Bitboard FilesWest[8];       // by file
extern Bitboard RanksBelow[8];      // by rank
extern Bitboard RanksAbove[8];      // by rank
extern Bitboard RanksFrom[8];       // by rank
extern Bitboard RanksUpTo[8];       // by rank

// ---- pawn race and escort (king-and-pawn endings) ----------------------------
extern Bitboard WhitePawnRaceWhiteToMove[64];
extern Bitboard WhitePawnRaceBlackToMove[64];
extern Bitboard BlackPawnRaceBlackToMove[64];
extern Bitboard BlackPawnRaceWhiteToMove[64];
extern Bitboard WhiteEscortSquares[64];
extern Bitboard BlackEscortSquares[64];

// ---- constant tables ----------------------------------------------------------
// Rights that survive a move from or to the square (1 white short, 2 white
// long, 4 black short, 8 black long).
inline constexpr uint8_t CastlingMask[64] = {
    13, 15, 15, 15, 12, 15, 15, 14,
    15, 15, 15, 15, 15, 15, 15, 15,
    15, 15, 15, 15, 15, 15, 15, 15,
    15, 15, 15, 15, 15, 15, 15, 15,
    15, 15, 15, 15, 15, 15, 15, 15,
    15, 15, 15, 15, 15, 15, 15, 15,
    15, 15, 15, 15, 15, 15, 15, 15,
     7, 15, 15, 15,  3, 15, 15, 11,
};

// [colour of the pawn that made the double step][file of its destination]:
// the squares beside the destination, where an enemy pawn could take it en
// passant. Row index is the Color value (Black = 0, White = 1).
namespace tables_detail {
constexpr Bitboard EpPair(int file, int rank) {
  return (file > 0 ? Bitboard(1) << (rank * 8 + file - 1) : 0) |
         (file < 7 ? Bitboard(1) << (rank * 8 + file + 1) : 0);
}
}  // namespace tables_detail
inline constexpr Bitboard EpNeighbours[2][8] = {
    {tables_detail::EpPair(0, 4), tables_detail::EpPair(1, 4), tables_detail::EpPair(2, 4),
     tables_detail::EpPair(3, 4), tables_detail::EpPair(4, 4), tables_detail::EpPair(5, 4),
     tables_detail::EpPair(6, 4), tables_detail::EpPair(7, 4)},
    {tables_detail::EpPair(0, 3), tables_detail::EpPair(1, 3), tables_detail::EpPair(2, 3),
     tables_detail::EpPair(3, 3), tables_detail::EpPair(4, 3), tables_detail::EpPair(5, 3),
     tables_detail::EpPair(6, 3), tables_detail::EpPair(7, 3)},
};

// Piece code of a promotion, indexed by the move kind (+ 8 for black). The
// bishop entry is the light-square code; the make turns it into the
// dark-square code on a dark square.
inline constexpr uint8_t PromotionPiece[16] = {0, 0, 0, 0, 2, 4, 6, 7, 0, 0, 0, 0, 10, 12, 14, 15};

// King steps between two squares on an empty board.
constexpr int Distance(int a, int b) {
  const int df = FileOf(a) > FileOf(b) ? FileOf(a) - FileOf(b) : FileOf(b) - FileOf(a);
  const int dr = RankOf(a) > RankOf(b) ? RankOf(a) - RankOf(b) : RankOf(b) - RankOf(a);
  return df > dr ? df : dr;
}

// The king stands on sq or next to it. Reads the king-step table.
inline bool KingNear(int king, int sq) { return ((KingAttacks[king] | SquareBit(king)) & SquareBit(sq)) != 0; }

// Squares attacked by the pawns of side Us in b (no wrap round the edges).
template <Color Us> constexpr Bitboard PawnAttackSet(Bitboard b) {
  if constexpr (Us == White) {
    return ((b & 0x00fefefefefefefeULL) << 7) | ((b & 0xffff7f7f7f7f7f7fULL) << 9);
  } else {
    return ((b >> 7) & 0x00fefefefefefefeULL) | ((b >> 9) & 0x007f7f7f7f7f7f7fULL);
  }
}

// Fills every computed table above, then draws the hashing keys.
void InitBitboardTables();

// ---- slider reach over an occupancy ----------------------------------------------
// The lookups every reader does, written once. The arguments are the four
// layout variables of the position (or a modified copy of them).
inline Bitboard RankReach(int s, Bitboard occ) { return RankAttacks[s][(occ >> RankShift[s]) & 63]; }
inline Bitboard FileReach(int s, uint64_t occFile) {
  return FileAttacks[s][(occFile >> FileShift[s]) & 63];
}
inline Bitboard AntiDiagonalReach(int s, uint64_t occAnti) {
  return AntiDiagonalAttacks[s][(occAnti >> AntiDiagonalShift[s]) & 63];
}
inline Bitboard DiagonalReach(int s, uint64_t occDiag) {
  return DiagonalAttacks[s][(occDiag >> DiagonalShift[s]) & 63];
}
