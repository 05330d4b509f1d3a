// Capture-order table, capture generation and evasion generation.
#pragma once

#include <cstdint>

#include "core/color.h"
#include "core/types.h"

// Room every caller gives a generated list (entries including the 0
// terminator). Any legal position fits in far fewer, but a set-up with many
// promoted pieces can pass 256 pseudo-legal moves.
constexpr int MOVE_LIST_SIZE = 512;

// Ordering score of a move by mover and victim: index 16 * (mover - 1) +
// victim. Bits 24-31 order byte (most valuable victim, then least valuable
// mover), bits 20-21 capture class (2 victim worth more, 1 equal, 0 less or
// king mover), bit 15 set on the no-capture entries of non-king movers.
extern uint32_t CaptureOrderTable[240];

inline uint32_t CaptureOrderScore(int mover, int victim) { return CaptureOrderTable[16 * (mover - 1) + victim]; }

void InitCaptureOrderScores();

// Captures of the pieces in targets (enemy pieces only), every en passant
// capture, queen promotions and checking knight promotions. Returns the
// address of the 0 terminator.
template <Color Us> MoveEntry* GenerateCaptures(MoveEntry* list, Bitboard targets);
inline MoveEntry* GenerateCapturesWhite(MoveEntry* list, Bitboard targets) { return GenerateCaptures<White>(list, targets); }
inline MoveEntry* GenerateCapturesBlack(MoveEntry* list, Bitboard targets) { return GenerateCaptures<Black>(list, targets); }

// Replies to check, destinations limited to targets (all bits set for the
// complete list). Only when the side to move is in check.
template <Color Us> MoveEntry* GenerateEvasions(MoveEntry* list, Bitboard targets);
inline MoveEntry* GenerateEvasionsWhite(MoveEntry* list, Bitboard targets) { return GenerateEvasions<White>(list, targets); }
inline MoveEntry* GenerateEvasionsBlack(MoveEntry* list, Bitboard targets) { return GenerateEvasions<Black>(list, targets); }

// By the side to move; the capture dispatcher masks targets with the enemy
// pieces, the evasion dispatcher passes them unchanged.
MoveEntry* GenerateCaptures(MoveEntry* list, Bitboard targets);
MoveEntry* GenerateEvasions(MoveEntry* list, Bitboard targets);

// ---- per-colour constants of the generators ---------------------------------
// Files are never mirrored: "toward the a-file" is the same file direction
// for both colours, only the rank direction flips.
#include "board/position.h"
#include "board/tables.h"

template <Color Us> struct GenSide {
  static constexpr bool WHITE = Us == White;
  static constexpr int O = ColorTraits<Us>::pieceOffset;
  static constexpr int E = ColorTraits<Us>::enemyOffset;
  static constexpr int OWN_SET = O, ENEMY_SET = E;
  static constexpr int PAWN_CODE = O + PAWN, KNIGHT_CODE = O + KNIGHT, KING_CODE = O + KING;
  static constexpr int BISHOP_LIGHT_CODE = O + BISHOP_LIGHT, BISHOP_DARK_CODE = O + BISHOP_DARK;
  static constexpr int ROOK_CODE = O + ROOK, QUEEN_CODE = O + QUEEN;
  static constexpr int ENEMY_PAWN_CODE = E + PAWN, ENEMY_KNIGHT_CODE = E + KNIGHT, ENEMY_KING_CODE = E + KING;

  // Square deltas: push, pawn capture toward the a-file and toward the h-file.
  static constexpr int PUSH = ColorTraits<Us>::pawnPush;
  static constexpr int A_CAPTURE = WHITE ? 7 : -9;
  static constexpr int H_CAPTURE = WHITE ? 9 : -7;

  static constexpr Bitboard FILE_A = 0x0101010101010101ULL;
  static constexpr Bitboard FILE_H = 0x8080808080808080ULL;
  static constexpr Bitboard PROMOTION_RANK_MASK = WHITE ? 0xff00000000000000ULL : 0xffULL;
  static constexpr Bitboard PRE_PROMOTION_RANK_MASK = WHITE ? 0x00ff000000000000ULL : 0xff00ULL;
  static constexpr Bitboard START_RANK_MASK = WHITE ? 0xff00ULL : 0x00ff000000000000ULL;
  // Squares a double push passes over.
  static constexpr Bitboard DOUBLE_STEP_OVER_MASK = WHITE ? 0xff0000ULL : 0x0000ff0000000000ULL;

  static Bitboard Push(Bitboard b) { return ColorTraits<Us>::PawnPush(b); }
  static Bitboard CaptureTowardA(Bitboard pawns) {
    pawns &= ~FILE_A;
    return WHITE ? pawns << 7 : pawns >> 9;
  }
  static Bitboard CaptureTowardH(Bitboard pawns) {
    pawns &= ~FILE_H;
    return WHITE ? pawns << 9 : pawns >> 7;
  }

  static Bitboard OwnAttacks(const PlyState* p) { return WHITE ? p->whiteAttacks : p->blackAttacks; }
  static Bitboard EnemyAttacks(const PlyState* p) { return WHITE ? p->blackAttacks : p->whiteAttacks; }
  static Bitboard OwnCheckers(const PlyState* p) { return WHITE ? p->whiteKingCheckers : p->blackKingCheckers; }
  static Bitboard OwnXrayBlockers(const PlyState* p) { return WHITE ? p->whiteXrayBlockers : p->blackXrayBlockers; }
  static int OwnKingSquare() { return WHITE ? whiteKingSquare : blackKingSquare; }
  static int EnemyKingSquare() { return WHITE ? blackKingSquare : whiteKingSquare; }
  // Squares from which one of our pawns, resp. an enemy pawn, attacks s.
  static Bitboard OwnPawnAttackers(int s) { return WHITE ? WhitePawnAttackers[s] : BlackPawnAttackers[s]; }
  static Bitboard EnemyPawnAttackers(int s) { return WHITE ? BlackPawnAttackers[s] : WhitePawnAttackers[s]; }
};
