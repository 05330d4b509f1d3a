#include <gtest/gtest.h>

#include <string>

#include "eval/king_shelter.h"
#include "eval_board_helper.h"
#include "test_support.h"

namespace {

struct ShelterCase {
  const char* placement;
  int square;
  bool white;
  int expected;
};

// Worked values of the shelter rule.
const ShelterCase kShelterCases[] = {
    // Perfect shelters are charged the substitute 10, not 0.
    {"6k1/5ppp/8/8/8/8/5PPP/6K1", SQ_G1, true, 10},
    {"4k3/3ppp2/8/8/8/8/3PPP2/4K3", SQ_E1, true, 10},
    {"1k6/ppp5/8/8/8/8/PPP5/1K6", SQ_B1, true, 10},
    {"6k1/5ppp/8/8/8/8/5PPP/6K1", SQ_G8, false, 10},
    // h-pawn one step up.
    {"6k1/5ppp/8/8/8/7P/5PP1/6K1", SQ_G1, true, 5},
    // g3 with a black pawn on g4 directly in front: storm 20 halved.
    {"6k1/5p1p/8/8/6p1/6P1/5P1P/6K1", SQ_G1, true, 25},
    {"6k1/5p1p/8/6p1/8/6P1/5P1P/6K1", SQ_G1, true, 25},
    // An edge-file storm pawn on h3 in front of h2: 35 halved, rounded down.
    {"6k1/5pp1/8/8/8/7p/5PPP/6K1", SQ_G1, true, 27},
    // No pawns at all.
    {"7k/8/8/8/8/8/8/K7", SQ_A1, true, 150},
    {"7k/8/8/8/8/8/8/K7", SQ_G1, true, 148},
    {"7k/8/8/8/8/8/8/K7", SQ_D1, true, 144},
    // c1 uses files b, c, d: no d-pawn and no diagonal pawn.
    {"4k3/ppp5/8/8/8/8/PPP5/2K5", SQ_C1, true, 46},
    // Pawns below the king's rank do not shelter it.
    {"6k1/5ppp/8/8/8/6K1/5PPP/8", SQ_G3, true, 123},
};

TEST(KingShelter, WorkedValues) {
  EnsureEngineInitialised();
  for (const ShelterCase& c : kShelterCases) {
    eval_test::Place(c.placement);
    const int got = c.white ? KingShelterWhite(c.square) : KingShelterBlack(c.square);
    EXPECT_EQ(got, c.expected) << c.placement << " square " << c.square;
  }
}

// The black shelter of k equals the white shelter of k ^ 56 on the colour
// mirror, for every square and a spread of pawn structures.
TEST(KingShelter, ColourMirror) {
  EnsureEngineInitialised();
  const char* structures[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR",
      "6k1/5p1p/6p1/8/6P1/7P/5P2/6K1",
      "2k5/pp3p2/2p3p1/3p3p/P2P3P/1P4P1/2P2P2/2K5",
      "4k3/1p6/p1p1p3/5p1p/P3P1p1/1PP5/5PPP/4K3",
      "k7/1p4p1/8/7P/p7/6p1/P4P2/7K",
  };
  for (const char* s : structures) {
    for (int sq = 0; sq < 64; ++sq) {
      eval_test::Place(s);
      const int black = KingShelterBlack(sq);
      const int white = KingShelterWhite(sq);
      eval_test::Place(MirrorPlacement(s));
      EXPECT_EQ(black, KingShelterWhite(sq ^ 56)) << s << " square " << sq;
      EXPECT_EQ(white, KingShelterBlack(sq ^ 56)) << s << " square " << sq;
      EXPECT_GE(white, 0);
      EXPECT_LE(white, 260);
    }
  }
}

// The king-side files are the mirror image of the queen-side ones, so a
// position and its file mirror give the same shelter.
TEST(KingShelter, FileMirror) {
  EnsureEngineInitialised();
  const char* a = "1k6/pp6/2p5/8/8/1P6/P1P5/1K6";
  const char* h = "6k1/6pp/5p2/8/8/6P1/5P1P/6K1";
  for (int sq = 0; sq < 64; ++sq) {
    eval_test::Place(a);
    const int w = KingShelterWhite(sq), b = KingShelterBlack(sq);
    eval_test::Place(h);
    EXPECT_EQ(w, KingShelterWhite(sq ^ 7)) << sq;
    EXPECT_EQ(b, KingShelterBlack(sq ^ 7)) << sq;
  }
}

}  // namespace
