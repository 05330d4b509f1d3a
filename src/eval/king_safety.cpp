#include "eval/king_safety.h"

#include "board/position.h"
#include "board/tables.h"
#include "core/color.h"
#include "eval/material.h"
#include "eval/score_shorthand.h"

namespace {

// By the number of attackers of a king's zone; flat from 8 on.
constexpr int32_t KingDangerByAttackers[16] = {0, 1, 4, 9, 16, 25, 36, 49, 50, 50, 50, 50, 50, 50, 50, 50};

// Squares where an own rook is shut in by the king on the square.
struct TrappedRookTable {
  Bitboard squares[64];
};
constexpr TrappedRookTable MakeTrappedRookTable() {
  TrappedRookTable t{};
  t.squares[SQ_B1] = SquareBit(SQ_A1) | SquareBit(SQ_A2);
  t.squares[SQ_C1] = SquareBit(SQ_A1) | SquareBit(SQ_B1) | SquareBit(SQ_A2) | SquareBit(SQ_B2);
  t.squares[SQ_F1] = SquareBit(SQ_G1) | SquareBit(SQ_H1) | SquareBit(SQ_G2) | SquareBit(SQ_H2);
  t.squares[SQ_G1] = SquareBit(SQ_H1) | SquareBit(SQ_H2);
  t.squares[SQ_B8] = SquareBit(SQ_A7) | SquareBit(SQ_A8);
  t.squares[SQ_C8] = SquareBit(SQ_A7) | SquareBit(SQ_B7) | SquareBit(SQ_A8) | SquareBit(SQ_B8);
  t.squares[SQ_F8] = SquareBit(SQ_G7) | SquareBit(SQ_H7) | SquareBit(SQ_G8) | SquareBit(SQ_H8);
  t.squares[SQ_G8] = SquareBit(SQ_H7) | SquareBit(SQ_H8);
  return t;
}
constexpr TrappedRookTable TrappedRookSquares = MakeTrappedRookTable();

// The file beside a king on an edge file (b for a, g for h); empty otherwise.
constexpr Bitboard EdgeKingNeighbourFile[8] = {FileMask[1], 0, 0, 0, 0, 0, 0, FileMask[6]};

// By the pawn's rank seen from its own side (0-7).
constexpr PackedScore PassedStopEmptyBonus[8] = {0, 0, 0, S(1, 2), S(2, 3), S(3, 5), S(5, 10), 0};
constexpr PackedScore PassedNoOwnBlockerBonus[8] = {0, 0, 0, 0, 0, S(3, 5), S(5, 10), 0};
constexpr PackedScore PassedNoEnemyBlockerBonus[8] = {0, 0, 0, 0, S(5, 10), S(15, 30), S(25, 50), 0};
constexpr PackedScore PassedSafePathBonus[8] = {0, 0, 0, 0, S(5, 10), S(10, 20), S(20, 40), 0};
constexpr PackedScore PassedQueenEndingBonus[8] = {0, 0, 0, S(5, 5), S(10, 10), S(20, 20), S(40, 40), 0};

template <Color Us> struct KingSide {
  using T = ColorTraits<Us>;
  static constexpr bool W = Us == White;
  static constexpr Color Them = T::Them;
  static int Nearest(Bitboard b) { return W ? LowestBit(b) : HighestBit(b); }
  static int MostAdvanced(Bitboard b) { return W ? HighestBit(b) : LowestBit(b); }

  // Terms about Us's king and Us's passed pawns, positive for Us: loose
  // enemy pawns beside the king, a rook shut in by it, the danger to it
  // (negative), the heavy enemy piece beside it on an edge, the passers.
  static uint32_t Score(const PawnHashEntry* e, const PieceTermsState* st, const PlyState* ply,
                        EndingKind kind) {
    const int off = T::pieceOffset, eoff = ColorTraits<Them>::pieceOffset;
    const int ownKing = W ? whiteKingSquare : blackKingSquare;
    const Bitboard ownZone = W ? st->whiteZone : st->blackZone;
    const Bitboard ownAttacks = W ? ply->whiteAttacks : ply->blackAttacks;
    const Bitboard enemyAttacks = W ? ply->blackAttacks : ply->whiteAttacks;
    const Bitboard ownPawns = pieceSets[off + WHITE_PAWN], enemyPawns = pieceSets[eoff + WHITE_PAWN];
    const Bitboard ownRooks = pieceSets[off + WHITE_ROOK], enemyRooks = pieceSets[eoff + WHITE_ROOK];
    uint32_t acc = 0;

    if (ownZone & enemyPawns & ~enemyAttacks) acc += S(0, 5);

    // White takes the lowest rook of the area, black the highest.
    const Bitboard shut = TrappedRookSquares.squares[ownKing] & ownRooks;
    if (shut) {
      const int rook = W ? LowestBit(shut) : HighestBit(shut);
      const Bitboard ahead = (W ? WhiteFrontSpan : BlackFrontSpan)[rook] & ownPawns;
      if (ahead) acc += uint32_t(PackScore(10 * T::RelativeRank(Nearest(ahead)) - 60, 0));
    }

    // Danger from the enemy tally, plus the shelter penalty; without an
    // enemy queen both are scaled by the enemy's pieces, opening half only.
    const uint32_t tally = W ? st->blackTally : st->whiteTally;
    const int attackers = int(tally >> 16), weights = int(tally & 0xffff);
    const int t = KingDangerByAttackers[attackers < 15 ? attackers : 15] * weights / 8;
    int danger = t + OpeningOf(W ? e->whiteShelter : e->blackShelter);
    if (!pieceSets[eoff + WHITE_QUEEN]) {
      const int n = PopCount(pieceSets[eoff + WHITE_KNIGHT] | pieceSets[eoff + WHITE_BISHOP_LIGHT] |
                             pieceSets[eoff + WHITE_BISHOP_DARK] | enemyRooks);
      danger = danger * n / 8;
    }
    acc -= uint32_t(danger) << 16;

    const Bitboard edge = EdgeKingNeighbourFile[FileOf(ownKing)];
    if (edge & (enemyRooks | pieceSets[eoff + WHITE_QUEEN])) {
      acc -= S(0, 5);
      if (!(edge & (ownPawns | enemyPawns))) acc -= S(5, 15);
    }

    const int passedFiles = W ? e->whitePassedFiles : e->blackPassedFiles;
    // Only the files marked passed, lowest first.
    for (unsigned bits = unsigned(passedFiles); bits; bits &= bits - 1) {
      const int f = LowestBit(bits);
      const Bitboard onFile = ownPawns & FileMask[f];
      if (!onFile) continue;
      const int sq = MostAdvanced(onFile);
      const int r = T::RelativeRank(sq);
      if (r <= 2 || r == 7) continue;  // rank 7: a set-up oddity, nothing ahead
      const Bitboard F = (W ? WhiteFrontSpan : BlackFrontSpan)[sq];
      if (kind == RookEnding) {
        if (F & ownRooks) {
          if (r == 6) acc -= S(100, 100);
          if (r == 5) acc -= S(25, 25);
        }
        if ((F & SquareBit(ownKing)) && (EdgeKingNeighbourFile[FileOf(ownKing)] & enemyRooks))
          acc -= uint32_t(1) << (r - 1);
      }
      if (!(occupied & SquareBit(sq + T::pawnPush))) acc += PassedStopEmptyBonus[r];
      if (!(F & pieceSets[off])) acc += PassedNoOwnBlockerBonus[r];
      if (!(F & pieceSets[eoff])) acc += PassedNoEnemyBlockerBonus[r];
      if (!(F & enemyAttacks & ~ownAttacks)) acc += PassedSafePathBonus[r];
      if (kind == QueenEnding) {
        if (r == 6 && (F & pieceSets[off + WHITE_QUEEN])) acc -= S(10, 10);
        acc += PassedQueenEndingBonus[r];
      }
    }
    return acc;
  }
};

}  // namespace

PackedScore EvaluateKingSafetyAndPassers(const PawnHashEntry* pawnEntry,
                                         const PieceTermsState* state) {
  PlyState* ply = currentPly;
  ply->whiteAttacks |= state->whiteZone;
  ply->blackAttacks |= state->blackZone;
  if (state->blackZone & SquareBit(whiteKingSquare)) {
    ply->whiteKingCheckers |= SquareBit(blackKingSquare);
    ply->blackKingCheckers |= SquareBit(whiteKingSquare);
  }
  const EndingKind kind = EndingKindOf(ply->materialFlags);
  uint32_t acc = KingSide<White>::Score(pawnEntry, state, ply, kind);
  acc -= KingSide<Black>::Score(pawnEntry, state, ply, kind);
  if (state->threatsOnBlack >= 2) acc += S(15, 25);
  if (state->threatsOnWhite >= 2) acc -= S(15, 25);
  return PackedScore(acc);
}
