/*
 * Checks the yes-or-no answer of the static exchange test on a table of small positions, then the
 * piece values behind it. A row is loaded from its FEN into the global position, the attack maps
 * are computed from that position, and only then is the packed move judged. The same row is run a
 * second time with colours swapped, so the White and Black functions are held to one expected
 * answer.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "board/position.h"
#include "board/see.h"
#include "eval/attacks.h"
#include "fen_text.h"
#include "test_support.h"

// Defined with the make tests: a FEN loaded with every derived field
// composed from scratch.
void MakeTestLoadFen(const char* fen);

namespace {


struct SeeCase {
  const char* what;
  const char* fen;  // white to move
  const char* from;
  const char* to;
  bool safe;
};

// An even trade counts as safe. With f3 behind it, the pawn pushed to e4 is taken and the taker is
// retaken, 100 for 100, so the row expects true; without f3 the 100 is simply lost. The queen rows
// turn on the same sum: 500 - 975 is a loss, and the rook behind wins 975 back.
const SeeCase kCases[] = {
    {"knight steps where a pawn takes it", "4k3/8/8/8/6p1/8/8/4K1N1 w - - 0 1", "g1", "f3", false},
    {"push guarded by a pawn against one pawn", "4k3/8/8/3p4/8/4PP2/8/4K3 w - - 0 1", "e3", "e4", true},
    {"push without the guard", "4k3/8/8/3p4/8/4P3/8/4K3 w - - 0 1", "e3", "e4", false},
    {"rook takes a pawn a knight defends", "4k3/8/2n5/4p3/8/8/8/4R1K1 w - - 0 1", "e1", "e5", false},
    {"queen takes a rook the queen defends", "3qk3/8/8/3r4/8/8/3Q4/4K3 w - - 0 1", "d2", "d5", false},
    {"the same with a rook behind the queen", "3qk3/8/8/3r4/8/8/3Q4/3RK3 w - - 0 1", "d2", "d5", true},
    {"defender pinned off the capture line", "6k1/5p2/8/8/7N/1B6/8/4K3 w - - 0 1", "h4", "g6", true},
    {"defender pinned along the capture line", "6k1/5p2/8/8/3N4/1B6/8/4K3 w - - 0 1", "d4", "e6", false},
    {"pinned rook defends when its pinner moves", "4k3/3r4/8/1B6/8/8/8/6K1 w - - 0 1", "b5", "d3", false},
    {"pinned rook does not defend another move", "4k3/3r4/8/1B6/8/8/8/4N1K1 w - - 0 1", "e1", "d3", true},
    {"king takes an undefended knight", "4k3/8/8/8/8/8/3n4/4K3 w - - 0 1", "e1", "d2", true},
    {"king takes a knight a pawn defends", "4k3/8/8/8/8/2p5/3n4/4K3 w - - 0 1", "e1", "d2", false},
    {"king takes a knight a knight defends", "4k3/8/8/8/8/1n6/3n4/4K3 w - - 0 1", "e1", "d2", false},
    {"king takes a knight a bishop defends", "4k3/8/8/b7/8/8/3n4/4K3 w - - 0 1", "e1", "d2", false},
    {"king takes a knight a rook defends", "3rk3/8/8/8/8/8/3n4/4K3 w - - 0 1", "e1", "d2", false},
    {"king takes a knight a queen defends", "3qk3/8/8/8/8/8/3n4/4K3 w - - 0 1", "e1", "d2", false},
    {"rook takes a knight only the king defends", "4k3/4n3/8/8/8/8/8/4RK2 w - - 0 1", "e1", "e7", false},
    {"the same with a bishop also aiming", "4k3/4n3/8/2B5/8/8/8/4RK2 w - - 0 1", "e1", "e7", true},
    {"the same with the own king also aiming", "4k3/R3n3/4K3/8/8/8/8/8 w - - 0 1", "a7", "e7", true},
    {"rook behind the mover recaptures", "4k3/8/4r3/4n3/8/8/4R3/4Q1K1 w - - 0 1", "e2", "e5", true},
    {"queen behind the defender answers it", "4q1k1/4r3/8/4n3/8/8/4R3/4Q1K1 w - - 0 1", "e2", "e5", false},
    // A slider that has captured must not join again when a later capture
    // looks back through its square.
    {"alternating rooks on one file", "k7/4r3/4R3/4r3/4p3/8/3N4/7K w - - 0 1", "d2", "e4", false},
};

bool RunWhite(const SeeCase& c) {
  MakeTestLoadFen(c.fen);
  ComputeAttackMaps();
  return SeeOkWhite(MakeMoveValue(Sq(c.from), Sq(c.to)));
}

// XOR with 56 flips the rank and keeps the file, so g1 (6) becomes g8 (62), matching what
// MirrorFen does to the placement.
bool RunBlackMirror(const SeeCase& c) {
  const std::string mirrored = MirrorFen(c.fen);
  MakeTestLoadFen(mirrored.c_str());
  ComputeAttackMaps();
  return SeeOkBlack(MakeMoveValue(Sq(c.from) ^ 56, Sq(c.to) ^ 56));
}

TEST(SeeOk, TableOfExchanges) {
  EnsureEngineInitialised();
  for (const SeeCase& c : kCases) EXPECT_EQ(c.safe, RunWhite(c)) << c.what << ": " << c.fen;
}

TEST(SeeOk, BlackTwinAgreesOnTheColourMirror) {
  EnsureEngineInitialised();
  for (const SeeCase& c : kCases) EXPECT_EQ(c.safe, RunBlackMirror(c)) << c.what << ": " << MirrorFen(c.fen);
}

// Masking with 7 folds the Black codes 8 to 15 onto the White ones. The king's expected value is
// read from the table itself, so the loop only proves that codes 3 and 11 agree; the last line
// checks the number.
TEST(SeeOk, ValuesOfTheTable) {
  // Both colours alike; only the king's entry depends on the build.
  const int32_t expected[8] = {0, 100, 325, SeeValue[3], 325, 325, 500, 975};
  for (int code = 0; code < 16; ++code) EXPECT_EQ(expected[code & 7], SeeValue[code]) << code;
  EXPECT_TRUE(SeeValue[3] == 55555 || SeeValue[3] == 12345678);
}

}  // namespace
