#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "board/capture_gen.h"
#include "board/fen.h"
#include "board/make_move.h"
#include "board/quiet_gen.h"
#include "eval/evaluate.h"
#include "eval/pawns.h"
#include "eval_board_helper.h"
#include "test_support.h"

namespace {

PawnHashEntry Evaluated(const std::string& placement, int castling = 0) {
  eval_test::Place(placement, castling);
  currentPly->pawnKey = 0x1234;
  PawnHashEntry e;
  EvaluatePawns(&e);
  return e;
}

TEST(PawnTable, EntryIsThirtyTwoBytes) { EXPECT_EQ(sizeof(PawnHashEntry), 32u); }

TEST(Pawns, StartPosition) {
  EnsureEngineInitialised();
  const PawnHashEntry e = Evaluated("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", 15);
  EXPECT_EQ(e.key, 0x1234u);
  EXPECT_EQ(e.pawnScore, PackScore(0, 0));
  EXPECT_EQ(e.whiteLightPawns, 6);
  EXPECT_EQ(e.whiteDarkPawns, 6);
  EXPECT_EQ(e.blackLightPawns, 6);
  EXPECT_EQ(e.blackDarkPawns, 6);
  EXPECT_EQ(e.whitePassedFiles, 0);
  EXPECT_EQ(e.blackPassedFiles, 0);
  EXPECT_EQ(e.whiteDrawWeight, 0);
  EXPECT_EQ(e.blackDrawWeight, 0);
  EXPECT_EQ(e.whiteShelter, PackScore(10, 0));
  EXPECT_EQ(e.blackShelter, PackScore(10, 0));
  EXPECT_EQ(e.whitePawnFiles, 8);
  EXPECT_EQ(e.blackPawnFiles, 8);
}

TEST(Pawns, NoPawns) {
  EnsureEngineInitialised();
  const PawnHashEntry e = Evaluated("4k3/8/8/8/8/8/8/4K3");
  EXPECT_EQ(e.pawnScore, 0);
  EXPECT_EQ(e.whiteDrawWeight, 36);
  EXPECT_EQ(e.blackDrawWeight, 36);
  EXPECT_EQ(e.whitePawnFiles, 0);
  EXPECT_EQ(e.blackPawnFiles, 0);
}

TEST(Pawns, LoneWhitePawnOnE4) {
  EnsureEngineInitialised();
  // island (0,3), isolated on an open file (15,20), passed (10,10),
  // king race 2 x 9 - 1 x 24, proximity 12 - 18.
  const PawnHashEntry e = Evaluated("4k3/8/8/8/4P3/8/8/4K3");
  EXPECT_EQ(e.pawnScore, PackScore(-5, -25));
  EXPECT_EQ(e.whiteLightPawns, 5);
  EXPECT_EQ(e.whiteDarkPawns, 0);
  EXPECT_EQ(e.whitePassedFiles, 0x10);
  EXPECT_EQ(e.blackPassedFiles, 0);
  EXPECT_EQ(e.whiteDrawWeight, 25);
  EXPECT_EQ(e.blackDrawWeight, 36);
  EXPECT_EQ(e.whiteShelter, PackScore(129, 0));
  EXPECT_EQ(e.whitePawnFiles, 1);
}

TEST(Pawns, IsolatedDoubledPairOnOpenFile) {
  EnsureEngineInitialised();
  // White e3, e4, king a1, black king h8 (worked by hand):
  //   island -(0,3); rear e3 on a closed file -(2,4) -(2,4) -(5,8);
  //   front e4 -(4,8) -(6,10) -(15,20), passed (10,10), race 2 x 18 - 24;
  //   proximity 18 - 24.
  const PawnHashEntry e = Evaluated("7k/8/8/8/4P3/4P3/8/K7");
  EXPECT_EQ(e.pawnScore, PackScore(-24, -41));
  EXPECT_EQ(e.whiteLightPawns, 5);
  EXPECT_EQ(e.whiteDarkPawns, 3);
  EXPECT_EQ(e.whiteShelter, PackScore(150, 0));
  EXPECT_EQ(e.blackShelter, PackScore(150, 0));
}

TEST(Pawns, BlockedPawnsCountTwice) {
  EnsureEngineInitialised();
  const PawnHashEntry e = Evaluated("4k3/8/8/4p3/4P3/8/8/4K3");
  EXPECT_EQ(e.whiteLightPawns, 10);  // e4, weight 5, a black pawn in front
  EXPECT_EQ(e.blackDarkPawns, 10);   // e5, weight 5, a white pawn in front
}

TEST(Pawns, PassedByDefenderCount) {
  EnsureEngineInitialised();
  // d5 attacked by e6 only and defended by c4: passed.
  EXPECT_TRUE(Evaluated("4k3/8/4p3/3P4/2P5/8/8/4K3").whitePassedFiles & 0x08);
  // Two attackers against one defender: not passed.
  EXPECT_FALSE(Evaluated("4k3/8/2p1p3/3P4/2P5/8/8/4K3").whitePassedFiles & 0x08);
  // A blocker ahead on the file: not passed, whatever defends it.
  EXPECT_FALSE(Evaluated("4k3/3p4/4p3/3P4/2P1P3/8/8/4K3").whitePassedFiles & 0x08);
}

TEST(Pawns, CastlingRightsAndCastledShelter) {
  EnsureEngineInitialised();
  // King on e1 behind d2, e2, f2 -> 10 already; rights add (5,0) each.
  const PawnHashEntry none = Evaluated("4k3/pppppppp/8/8/8/8/PPPPPPPP/4K3", 0);
  const PawnHashEntry white = Evaluated("4k3/pppppppp/8/8/8/8/PPPPPPPP/4K3", 3);
  EXPECT_EQ(white.pawnScore - none.pawnScore, PackScore(10, 0));
  // An exposed king on e1 that may still castle short is credited with the
  // shelter of g1 + 5.
  const PawnHashEntry exposed = Evaluated("4k3/pppppppp/8/8/8/8/PPP3PP/4K3", 0);
  const PawnHashEntry canCastle = Evaluated("4k3/pppppppp/8/8/8/8/PPP3PP/4K3", WHITE_SHORT);
  // g1 behind g2, h2 with no f-pawn: own 30 (f) + 0 + 0, diagonal 8, no storm.
  EXPECT_EQ(canCastle.whiteShelter, PackScore(30 + 8 + 5, 0));
  EXPECT_GT(exposed.whiteShelter, canCastle.whiteShelter);
}

// Everything in the entry is the colour mirror of the mirrored structure.
TEST(Pawns, ColourMirror) {
  EnsureEngineInitialised();
  const struct {
    const char* placement;
    int castling;
  } cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", 15},
      {"r3k2r/pp3ppp/2p5/3pP3/3P4/8/PP3PPP/R3K2R", 5},
      {"4k3/8/4p3/3P4/2P5/8/8/4K3", 0},
      {"8/5pk1/6p1/1P2P3/P7/6P1/5K2/8", 0},
      {"8/p1p5/1p6/P1P5/7p/4k2P/6P1/2K5", 0},
      {"2k5/1pp4p/p5p1/P2P4/1P3pP1/5P1P/8/6K1", 0},
      {"8/1P3p2/8/8/2p5/8/p4PP1/3K1k2", 0},
      {"k7/P7/1P6/8/6p1/7p/7P/7K", 0},
      {"4k3/p6p/1p4p1/8/8/1P4P1/P6P/4K3", 2},
      {"3k4/8/1p1p1p2/2P1P3/1P1P1P2/8/8/3K4", 0},
  };
  for (const auto& c : cases) {
    const PawnHashEntry a = Evaluated(c.placement, c.castling);
    const PawnHashEntry m =
        Evaluated(MirrorPlacement(c.placement), MirrorCastling(c.castling));
    SCOPED_TRACE(c.placement);
    EXPECT_EQ(a.pawnScore, -m.pawnScore);
    // A square keeps its colour under the file-preserving rank flip only on
    // alternate ranks, so the light count of one side becomes the dark count
    // of the other.
    EXPECT_EQ(a.whiteLightPawns, m.blackDarkPawns);
    EXPECT_EQ(a.whiteDarkPawns, m.blackLightPawns);
    EXPECT_EQ(a.blackLightPawns, m.whiteDarkPawns);
    EXPECT_EQ(a.blackDarkPawns, m.whiteLightPawns);
    EXPECT_EQ(a.whitePassedFiles, m.blackPassedFiles);
    EXPECT_EQ(a.blackPassedFiles, m.whitePassedFiles);
    EXPECT_EQ(a.whiteDrawWeight, m.blackDrawWeight);
    EXPECT_EQ(a.blackDrawWeight, m.whiteDrawWeight);
    EXPECT_EQ(a.whiteShelter, m.blackShelter);
    EXPECT_EQ(a.blackShelter, m.whiteShelter);
    EXPECT_EQ(a.whitePawnFiles, m.blackPawnFiles);
    EXPECT_EQ(a.blackPawnFiles, m.whitePawnFiles);
  }
}

// Edge-file pawns whose "diagonally in front" squares would wrap round the
// board: the backward test looks only at the real neighbouring files.
TEST(Pawns, BackwardTargetDoesNotWrap) {
  EnsureEngineInitialised();
  // White a3 with its neighbour on b5: the target is a5, attacked by b6, so
  // a3 is backward on an open file, -(10,15). Read as square arithmetic, the
  // h3 pawn (a3 + 7) would move the target to a4, which nothing attacks.
  const char* withH = "4k3/8/1p6/1P6/8/P6P/8/4K3";
  const char* noH = "4k3/8/1p6/1P6/8/P7/8/4K3";
  const PawnHashEntry a = Evaluated(withH);
  const PawnHashEntry b = Evaluated(noH);
  // The h-pawn adds only its own opening term, isolated on an open file
  // -(15,...): a3 stays backward.
  EXPECT_EQ(OpeningOf(a.pawnScore - b.pawnScore), -15);
  EXPECT_EQ(a.pawnScore, -Evaluated(MirrorPlacement(withH)).pawnScore);
  EXPECT_EQ(b.pawnScore, -Evaluated(MirrorPlacement(noH)).pawnScore);
}

TEST(PawnTable, ProbeRefillsOnlyStaleEntries) {
  EnsureEngineInitialised();
  ASSERT_TRUE(AllocatePawnHashTable());
  eval_test::Place("4k3/8/8/8/4P3/8/8/4K3");
  currentPly->pawnKey = 0xabcdef0000000007ULL;
  PawnHashEntry* e = CurrentPawnEntry();
  EXPECT_EQ(e, &pawnHashTable[7]);
  EXPECT_EQ(e->key, currentPly->pawnKey);
  EXPECT_EQ(e->pawnScore, PackScore(-5, -25));
  // Same key: used as stored, even though the board changed.
  e->pawnScore = 777;
  eval_test::Place("4k3/8/8/8/8/8/8/4K3");
  currentPly->pawnKey = 0xabcdef0000000007ULL;
  EXPECT_EQ(CurrentPawnEntry()->pawnScore, 777);
  // Another key in the same slot: recomputed in place.
  currentPly->pawnKey = 0x1111110000000007ULL;
  EXPECT_EQ(CurrentPawnEntry(), &pawnHashTable[7]);
  EXPECT_EQ(pawnHashTable[7].pawnScore, 0);
}

// Over random play-outs, every entry the table serves equals a fresh
// EvaluatePawns of the position: the pawn key covers all of its inputs.
TEST(PawnTable, ServedEntriesEqualAFreshEvaluation) {
  EnsureEngineInitialised();
  std::mt19937 rng(77);
  const char* starts[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "4k3/pp3ppp/8/8/8/8/PP3PPP/4K3 w - - 0 1",
  };
  int checked = 0;
  for (int game = 0; game < 30; ++game) {
    ParseFen(starts[game % 3]);
    for (int ply = 0; ply < 80; ++ply) {
      const PawnHashEntry* served = CurrentPawnEntry();
      PawnHashEntry fresh;
      EvaluatePawns(&fresh);
      ASSERT_EQ(served->key, fresh.key);
      ASSERT_EQ(served->pawnScore, fresh.pawnScore);
      ASSERT_EQ(served->whiteShelter, fresh.whiteShelter);
      ASSERT_EQ(served->blackShelter, fresh.blackShelter);
      ASSERT_EQ(served->whitePassedFiles, fresh.whitePassedFiles);
      ASSERT_EQ(served->blackPassedFiles, fresh.blackPassedFiles);
      ASSERT_EQ(served->whiteLightPawns, fresh.whiteLightPawns);
      ASSERT_EQ(served->whiteDarkPawns, fresh.whiteDarkPawns);
      ASSERT_EQ(served->blackLightPawns, fresh.blackLightPawns);
      ASSERT_EQ(served->blackDarkPawns, fresh.blackDarkPawns);
      ASSERT_EQ(served->whiteDrawWeight, fresh.whiteDrawWeight);
      ASSERT_EQ(served->blackDrawWeight, fresh.blackDrawWeight);
      ASSERT_EQ(served->whitePawnFiles, fresh.whitePawnFiles);
      ASSERT_EQ(served->blackPawnFiles, fresh.blackPawnFiles);
      ++checked;

      const bool inCheck = (sideToMove ? currentPly->whiteKingCheckers : currentPly->blackKingCheckers) != 0;
      MoveEntry list[512];
      MoveEntry* end = inCheck ? GenerateEvasions(list, ~Bitboard(0))
                               : GenerateQuietMoves(GenerateCaptures(list, ~Bitboard(0)));
      std::vector<Move> moves;
      for (MoveEntry* e = list; e < end && *e; ++e) moves.push_back(Move(EntryMove(*e)));
      bool made = false;
      while (!moves.empty() && !made) {
        const size_t i = rng() % moves.size();
        const Move m = moves[i];
        moves.erase(moves.begin() + long(i));
        const bool whiteMoved = sideToMove != 0;
        MakeMoveUncounted(m);
        Evaluate(-EVAL_FULL_WINDOW, EVAL_FULL_WINDOW, m);
        if (whiteMoved ? currentPly->whiteKingCheckers : currentPly->blackKingCheckers)
          UndoMove(m);
        else
          made = true;
      }
      if (!made) break;
    }
  }
  EXPECT_GT(checked, 1000);
}

}  // namespace
