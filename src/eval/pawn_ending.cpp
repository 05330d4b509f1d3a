#include "eval/pawn_ending.h"

#include <cstring>
#include <vector>

#include "board/position.h"
#include "board/tables.h"
#include "eval/material.h"

uint8_t kpkAttackerToMove[KPK_TABLE_SIZE];
uint8_t kpkDefenderToMove[KPK_TABLE_SIZE];

namespace {

// Squares a white pawn on p attacks (no wrap round the edges).
Bitboard WhitePawnAttacksFrom(int p) {
  return PawnAttackSet<White>(SquareBit(p));
}

bool Adjacent(int a, int b) { return (KingAttacks[a] & SquareBit(b)) != 0; }

// Solver position: attacking king, defending king, white pawn on ranks 2-7.
inline int SolverIndex(int ak, int dk, int p) { return (ak * 64 + dk) * 64 + p; }

bool LegalDefenderToMove(int ak, int dk, int p) { return ak != dk && ak != p && dk != p && !Adjacent(ak, dk); }
bool LegalAttackerToMove(int ak, int dk, int p) {
  return LegalDefenderToMove(ak, dk, p) && !(WhitePawnAttacksFrom(p) & SquareBit(dk));
}

}  // namespace

// The won sets are the least fixed point of the rules: start from nothing
// won and apply both rules until a whole pass changes nothing. Every entry
// of an index combination that is no legal position stays 0.
void InitKpkBitbases() {
  std::vector<uint8_t> attackerWins(64 * 64 * 64, 0), defenderLoses(64 * 64 * 64, 0);
  bool changed = true;
  while (changed) {
    changed = false;
    for (int ak = 0; ak < 64; ++ak)
      for (int dk = 0; dk < 64; ++dk)
        for (int p = 8; p < 56; ++p) {
          const int i = SolverIndex(ak, dk, p);
          if (!attackerWins[i] && LegalAttackerToMove(ak, dk, p)) {
            bool won = false;
            for (Bitboard steps = KingAttacks[ak]; steps && !won;) {
              const int t = PopLowestBit(steps);
              if (t != p && t != dk && !Adjacent(t, dk)) won = defenderLoses[SolverIndex(t, dk, p)];
            }
            const int q = p + 8;
            if (!won && q != ak && q != dk) {
              if (q >= 56)
                // The new queen is lost only when the defender can take it.
                won = !(Adjacent(q, dk) && !Adjacent(q, ak));
              else
                won = defenderLoses[SolverIndex(ak, dk, q)] ||
                      (p < 16 && q + 8 != ak && q + 8 != dk && defenderLoses[SolverIndex(ak, dk, q + 8)]);
            }
            if (won) {
              attackerWins[i] = 1;
              changed = true;
            }
          }
          if (!defenderLoses[i] && LegalDefenderToMove(ak, dk, p)) {
            const Bitboard pawnAttacks = WhitePawnAttacksFrom(p);
            const Bitboard moves = KingAttacks[dk] & ~KingAttacks[ak] & ~pawnAttacks;
            bool lost;
            if (!moves)
              lost = (pawnAttacks & SquareBit(dk)) != 0;  // mate; otherwise stalemate
            else if (moves & SquareBit(p))
              lost = false;  // the unguarded pawn is taken
            else {
              lost = true;
              for (Bitboard m = moves; m && lost;) lost = attackerWins[SolverIndex(ak, PopLowestBit(m), p)];
            }
            if (lost) {
              defenderLoses[i] = 1;
              changed = true;
            }
          }
        }
  }

  std::memset(kpkAttackerToMove, 0, sizeof kpkAttackerToMove);
  std::memset(kpkDefenderToMove, 0, sizeof kpkDefenderToMove);
  for (int ak = 0; ak < 64; ++ak)
    for (int dk = 0; dk < 64; ++dk)
      for (int p = 8; p < 56; ++p) {
        const int i = SolverIndex(ak, dk, p);
        const uint8_t bit = uint8_t(1u << FileOf(p));
        if (attackerWins[i]) kpkAttackerToMove[KpkIndex(ak, dk, p)] |= bit;
        if (defenderLoses[i]) kpkDefenderToMove[KpkIndex(ak, dk, p)] |= bit;
      }
}

namespace {

// The most advanced pawn of a set on one file: highest for white, lowest for black.
template <Color Us> int MostAdvanced(Bitboard set) {
  if constexpr (Us == White)
    return HighestBit(set);
  else
    return LowestBit(set);
}

// Largest own-side rank of a passed pawn of Us that the enemy king cannot
// catch, 0 when there is none. WhiteToMove picks the race sets.
template <Color Us, bool WhiteToMove> int BestUnstoppable(const PawnHashEntry* entry) {
  using T = ColorTraits<Us>;
  const Bitboard pawns = pieceSets[T::pieceOffset + WHITE_PAWN];
  const Bitboard ownPieces = pieceSets[T::pieceOffset];
  const int ownKing = Us == White ? whiteKingSquare : blackKingSquare;
  const int enemyKing = Us == White ? blackKingSquare : whiteKingSquare;
  const Bitboard* escort = Us == White ? WhiteEscortSquares : BlackEscortSquares;
  const Bitboard* span = Us == White ? WhiteFrontSpan : BlackFrontSpan;
  const Bitboard* race = Us == White ? (WhiteToMove ? WhitePawnRaceWhiteToMove : WhitePawnRaceBlackToMove)
                                     : (WhiteToMove ? BlackPawnRaceWhiteToMove : BlackPawnRaceBlackToMove);
  int best = 0;
  const int files = Us == White ? entry->whitePassedFiles : entry->blackPassedFiles;
  for (int f = 0; f < 8; ++f) {
    if (!(files & (1 << f))) continue;
    const Bitboard onFile = pawns & FileMask[f];
    if (!onFile) continue;
    const int s = MostAdvanced<Us>(onFile);
    const int r = T::RelativeRank(s);
    const bool unstoppable = (escort[s] & SquareBit(ownKing)) ||
                             (!(span[s] & ownPieces) && (race[s] & SquareBit(enemyKing)));
    if (unstoppable && r > best) best = r;
  }
  return best;
}

// Pawns of Us standing on own-side rank minRank or further up.
template <Color Us> bool HasPawnFrom(int minRank) {
  const Bitboard pawns = pieceSets[ColorTraits<Us>::pieceOffset + WHITE_PAWN];
  if (minRank > 7) return false;
  return (pawns & (Us == White ? RanksFrom[minRank] : RanksUpTo[7 - minRank])) != 0;
}

}  // namespace

template <Color Us> void EvaluatePawnEnding(int materialValue, int scale, PawnHashEntry* pawnEntry) {
  constexpr bool WhiteToMove = Us == White;
  PlyState* ply = currentPly;
  if (pawnEntry->key != ply->pawnKey) EvaluatePawns(pawnEntry);
  ply->whiteXrayBlockers = 0;
  ply->blackXrayBlockers = 0;

  const int bestWhite = BestUnstoppable<White, WhiteToMove>(pawnEntry);
  const int bestBlack = BestUnstoppable<Black, WhiteToMove>(pawnEntry);

  // The two endgame halves are added as a 16-bit signed value.
  const int egSum = int16_t(uint16_t(EndgameOf(ply->pstScore) + EndgameOf(pawnEntry->pawnScore)));
  int v = int((int64_t(materialValue) + egSum) * scale / 128);

  // The side to move needs a lead of one rank in the race, the other side two.
  constexpr Color Them = ColorTraits<Us>::Them;
  const int bestM = Us == White ? bestWhite : bestBlack;
  const int bestO = Us == White ? bestBlack : bestWhite;
  constexpr int sign = Us == White ? 1 : -1;
  if (bestM > bestO && !HasPawnFrom<Them>(bestM))
    v += sign * (50 * bestM + 150);
  else if (bestO > bestM + 1 && !HasPawnFrom<Us>(bestO - 1))
    v -= sign * (50 * bestO + 150);

  const Bitboard wp = pieceSets[WHITE_PAWN], bp = pieceSets[BLACK_PAWN];
  const int wk = whiteKingSquare, bk = blackKingSquare;
  const Bitboard wpa = PawnAttackSet<White>(wp);
  const Bitboard bpa = PawnAttackSet<Black>(bp);
  ply->whiteAttacks = wpa | KingAttacks[wk];
  ply->blackAttacks = bpa | KingAttacks[bk];
  ply->whiteKingCheckers = BlackPawnAttackers[wk] & bp;
  ply->blackKingCheckers = WhitePawnAttackers[bk] & wp;
  if (KingAttacks[wk] & SquareBit(bk)) {
    ply->blackKingCheckers |= SquareBit(wk);
    ply->whiteKingCheckers |= SquareBit(bk);
  }

  if (v > 0 && !wp) v = 0;
  if (v < 0 && !bp) v = 0;
  const bool singlePawn = EndingKindOf(ply->materialFlags) == SinglePawnEnding;
  if (v > 0) {
    if (!(wp & ~FileMask[7]) && KingNear(bk, SQ_H8)) v = 0;
    if (!(wp & ~FileMask[0]) && KingNear(bk, SQ_A8)) v = 0;
    if (singlePawn && wp) {
      const int s = LowestBit(wp);
      // A pawn on its first or last rank (a set-up oddity) has no table entry.
      if (s >= 8 && s < 56) {
        const uint8_t* table = WhiteToMove ? kpkAttackerToMove : kpkDefenderToMove;
        if (table[KpkIndex(wk, bk, s)] & (1u << FileOf(s)))
          v = EndgameOf(ply->pstScore) + 250 + 75 * RankOf(s);
        else
          v = 0;
      }
    }
  }
  if (v < 0) {
    if (!(bp & ~FileMask[7]) && KingNear(wk, SQ_H1)) v = 0;
    if (!(bp & ~FileMask[0]) && KingNear(wk, SQ_A1)) v = 0;
    if (singlePawn && bp) {
      const int s = LowestBit(bp);
      if (s >= 8 && s < 56) {
        const uint8_t* table = WhiteToMove ? kpkDefenderToMove : kpkAttackerToMove;
        const int turned = 63 - s;
        if (table[KpkIndex(63 - bk, 63 - wk, turned)] & (1u << FileOf(turned)))
          v = EndgameOf(ply->pstScore) - 250 - 75 * (7 - RankOf(s));
        else
          v = 0;
      }
    }
  }
  ply->staticEval = WhiteToMove ? v : -v;
}

template void EvaluatePawnEnding<White>(int, int, PawnHashEntry*);
template void EvaluatePawnEnding<Black>(int, int, PawnHashEntry*);

void EvaluatePawnEndingWhite(int materialValue, int scale, PawnHashEntry* pawnEntry) {
  EvaluatePawnEnding<White>(materialValue, scale, pawnEntry);
}
void EvaluatePawnEndingBlack(int materialValue, int scale, PawnHashEntry* pawnEntry) {
  EvaluatePawnEnding<Black>(materialValue, scale, pawnEntry);
}
