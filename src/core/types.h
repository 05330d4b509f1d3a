// Shared types of every subsystem: squares, bit sets, piece codes, moves,
// move-list entries and packed opening/endgame scores.
#pragma once

#include <cstdint>

#include "core/variant.h"

typedef uint64_t Bitboard;
typedef int Square;  // 0..63, a1 = 0, h1 = 7, a8 = 56; file = sq & 7, rank = sq >> 3

constexpr int FileOf(int sq) { return sq & 7; }
constexpr int RankOf(int sq) { return sq >> 3; }
constexpr int MakeSquare(int file, int rank) { return rank * 8 + file; }
constexpr Bitboard SquareBit(int sq) { return Bitboard(1) << sq; }

constexpr Bitboard LIGHT_SQUARES = 0x55aa55aa55aa55aaULL;
constexpr Bitboard DARK_SQUARES = 0xaa55aa55aa55aa55ULL;

enum Square64 : int {
  SQ_A1, SQ_B1, SQ_C1, SQ_D1, SQ_E1, SQ_F1, SQ_G1, SQ_H1,
  SQ_A2, SQ_B2, SQ_C2, SQ_D2, SQ_E2, SQ_F2, SQ_G2, SQ_H2,
  SQ_A3, SQ_B3, SQ_C3, SQ_D3, SQ_E3, SQ_F3, SQ_G3, SQ_H3,
  SQ_A4, SQ_B4, SQ_C4, SQ_D4, SQ_E4, SQ_F4, SQ_G4, SQ_H4,
  SQ_A5, SQ_B5, SQ_C5, SQ_D5, SQ_E5, SQ_F5, SQ_G5, SQ_H5,
  SQ_A6, SQ_B6, SQ_C6, SQ_D6, SQ_E6, SQ_F6, SQ_G6, SQ_H6,
  SQ_A7, SQ_B7, SQ_C7, SQ_D7, SQ_E7, SQ_F7, SQ_G7, SQ_H7,
  SQ_A8, SQ_B8, SQ_C8, SQ_D8, SQ_E8, SQ_F8, SQ_G8, SQ_H8
};

// Piece codes. A black piece is its white code + 8; codes 0 and 8 index the
// colour sets in pieceSets. Bishops carry their square colour in the code.
typedef uint8_t PieceCode;
enum : uint8_t {
  EMPTY = 0,
  WHITE_PAWN = 1, WHITE_KNIGHT = 2, WHITE_KING = 3, WHITE_BISHOP_LIGHT = 4,
  WHITE_BISHOP_DARK = 5, WHITE_ROOK = 6, WHITE_QUEEN = 7,
  BLACK_PAWN = 9, BLACK_KNIGHT = 10, BLACK_KING = 11, BLACK_BISHOP_LIGHT = 12,
  BLACK_BISHOP_DARK = 13, BLACK_ROOK = 14, BLACK_QUEEN = 15,
  WHITE_PIECES = 0, BLACK_PIECES = 8
};
// Kind of a piece regardless of colour (code & 7).
enum : uint8_t { PAWN = 1, KNIGHT = 2, KING = 3, BISHOP_LIGHT = 4, BISHOP_DARK = 5, ROOK = 6, QUEEN = 7 };

// Move: to in bits 0-5, from in bits 6-11, kind in bits 12-14; 0 is the null move.
typedef uint16_t Move;
enum : int {
  MOVE_ORDINARY = 0, MOVE_CASTLING = 1, MOVE_EN_PASSANT = 3,
  MOVE_PROMOTE_KNIGHT = 4, MOVE_PROMOTE_BISHOP = 5, MOVE_PROMOTE_ROOK = 6, MOVE_PROMOTE_QUEEN = 7
};
constexpr int MoveTo(uint32_t m) { return int(m & 63); }
constexpr int MoveFrom(uint32_t m) { return int((m >> 6) & 63); }
constexpr int MoveKind(uint32_t m) { return int((m >> 12) & 7); }
constexpr bool IsPromotion(uint32_t m) { return (m & 0x4000) != 0; }
constexpr Move MakeMoveValue(int from, int to, int kind = MOVE_ORDINARY) {
  return Move((kind << 12) | (from << 6) | to);
}
constexpr uint32_t MOVE_MASK = 0x7fff;

// Move-list entry: move in bits 0-14, a list-specific mark in bit 15 and the
// ordering score in bits 16-31. Lists end with a 0 entry and are ordered by
// comparing whole entries as unsigned numbers.
typedef uint32_t MoveEntry;
constexpr uint32_t ENTRY_MARK = 0x8000;
// Kind bits 13-14 of a move or entry: set for en passant and the promotions,
// clear for an ordinary move or castling.
constexpr uint32_t MOVE_SPECIAL_KINDS = 0x6000;
// An entry with its list's mark or a special kind; the late-move gain
// prunes leave such an entry alone.
constexpr uint32_t ENTRY_MARK_OR_SPECIAL = 0xe000;
static_assert(ENTRY_MARK_OR_SPECIAL == (ENTRY_MARK | MOVE_SPECIAL_KINDS), "mark and kind bits");
// The check-evasion order: entries above EVASION_CAPTURE_FLOOR are captures
// and keep their scores; at or below it, the first killer's mark sorts above
// the second's (bit 15 apart), both above the history scores of the rest.
constexpr uint32_t EVASION_CAPTURE_FLOOR = 0x80000000u;
constexpr uint32_t EVASION_KILLER1_MARK = 0x7fff8000u;
constexpr uint32_t EVASION_KILLER2_MARK = 0x7fff0000u;
constexpr uint32_t EntryMove(MoveEntry e) { return e & MOVE_MASK; }
// The entry of a move before the generator adds its score and mark.
constexpr MoveEntry Entry(int from, int to, int kind = MOVE_ORDINARY) { return MakeMoveValue(from, to, kind); }

// PackedScore: opening * 65536 + endgame, the endgame half signed in the low
// 16 bits. Sums stay exact while each half fits in 16 bits.
typedef int32_t PackedScore;
constexpr PackedScore PackScore(int opening, int endgame) {
  return PackedScore(uint32_t(opening) * 65536u + uint32_t(endgame));
}
constexpr int EndgameOf(PackedScore s) { return int16_t(uint16_t(uint32_t(s) & 0xffff)); }
// The opening half borrows one from the upper half when the endgame half is negative.
constexpr int OpeningOf(PackedScore s) {
  return int16_t(uint16_t(uint32_t(s) >> 16)) + (EndgameOf(s) < 0 ? 1 : 0);
}

constexpr int MATE_VALUE = 30000;
constexpr int64_t NO_TIME_LIMIT = 0x0fffffffffffffffLL;

// ---- bit counting and scans ---------------------------------------------

#if ENGINE_HARDWARE_POPCOUNT
inline int PopCount(Bitboard b) { return __builtin_popcountll(b); }
#else
// Software count for builds without the instruction: SWAR on two 32-bit
// halves, which suits both the 64-bit and the 32-bit arithmetic builds.
inline int PopCount32(uint32_t x) {
  x = x - ((x >> 1) & 0x55555555u);
  x = (x & 0x33333333u) + ((x >> 2) & 0x33333333u);
  x = (x + (x >> 4)) & 0x0f0f0f0fu;
  return int((x * 0x01010101u) >> 24);
}
inline int PopCount(Bitboard b) { return PopCount32(uint32_t(b)) + PopCount32(uint32_t(b >> 32)); }
#endif

// Lowest / highest set bit; undefined for 0, as the instructions are.
inline int LowestBit(Bitboard b) { return __builtin_ctzll(b); }
inline int HighestBit(Bitboard b) { return 63 - __builtin_clzll(b); }
inline int PopLowestBit(Bitboard& b) {
  int sq = LowestBit(b);
  b &= b - 1;
  return sq;
}
// floor(log2(n)) for n >= 1 (the move-count term of the reductions).
inline int32_t FloorLog2(uint32_t n) { return 31 - __builtin_clz(n); }
