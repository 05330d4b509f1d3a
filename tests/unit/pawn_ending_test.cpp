#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/position.h"
#include "board/tables.h"
#include "eval/material.h"
#include "eval/pawn_ending.h"
#include "eval/pawns.h"
#include "fen_text.h"
#include "test_support.h"

namespace {

bool Bit(const uint8_t* table, int ak, int dk, int p) {
  return (table[KpkIndex(ak, dk, p)] >> (p & 7)) & 1;
}

// ---- an independent solver, on coordinates ---------------------------------
// Kings and pawn as (file, rank); the pawn moves up the board. Written from
// the rules alone: a promotion wins unless the defender can take the queen,
// a defender with moves loses only if every move loses, an unguarded pawn
// next to it is taken (draw), no moves is mate under pawn check and
// otherwise stalemate. Stalemate after a promotion is not considered.
struct Solver {
  std::vector<char> won[2];  // [0] attacker to move, [1] defender to move
  static int Idx(int ak, int dk, int p) { return ak * 4096 + dk * 64 + p; }
  static int F(int s) { return s % 8; }
  static int R(int s) { return s / 8; }
  static bool Touch(int a, int b) {
    return a != b && std::abs(F(a) - F(b)) <= 1 && std::abs(R(a) - R(b)) <= 1;
  }
  static bool PawnHits(int p, int s) { return R(s) == R(p) + 1 && std::abs(F(s) - F(p)) == 1; }
  static bool Legal(int ak, int dk, int p, bool attackerToMove) {
    if (ak == dk || ak == p || dk == p || Touch(ak, dk)) return false;
    return !(attackerToMove && PawnHits(p, dk));
  }

  Solver() {
    won[0].assign(64 * 4096, 0);
    won[1].assign(64 * 4096, 0);
    for (bool changed = true; changed;) {
      changed = false;
      for (int ak = 0; ak < 64; ++ak)
        for (int dk = 0; dk < 64; ++dk)
          for (int p = 8; p < 56; ++p) {
            const int i = Idx(ak, dk, p);
            if (!won[0][i] && Legal(ak, dk, p, true) && AttackerWins(ak, dk, p)) won[0][i] = changed = true;
            if (!won[1][i] && Legal(ak, dk, p, false) && DefenderLoses(ak, dk, p)) won[1][i] = changed = true;
          }
    }
  }

  bool AttackerWins(int ak, int dk, int p) const {
    for (int df = -1; df <= 1; ++df)
      for (int dr = -1; dr <= 1; ++dr) {
        const int f = F(ak) + df, r = R(ak) + dr;
        if ((!df && !dr) || f < 0 || f > 7 || r < 0 || r > 7) continue;
        const int t = r * 8 + f;
        if (t == p || t == dk || Touch(t, dk)) continue;
        if (won[1][Idx(t, dk, p)]) return true;
      }
    const int q = p + 8;
    if (q == ak || q == dk) return false;
    if (R(q) == 7) return !(Touch(q, dk) && !Touch(q, ak));
    if (won[1][Idx(ak, dk, q)]) return true;
    return R(p) == 1 && q + 8 != ak && q + 8 != dk && won[1][Idx(ak, dk, q + 8)];
  }

  bool DefenderLoses(int ak, int dk, int p) const {
    int moves = 0;
    for (int df = -1; df <= 1; ++df)
      for (int dr = -1; dr <= 1; ++dr) {
        const int f = F(dk) + df, r = R(dk) + dr;
        if ((!df && !dr) || f < 0 || f > 7 || r < 0 || r > 7) continue;
        const int t = r * 8 + f;
        if (t == ak || Touch(t, ak) || PawnHits(p, t)) continue;
        if (t == p) return false;  // takes the pawn
        ++moves;
        if (!won[0][Idx(ak, t, p)]) return false;
      }
    return moves > 0 || PawnHits(p, dk);
  }
};

TEST(KpkBitbase, AgreesWithAnIndependentSolverOnEveryLegalPosition) {
  EnsureEngineInitialised();
  const Solver solver;
  int attackerWins = 0, defenderLoses = 0, mismatches = 0;
  for (int ak = 0; ak < 64; ++ak)
    for (int dk = 0; dk < 64; ++dk)
      for (int p = 8; p < 56; ++p) {
        const int i = Solver::Idx(ak, dk, p);
        if (Solver::Legal(ak, dk, p, true)) {
          attackerWins += solver.won[0][i];
          if (Bit(kpkAttackerToMove, ak, dk, p) != bool(solver.won[0][i]) && ++mismatches < 10)
            ADD_FAILURE() << "attacker to move " << ak << " " << dk << " " << p;
        }
        if (Solver::Legal(ak, dk, p, false)) {
          defenderLoses += solver.won[1][i];
          if (Bit(kpkDefenderToMove, ak, dk, p) != bool(solver.won[1][i]) && ++mismatches < 10)
            ADD_FAILURE() << "defender to move " << ak << " " << dk << " " << p;
        }
      }
  EXPECT_EQ(mismatches, 0);
  EXPECT_EQ(attackerWins, 124960);
  EXPECT_EQ(defenderLoses, 97604);
}

TEST(KpkBitbase, CountsAndZeroIllegalEntries) {
  EnsureEngineInitialised();
  int a = 0, d = 0;
  for (int i = 0; i < KPK_TABLE_SIZE; ++i) {
    a += __builtin_popcount(kpkAttackerToMove[i]);
    d += __builtin_popcount(kpkDefenderToMove[i]);
  }
  EXPECT_EQ(a, 124960);
  EXPECT_EQ(d, 97604);
  for (int k = 0; k < 64; ++k)
    for (int j = 0; j < 6; ++j) {
      EXPECT_EQ(kpkAttackerToMove[(k * 64 + k) * 6 + j], 0);
      EXPECT_EQ(kpkDefenderToMove[(k * 64 + k) * 6 + j], 0);
    }
}

struct KpkCase {
  int ak, dk, pawn;
  bool winAttackerToMove, winDefenderToMove;
};

const KpkCase kKpkCases[] = {
    {SQ_E6, SQ_E8, SQ_E5, true, true},
    {SQ_E5, SQ_E7, SQ_E4, false, true},
    {SQ_C6, SQ_C8, SQ_C7, true, false},   // black to move is stalemated
    {SQ_E1, SQ_E8, SQ_E2, true, false},
    {SQ_G6, SQ_H8, SQ_H7, false, false},  // rook pawn: drawn whoever moves
    {SQ_A6, SQ_A8, SQ_A5, false, false},
};

TEST(KpkBitbase, KnownPositions) {
  EnsureEngineInitialised();
  for (const KpkCase& c : kKpkCases) {
    EXPECT_EQ(Bit(kpkAttackerToMove, c.ak, c.dk, c.pawn), c.winAttackerToMove) << c.ak << " " << c.pawn;
    EXPECT_EQ(Bit(kpkDefenderToMove, c.ak, c.dk, c.pawn), c.winDefenderToMove) << c.ak << " " << c.pawn;
  }
  // The byte layout: (ak * 64 + dk) * 6 + pawn rank index - 1, bit = file.
  EXPECT_EQ(KpkIndex(SQ_E6, SQ_E8, SQ_E5), 17259);
  EXPECT_EQ(KpkIndex(SQ_E5, SQ_E7, SQ_E4), 14138);
  EXPECT_EQ(KpkIndex(SQ_C6, SQ_C8, SQ_C7), 16481);
  EXPECT_EQ(KpkIndex(SQ_E1, SQ_E8, SQ_E2), 1896);
}

TEST(KpkBitbase, FileMirrorSymmetric) {
  EnsureEngineInitialised();
  for (int ak = 0; ak < 64; ++ak)
    for (int dk = 0; dk < 64; ++dk)
      for (int p = 8; p < 56; ++p) {
        ASSERT_EQ(Bit(kpkAttackerToMove, ak, dk, p), Bit(kpkAttackerToMove, ak ^ 7, dk ^ 7, p ^ 7));
        ASSERT_EQ(Bit(kpkDefenderToMove, ak, dk, p), Bit(kpkDefenderToMove, ak ^ 7, dk ^ 7, p ^ 7));
      }
}

// ---- the ending scores -----------------------------------------------------

// Sets the FEN up and runs the pawn-ending routine on it directly, with a
// stale scratch pawn entry; returns the white-view score.
int EndingScore(const std::string& fen) {
  EnsureEngineInitialised();
  ParseFen(fen.c_str());
  const MaterialEntry& m = MaterialTable[MaterialIndexOf(currentPly->materialSignature)];
  currentPly->materialFlags = m.flags;
  PawnHashEntry scratch{};
  scratch.key = ~currentPly->pawnKey;
  if (sideToMove)
    EvaluatePawnEndingWhite(m.value, m.scale, &scratch);
  else
    EvaluatePawnEndingBlack(m.value, m.scale, &scratch);
  EXPECT_EQ(scratch.key, currentPly->pawnKey) << "the routine refreshes a stale entry";
  return sideToMove ? currentPly->staticEval : -currentPly->staticEval;
}

TEST(PawnEnding, SinglePawnScoresFromTheTables) {
  const struct {
    const char* fen;
    bool won;
    int rankIndex;
  } cases[] = {
      {"4k3/8/4K3/4P3/8/8/8/8 w - - 0 1", true, 4},
      {"4k3/8/4K3/4P3/8/8/8/8 b - - 0 1", true, 4},
      {"8/4k3/8/4K3/4P3/8/8/8 w - - 0 1", false, 3},
      {"8/4k3/8/4K3/4P3/8/8/8 b - - 0 1", true, 3},
      {"2k5/2P5/2K5/8/8/8/8/8 w - - 0 1", true, 6},
      {"2k5/2P5/2K5/8/8/8/8/8 b - - 0 1", false, 6},
      {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", true, 1},
      {"4k3/8/8/8/8/8/4P3/4K3 b - - 0 1", false, 1},
      {"7k/7P/6K1/8/8/8/8/8 w - - 0 1", false, 6},
      {"k7/8/K7/P7/8/8/8/8 b - - 0 1", false, 4},
  };
  for (const auto& c : cases) {
    const int v = EndingScore(c.fen);
    const int expected = c.won ? EndgameOf(currentPly->pstScore) + 250 + 75 * c.rankIndex : 0;
    EXPECT_EQ(v, expected) << c.fen;
    // The black pawn's lookup through the turned board gives the mirror.
    EXPECT_EQ(EndingScore(MirrorFen(c.fen)), -v) << MirrorFen(c.fen);
  }
}

// The tables are consulted only when the preliminary score already favours
// the pawn's side: Ka1 Pb2 against kd4 is a win in the table, but its
// preliminary score is -1, so it stays at 0 (black has no pawn).
TEST(PawnEnding, TableLookedUpOnlyWhenAhead) {
  EnsureEngineInitialised();
  EXPECT_TRUE(Bit(kpkAttackerToMove, SQ_A1, SQ_D4, SQ_B2));
  EXPECT_EQ(EndingScore("8/8/8/8/3k4/8/1P6/K7 w - - 0 1"), 0);
  EXPECT_EQ(EndingScore(MirrorFen("8/8/8/8/3k4/8/1P6/K7 w - - 0 1")), 0);
}

TEST(PawnEnding, RookPawnsAgainstTheCornerKing) {
  // Two or more white h-pawns against a king next to h8: 0 when white is ahead.
  EXPECT_EQ(EndingScore("8/6k1/8/7P/7P/8/8/K7 w - - 0 1"), 0);
  EXPECT_EQ(EndingScore(MirrorFen("8/6k1/8/7P/7P/8/8/K7 w - - 0 1")), 0);
  // With the king far from the corner the pawns count.
  EXPECT_GT(EndingScore("8/8/8/7P/7P/8/3k4/K7 w - - 0 1"), 0);
}

TEST(PawnEnding, RaceNeedsOneRankLeadToMoveTwoOtherwise) {
  // White b7 (rank index 6) and black g3 (index 5 from black's side), both
  // out of reach of the enemy king: to move, white gains 50 x 6 + 150; with
  // black to move neither side's lead is enough. Nothing else depends on
  // the side to move here.
  const int wtm = EndingScore("8/1P6/8/7k/8/6p1/K7/8 w - - 0 1");
  const int btm = EndingScore("8/1P6/8/7k/8/6p1/K7/8 b - - 0 1");
  EXPECT_EQ(wtm - btm, 450);
  EXPECT_EQ(EndingScore(MirrorFen("8/1P6/8/7k/8/6p1/K7/8 w - - 0 1")), -wtm);
}

// The side not to move wins the race only with a lead of two ranks: white
// to move with b5 (rank index 4) against black's g2 (index 6), both out of
// reach of the enemy king, gives black 50 x 6 + 150 on top of the score
// before the race.
TEST(PawnEnding, OtherSideWinsTheRaceWithTwoRanksLead) {
  const char* fen = "8/8/8/1P5k/8/8/6p1/K7 w - - 0 1";
  const int v = EndingScore(fen);
  PawnHashEntry fresh;
  EvaluatePawns(&fresh);
  const MaterialEntry& m = MaterialTable[MaterialIndexOf(currentPly->materialSignature)];
  const int eg = int16_t(uint16_t(EndgameOf(currentPly->pstScore) + EndgameOf(fresh.pawnScore)));
  const int before = (m.value + eg) * m.scale / 128;
  ASSERT_LT(before, 0);
  EXPECT_EQ(v, before - 450);
  EXPECT_EQ(EndingScore(MirrorFen(fen)), -v);
}

TEST(PawnEnding, AttackSetsAndCheckers) {
  EndingScore("8/8/8/3k4/4P3/8/8/4K3 b - - 0 1");
  EXPECT_EQ(currentPly->blackKingCheckers, SquareBit(SQ_E4));
  EXPECT_EQ(currentPly->whiteKingCheckers, 0u);
  EXPECT_EQ(currentPly->whiteAttacks, SquareBit(SQ_D5) | SquareBit(SQ_F5) | KingAttacks[SQ_E1]);
  EXPECT_EQ(currentPly->whiteXrayBlockers | currentPly->blackXrayBlockers, 0u);
  // Kings touching (only a set-up can produce it): each is in the other's checkers.
  EndingScore("8/8/8/8/8/7P/4k3/4K3 w - - 0 1");
  EXPECT_TRUE(currentPly->whiteKingCheckers & SquareBit(SQ_E2));
  EXPECT_TRUE(currentPly->blackKingCheckers & SquareBit(SQ_E1));
}

TEST(PawnEnding, PawnOnItsLastRankIsSafe) {
  // Set-up oddities: no table entry exists for these; the score stays finite.
  EndingScore("P3k3/8/8/8/8/8/8/4K3 w - - 0 1");
  EndingScore("4k3/8/8/8/8/8/8/p3K3 b - - 0 1");
  SUCCEED();
}

}  // namespace
