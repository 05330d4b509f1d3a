// The two colours. Routines that act for one side are templates on Color;
// the mirrored constants come from ColorTraits so that no body tests the
// colour at run time. Owners of a twin add the constants they need here.
#pragma once

#include "core/types.h"

enum Color : int { Black = 0, White = 1 };

constexpr Color Opposite(Color c) { return c == White ? Black : White; }

template <Color C> struct ColorTraits;

template <> struct ColorTraits<White> {
  static constexpr Color Them = Black;
  static constexpr int pieceOffset = 0;       // add to a white code to get ours
  static constexpr int enemyOffset = 8;
  static constexpr int pawnPush = 8;          // square delta of a single push
  static constexpr int promotionRank = 7;     // rank a pawn promotes on
  static constexpr int doublePushRank = 1;    // rank a pawn may push two from
  static constexpr int kingHome = SQ_E1;
  static constexpr int castleShortRights = 1;
  static constexpr int castleLongRights = 2;
  // Castling: the king's destinations and each rook's two squares.
  static constexpr int shortKingTo = SQ_G1, longKingTo = SQ_C1;
  static constexpr int shortRookFrom = SQ_H1, shortRookTo = SQ_F1;
  static constexpr int longRookFrom = SQ_A1, longRookTo = SQ_D1;
  // Rank index from this side's view (0 = own back rank).
  static constexpr int RelativeRank(int sq) { return sq >> 3; }
  static constexpr int RelativeSquare(int sq) { return sq; }
  static constexpr Bitboard PawnPush(Bitboard b) { return b << 8; }
};

template <> struct ColorTraits<Black> {
  static constexpr Color Them = White;
  static constexpr int pieceOffset = 8;
  static constexpr int enemyOffset = 0;
  static constexpr int pawnPush = -8;
  static constexpr int promotionRank = 0;
  static constexpr int doublePushRank = 6;
  static constexpr int kingHome = SQ_E8;
  static constexpr int castleShortRights = 4;
  static constexpr int castleLongRights = 8;
  static constexpr int shortKingTo = SQ_G8, longKingTo = SQ_C8;
  static constexpr int shortRookFrom = SQ_H8, shortRookTo = SQ_F8;
  static constexpr int longRookFrom = SQ_A8, longRookTo = SQ_D8;
  static constexpr int RelativeRank(int sq) { return 7 - (sq >> 3); }
  static constexpr int RelativeSquare(int sq) { return sq ^ 56; }
  static constexpr Bitboard PawnPush(Bitboard b) { return b >> 8; }
};
