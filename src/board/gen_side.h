// Per-colour constants of the generators, shared with the node searches and
// the test tools. Files are never mirrored: "toward the a-file" is the same
// file direction for both colours, only the rank direction flips.
#pragma once

#include "board/position.h"
#include "board/tables.h"
#include "core/color.h"
#include "core/types.h"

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

  static constexpr Bitboard PROMOTION_RANK_MASK = WHITE ? 0xff00000000000000ULL : 0xffULL;
  static constexpr Bitboard PRE_PROMOTION_RANK_MASK = WHITE ? 0x00ff000000000000ULL : 0xff00ULL;
  static constexpr Bitboard START_RANK_MASK = WHITE ? 0xff00ULL : 0x00ff000000000000ULL;
  // Squares a double push passes over.
  static constexpr Bitboard DOUBLE_STEP_OVER_MASK = WHITE ? 0xff0000ULL : 0x0000ff0000000000ULL;

  // Castling paths, from the squares of ColorTraits: the king's path (short:
  // also every square between king and rook) and the squares that must be
  // empty for the long castling.
  static constexpr Bitboard CASTLE_SHORT_PATH =
      SquareBit(ColorTraits<Us>::shortRookTo) | SquareBit(ColorTraits<Us>::shortKingTo);
  static constexpr Bitboard CASTLE_LONG_PATH =
      SquareBit(ColorTraits<Us>::longRookTo) | SquareBit(ColorTraits<Us>::longKingTo);
  static constexpr Bitboard CASTLE_LONG_EMPTY = CASTLE_LONG_PATH | SquareBit(ColorTraits<Us>::longRookFrom + 1);

  static Bitboard Push(Bitboard b) { return ColorTraits<Us>::PawnPush(b); }
  static Bitboard CaptureTowardA(Bitboard pawns) {
    pawns &= ~FileMask[0];
    return WHITE ? pawns << 7 : pawns >> 9;
  }
  static Bitboard CaptureTowardH(Bitboard pawns) {
    pawns &= ~FileMask[7];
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
