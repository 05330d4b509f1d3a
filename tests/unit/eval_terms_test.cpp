// The piece terms and the king-safety, threat and passed-pawn terms of the
// full evaluation, called directly on placed positions.
#include <gtest/gtest.h>

#include <string>

#include "board/fen.h"
#include "board/position.h"
#include "board/tables.h"
#include "eval/attacks.h"
#include "eval/evaluate.h"
#include "eval/king_safety.h"
#include "eval/pawns.h"
#include "eval/pieces.h"
#include "eval_board_helper.h"
#include "test_support.h"

namespace {

struct Terms {
  PawnHashEntry entry;
  PieceTermsState state;
  PackedScore pieces;
};

// Places the board and runs the piece terms with a fresh pawn entry.
Terms PieceTerms(const std::string& placement, int castling = 0, uint8_t materialFlags = 0) {
  EnsureEngineInitialised();
  eval_test::Place(placement, castling);
  currentPly->materialFlags = materialFlags;
  Terms t;
  EvaluatePawns(&t.entry);
  t.pieces = EvaluatePieceTerms(&t.entry, &t.state);
  return t;
}

TEST(PieceTerms, TrappedBishop) {
  // Bishop a7 against b6 and c7 (worked by hand): mobility b8 (5,5), colour
  // n = 0 + 4 / 2, trapped twice.
  EXPECT_EQ(PieceTerms("7k/B1p5/1p6/8/8/8/8/K7").pieces, PackScore(5 - 2 - 80, 5 - 2 - 80));
  // b6 alone: now undefended and attacked (3,4), n = 1, +2 for an undefended
  // pawn of the bishop's colour below it, trapped once.
  EXPECT_EQ(PieceTerms("7k/B7/1p6/8/8/8/8/K7").pieces, PackScore(5 + 3 - 1 - 40, 5 + 4 - 1 + 2 - 40));
  // c7 alone: no trap.
  EXPECT_EQ(PieceTerms("7k/B1p5/8/8/8/8/8/K7").pieces, PackScore(5 - 1, 5 - 1));
}

TEST(PieceTerms, RookFiles) {
  // A lone white rook on a1, worked by hand: mobility (2,3) a square of its
  // area, (3,1) for touching its own king's zone, then the file terms.
  const struct {
    const char* placement;
    PackedScore expected;
  } cases[] = {
      // Open file up to the black king: 14 squares, (3,6) + (20,10) + (15,0);
      // the x-ray set is the empty squares between (bonus 0).
      {"k7/8/8/8/8/8/8/R6K", PackScore(28 + 3 + 3 + 20 + 15, 42 + 1 + 6 + 10)},
      // Behind its own pawn: no file term, even with the king on the file.
      {"k7/8/8/8/8/8/P7/R6K", PackScore(14 + 3, 21 + 1)},
      // Half-open, the a6 pawn still defensible by b7: (3,6) only.
      {"7k/1p6/p7/8/8/8/8/R3K3", PackScore(16 + 3 + 3, 24 + 1 + 6)},
      // Without b7: (5,5) more, and the undefended a6 pawn is attacked (2,3).
      {"7k/8/p7/8/8/8/8/R3K3", PackScore(18 + 2 + 3 + 3 + 5, 27 + 3 + 1 + 6 + 5)},
  };
  for (const auto& c : cases) EXPECT_EQ(PieceTerms(c.placement).pieces, c.expected) << c.placement;
}

TEST(PieceTerms, KnightOutpostChain) {
  // Knight e5 defended by d4, out of reach of black pawns, attacking the
  // undefended knight on d7: outpost (2,3)+(2,3)+(5,5)+(2,2)+(3,3) plus
  // mobility 4 x (6,8); black's d7 knight: mobility 3 x (6,8), subtracted.
  const Terms t = PieceTerms("7k/3n4/8/4N3/3P4/8/8/K7");
  EXPECT_EQ(t.pieces, PackScore(14 + 24 - 18, 16 + 32 - 24));
}

TEST(PieceTerms, ThreatCountsAndTallies) {
  // Two white knights attack the black rook on d5.
  const Terms t = PieceTerms("4k3/8/8/3r4/1N6/4N3/8/4K3");
  EXPECT_EQ(t.state.threatsOnBlack, 2);
  EXPECT_EQ(t.state.threatsOnWhite, 0);
  // A white pawn touching the black king's zone counts as one attacker of
  // weight 0; a queen seeing the zone adds (1, 40).
  const Terms u = PieceTerms("4k3/8/3P4/8/8/8/8/4KQ2");
  EXPECT_EQ(u.state.whiteTally, (2u << 16) + 40);
  EXPECT_EQ(u.state.blackTally, 0u);
}

// Every attack field equals the one computed without scoring; the blocker
// sets agree on occupied squares (the evaluation also takes the x-ray step
// of a checking slider, which adds empty squares).
TEST(PieceTerms, AttackFieldsMatchTheAttackMaps) {
  const char* positions[] = {
      "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R",
      "4k3/8/8/8/8/8/8/3QK3",            // queen checks along the file
      "k7/8/8/3b4/8/1N6/8/R3K2r",
      "r3k2r/1b4bq/8/8/8/8/7B/R3K2R",
      "8/8/8/8/3k4/4K3/8/8",             // kings touching
      "4k3/8/3P4/8/1b6/8/3N4/4K3",
  };
  for (const char* p : positions) {
    Terms t = PieceTerms(p);
    EvaluateKingSafetyAndPassers(&t.entry, &t.state);
    const PlyState full = *currentPly;
    ComputeAttackMaps();
    SCOPED_TRACE(p);
    EXPECT_EQ(full.whiteAttacks, currentPly->whiteAttacks);
    EXPECT_EQ(full.blackAttacks, currentPly->blackAttacks);
    EXPECT_EQ(full.whiteKingCheckers, currentPly->whiteKingCheckers);
    EXPECT_EQ(full.blackKingCheckers, currentPly->blackKingCheckers);
    EXPECT_EQ(full.whiteXrayBlockers & occupied, currentPly->whiteXrayBlockers & occupied);
    EXPECT_EQ(full.blackXrayBlockers & occupied, currentPly->blackXrayBlockers & occupied);
  }
  // The checking queen's x-ray set is the empty squares between.
  PieceTerms("3k4/8/8/8/8/8/8/3QK3");
  EXPECT_EQ(currentPly->whiteXrayBlockers, 0x0008080808080800ULL);
  EXPECT_EQ(WhiteXraySlider[SQ_D2], SQ_D1);
}

// ---- king safety, threats, passers ----------------------------------------

PackedScore KingTerms(Terms& t) { return EvaluateKingSafetyAndPassers(&t.entry, &t.state); }

TEST(KingSafety, DangerFromTheTally) {
  // Black has a queen: no scaling. Three attackers of weights 40+25+15.
  Terms t = PieceTerms("q3k3/8/8/8/8/8/8/4K3");
  t.entry.whiteShelter = t.entry.blackShelter = 0;
  t.entry.whitePassedFiles = t.entry.blackPassedFiles = 0;
  t.state.blackTally = (3u << 16) + 80;
  t.state.whiteTally = 0;
  t.state.threatsOnBlack = t.state.threatsOnWhite = 0;
  EXPECT_EQ(KingTerms(t), PackScore(-90, 0));
  // Queenless: a rook and two knights, t = 61, scaled by 3 / 8 -> 22.
  Terms u = PieceTerms("rn2k3/8/8/8/8/8/8/n3K3");
  u.entry.whiteShelter = u.entry.blackShelter = 0;
  u.state.blackTally = (3u << 16) + 55;
  u.state.whiteTally = 0;
  u.state.threatsOnBlack = u.state.threatsOnWhite = 0;
  EXPECT_EQ(KingTerms(u), PackScore(-22, 0));
  // The attacker count is clamped to the table.
  u.state.blackTally = (40u << 16) + 8;
  EXPECT_EQ(KingTerms(u), PackScore(-(50 * 8 / 8) * 3 / 8, 0));
}

TEST(KingSafety, RookShutInByTheKing) {
  const struct {
    const char* placement;
    int opening;
  } cases[] = {
      {"4k3/8/8/8/8/8/7P/6KR", -50},
      {"4k3/8/8/8/7P/8/8/6KR", -30},
      {"4k3/8/8/8/8/8/8/6KR", 0},
      {"rk6/p7/8/8/8/8/8/4K3", 50},   // black: a7 is its second rank
  };
  for (const auto& c : cases) {
    Terms t = PieceTerms(c.placement);
    t.entry.whiteShelter = t.entry.blackShelter = 0;
    t.entry.whitePassedFiles = t.entry.blackPassedFiles = 0;
    t.state.whiteTally = t.state.blackTally = 0;
    EXPECT_EQ(KingTerms(t), PackScore(c.opening, 0)) << c.placement;
  }
}

TEST(KingSafety, HeavyPieceBesideAnEdgeKing) {
  Terms t = PieceTerms("7k/8/8/8/8/6R1/8/3K4");
  t.entry.whiteShelter = t.entry.blackShelter = 0;
  EXPECT_EQ(KingTerms(t), PackScore(5, 20));
  Terms u = PieceTerms("7k/8/8/8/8/6R1/6P1/3K4");
  u.entry.whiteShelter = u.entry.blackShelter = 0;
  u.entry.whitePassedFiles = 0;
  EXPECT_EQ(KingTerms(u), PackScore(0, 5));
}

TEST(KingSafety, PassedPawnTerms) {
  // f6 (own rank 5), nothing ahead, path unattacked, stop square empty.
  Terms t = PieceTerms("k7/8/5P2/8/8/8/8/3K4");
  ASSERT_EQ(t.entry.whitePassedFiles, 1 << 5);
  EXPECT_EQ(KingTerms(t), PackScore(3 + 3 + 15 + 10, 5 + 5 + 30 + 20));
  // Black's mirror: the same, subtracted.
  Terms m = PieceTerms("3k4/8/8/8/8/5p2/8/K7");
  EXPECT_EQ(KingTerms(m), PackScore(-31, -60));
  // A passer on its third rank or lower gets nothing here.
  Terms low = PieceTerms("k7/8/8/8/8/5P2/8/3K4");
  EXPECT_EQ(KingTerms(low), 0);
}

TEST(KingSafety, KingsTouchingAreCheckers) {
  Terms t = PieceTerms("8/8/8/8/8/8/4k3/4K3");
  KingTerms(t);
  EXPECT_EQ(currentPly->whiteKingCheckers, SquareBit(SQ_E2));
  EXPECT_EQ(currentPly->blackKingCheckers, SquareBit(SQ_E1));
}

// The terms of a position are the negated terms of its colour mirror.
// Positions with two own rooks in one shut-in area are left out on purpose:
// white takes the lowest rook there and black the highest.
TEST(EvalTerms, ColourMirror) {
  const struct {
    const char* placement;
    int castling;
  } cases[] = {
      {"r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R", 15},
      {"r4rk1/pp2qppp/2n1b3/2bp4/3N4/2P1B1P1/PP2QPBP/R4RK1", 0},
      {"2kr3r/ppp2ppp/2n5/3q4/3P4/2N5/PP3PPP/R2Q1RK1", 0},
      {"6k1/5ppp/8/8/8/8/R4PPP/6K1", 0},
      {"8/5k2/8/3P4/8/8/r4K2/1R6", 0},
      {"8/8/1p3k2/8/1P6/2Q5/5q2/6K1", 0},
      {"4r1k1/1B3ppp/8/8/8/8/5PPP/3R2K1", 0},
      {"7k/B1p5/1p6/8/3N4/8/8/K7", 0},
      {"1k6/8/8/8/3n4/8/pb6/7K", 0},
      {"r3k2r/1b4bq/8/8/8/8/7B/R3K2R", 5},
      {"7k/6pp/8/8/8/8/1Q6/K7", 0},
      {"3k4/3P4/3K4/8/8/8/8/R6r", 0},
  };
  for (const auto& c : cases) {
    const uint8_t flags = 0;
    Terms a = PieceTerms(c.placement, c.castling, flags);
    const PackedScore ka = KingTerms(a);
    const PlyState ra = *currentPly;
    Terms m = PieceTerms(MirrorPlacement(c.placement), MirrorCastling(c.castling), flags);
    const PackedScore km = KingTerms(m);
    SCOPED_TRACE(c.placement);
    EXPECT_EQ(a.pieces, -m.pieces);
    EXPECT_EQ(ka, -km);
    EXPECT_EQ(a.state.whiteTally, m.state.blackTally);
    EXPECT_EQ(a.state.threatsOnBlack, m.state.threatsOnWhite);
    EXPECT_EQ(ra.whiteAttacks, __builtin_bswap64(currentPly->blackAttacks));
    EXPECT_EQ(ra.blackKingCheckers, __builtin_bswap64(currentPly->whiteKingCheckers));
  }
}

}  // namespace

namespace {

// Set-up oddities that the position command reports and then uses anyway:
// pawns on their last rank, sixteen attackers of one king, a board full of
// queens. The evaluation must stay inside its tables.
TEST(EvalTerms, OddPositionsStayInBounds) {
  EnsureEngineInitialised();
  const char* fens[] = {
      "P3k3/8/8/8/8/8/8/4K3 w - - 0 1",
      "P3k3/8/8/8/8/8/8/R3K3 w - - 0 1",
      "4k3/8/8/8/8/8/8/p3K3 b - - 0 1",
      "4k3/8/8/8/8/8/8/p3K2r b - - 0 1",
      "4k3/pppppppp/p7/8/8/8/8/4K3 w - - 0 1",
      "rnbqkbnr/pppppppp/8/8/3Q4/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
      "7k/8/1qqqqq2/1q3q2/1q1K1q2/1q3q2/1qqqqq2/8 b - - 0 1",
      "qqqqqqqq/qqqqqqqq/qqqqqqqq/qqqqqqqq/qqqqqqqq/qqrn4/8/K6k w - - 0 1",
      "7k/8/8/8/8/8/8/KR6 w - - 120 200",
  };
  for (const char* fen : fens) {
    ParseFen(fen);
    Evaluate(-EVAL_FULL_WINDOW, EVAL_FULL_WINDOW, 0);
    PawnHashEntry e;
    EvaluatePawns(&e);
    PieceTermsState st;
    EvaluatePieceTerms(&e, &st);
    EvaluateKingSafetyAndPassers(&e, &st);
  }
  SUCCEED();
}

}  // namespace
