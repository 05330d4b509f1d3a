// Geometry tables and hashing keys, checked against definitions recomputed
// here by brute force and against hand-worked and independently computed
// values.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <random>

#include "board/position.h"
#include "board/tables.h"
#include "board/zobrist.h"
#include "fen_text.h"
#include "test_support.h"

namespace {


// Checks the engine's precomputed geometry tables and hashing keys against slow, simple
// recomputations and against literal values. The helpers work on separate file and rank numbers,
// with square = 8 * rank + file and a1 = 0, and serve as the independent reference for sliders,
// lines and distances. The fixture has the engine initialised before the first test, and the tests
// then read its global tables. Two tests also write to globals, the occupancy layouts and the key
// generator's state, and put the same values back so that later tests see no change.
Bitboard Set(std::initializer_list<const char*> names) {
  Bitboard b = 0;
  for (const char* n : names) b |= Bitboard(1) << Sq(n);
  return b;
}

// Testing file and rank apart is what stops a walk at the board edge. One step east of h4 gives
// file 8 and is rejected, while plain square arithmetic would go from 31 to 32, which is a5.
bool On(int f, int r) { return f >= 0 && f < 8 && r >= 0 && r < 8; }

// Distance in king moves, the larger of the file and rank differences: a1 to b3 is max(1, 2) = 2.
int Dist(int a, int b) {
  int df = std::abs((a & 7) - (b & 7)), dr = std::abs((a >> 3) - (b >> 3));
  return df > dr ? df : dr;
}

// Squares a slider on s reaches stepping (df, dr) over occ, blocker included.
Bitboard Walk(int s, int df, int dr, Bitboard occ) {
  Bitboard b = 0;
  // The walk begins one step away, so s is never in the result and a bit for s in occ has no
  // effect.
  for (int f = (s & 7) + df, r = (s >> 3) + dr; On(f, r); f += df, r += dr) {
    b |= Bitboard(1) << (8 * r + f);
    // The square was added before this test, which is how the blocker gets included. With c1
    // occupied, walking east from a1 gives b1 and c1.
    if (occ >> (8 * r + f) & 1) break;
  }
  return b;
}

// The same occupancy in another layout, through its index table.
uint64_t ToLayout(Bitboard occ, const uint8_t* index) {
  // Works only if index gives each square its own bit; two squares sharing one would merge. A
  // piece on a1, for example, moves from bit 0 to bit 7 in the file layout.
  uint64_t out = 0;
  for (int s = 0; s < 64; ++s)
    if (occ >> s & 1) out |= uint64_t(1) << index[s];
  return out;
}

// Whether q lies on the rank, file or diagonal through a and b (a != b).
bool Collinear(int a, int b, int q) {
  int fa = a & 7, ra = a >> 3, fb = b & 7, rb = b >> 3, fq = q & 7, rq = q >> 3;
  bool shared = fa == fb || ra == rb || fa - ra == fb - rb || fa + ra == fb + rb;
  // The cross product below holds for any straight line, not just those a slider can use. For a1,
  // b3 and c5 it gives 1 * 4 == 2 * 2, so pairs like a1 and b3 must be turned away first. With a
  // == b both products are 0 for every q, hence the precondition.
  if (!shared) return false;
  return (fb - fa) * (rq - ra) == (rb - ra) * (fq - fa);
}

class TablesTest : public ::testing::Test {
 protected:
  // GoogleTest calls this once for the whole suite, not before each test, so a global changed by
  // one test stays changed for the next.
  static void SetUpTestSuite() { EnsureEngineInitialised(); }
};

TEST_F(TablesTest, LayoutIndexesFollowTheirDefinitions) {
  // Count the squares that precede s in each layout's order of lines and
  // files; that count is s's bit number.
  for (int s = 0; s < 64; ++s) {
    int f = s & 7, r = s >> 3, anti = 0, diag = 0;
    for (int q = 0; q < 64; ++q) {
      int fq = q & 7, rq = q >> 3;
      // Lines run from a1 (sum 0) to h8 (sum 14), and by file within a line. For e4 the sum is 7:
      // 28 squares have a smaller sum and 4 on its own line have a lower file, so its bit is 32.
      if (fq + rq < f + r || (fq + rq == f + r && fq < f)) ++anti;
      // Lines run from h1 (difference 7) to a8 (difference -7). For d4 the difference is 0: 28
      // squares come on earlier lines and 3 before it on its own, which gives bit 31.
      if (fq - rq > f - r || (fq - rq == f - r && fq < f)) ++diag;
    }
    // Each file is stored from rank 8 down to rank 1, so a8 is bit 0, a1 bit 7 and b8 bit 8.
    EXPECT_EQ(FileLayoutIndex[s], 8 * f + 7 - r) << s;
    EXPECT_EQ(AntiDiagonalLayoutIndex[s], anti) << s;
    EXPECT_EQ(DiagonalLayoutIndex[s], diag) << s;
    EXPECT_EQ(FileLayoutBit[s], uint64_t(1) << FileLayoutIndex[s]);
    EXPECT_EQ(AntiDiagonalLayoutBit[s], uint64_t(1) << AntiDiagonalLayoutIndex[s]);
    EXPECT_EQ(DiagonalLayoutBit[s], uint64_t(1) << DiagonalLayoutIndex[s]);
    EXPECT_EQ(FileLayoutClear[s], ~FileLayoutBit[s]);
    EXPECT_EQ(AntiDiagonalLayoutClear[s], ~AntiDiagonalLayoutBit[s]);
    EXPECT_EQ(DiagonalLayoutClear[s], ~DiagonalLayoutBit[s]);
    EXPECT_EQ(SquareClear[s], ~(Bitboard(1) << s));
  }
  // Literal anchors that don't depend on the counting above. For b8 the sum is 8 with 36 squares
  // on earlier lines and none before it on its own, so anti is 36.
  struct { const char* sq; int file, anti, diag; } cases[] = {
      {"a8", 0, 28, 63}, {"a1", 7, 0, 28}, {"b8", 8, 36, 62}, {"h1", 63, 35, 0},
      {"a2", 6, 1, 36}, {"b1", 15, 2, 21}, {"h8", 56, 63, 35}, {"g1", 55, 27, 1},
      {"h2", 62, 42, 2}, {"f1", 47, 20, 3}, {"b2", 14, 4, 29}, {"a3", 5, 3, 43},
  };
  for (auto& c : cases) {
    EXPECT_EQ(FileLayoutIndex[Sq(c.sq)], c.file) << c.sq;
    EXPECT_EQ(AntiDiagonalLayoutIndex[Sq(c.sq)], c.anti) << c.sq;
    EXPECT_EQ(DiagonalLayoutIndex[Sq(c.sq)], c.diag) << c.sq;
  }
}

TEST_F(TablesTest, SliderLookupsMatchARayWalk) {
  // The fixed seed repeats the same occupancies on every run, so a failure can be reproduced.
  std::mt19937_64 rng(12345);
  for (int trial = 0; trial < 3000; ++trial) {
    // Sparse, medium and dense occupancies, plus the two extremes.
    Bitboard occ = rng();
    // Each further AND halves the chance of a bit being set. A draw has about 32 occupied squares
    // on average, this one 16 and the next 8.
    if (trial % 3 == 1) occ &= rng();
    if (trial % 3 == 2) occ &= rng() & rng();
    // The extremes replace a value already drawn, so they don't shift the random sequence of later
    // trials.
    if (trial == 0) occ = 0;
    if (trial == 1) occ = ~Bitboard(0);
    // Each lookup wants the occupancy in the layout where its own lines are consecutive bits.
    // Ranks already are in the normal layout, so RankReach takes occ itself. The results come back
    // in the normal layout in all four cases.
    uint64_t byFile = ToLayout(occ, FileLayoutIndex);
    uint64_t byAnti = ToLayout(occ, AntiDiagonalLayoutIndex);
    uint64_t byDiag = ToLayout(occ, DiagonalLayoutIndex);
    for (int s = 0; s < 64; ++s) {
      // ASSERT ends the test at the first wrong square. With EXPECT a broken table could report up
      // to 3000 * 64 * 4 failures.
      ASSERT_EQ(RankReach(s, occ), Walk(s, 1, 0, occ) | Walk(s, -1, 0, occ)) << s << " " << occ;
      ASSERT_EQ(FileReach(s, byFile), Walk(s, 0, 1, occ) | Walk(s, 0, -1, occ)) << s << " " << occ;
      // Stepping (1, -1) keeps file + rank constant, which defines these lines; the (1, 1) steps
      // below keep file - rank constant.
      ASSERT_EQ(AntiDiagonalReach(s, byAnti), Walk(s, 1, -1, occ) | Walk(s, -1, 1, occ))
          << s << " " << occ;
      ASSERT_EQ(DiagonalReach(s, byDiag), Walk(s, 1, 1, occ) | Walk(s, -1, -1, occ))
          << s << " " << occ;
    }
  }
}

TEST_F(TablesTest, SliderReachOverThePositionLayouts) {
  // Borrow the position's layout variables, and give them back afterwards.
  const Bitboard saved[4] = {occupied, occupiedByFile, occupiedByAntiDiagonal, occupiedByDiagonal};
  std::mt19937_64 rng(99);
  for (int trial = 0; trial < 200; ++trial) {
    occupied = rng() & rng();
    // The reach functions called below take only a square and read the occupancy from these
    // globals. All four must describe the same board, or the parts of a queen's reach would come
    // from different positions.
    occupiedByFile = ToLayout(occupied, FileLayoutIndex);
    occupiedByAntiDiagonal = ToLayout(occupied, AntiDiagonalLayoutIndex);
    occupiedByDiagonal = ToLayout(occupied, DiagonalLayoutIndex);
    for (int s = 0; s < 64; ++s) {
      Bitboard diag = Walk(s, 1, 1, occupied) | Walk(s, -1, -1, occupied) |
                      Walk(s, 1, -1, occupied) | Walk(s, -1, 1, occupied);
      Bitboard line = Walk(s, 1, 0, occupied) | Walk(s, -1, 0, occupied) |
                      Walk(s, 0, 1, occupied) | Walk(s, 0, -1, occupied);
      ASSERT_EQ(BishopReach(s), diag);
      ASSERT_EQ(RookReach(s), line);
      ASSERT_EQ(QueenReach(s), diag | line);
    }
  }
  // The indexes must follow the order of the initialiser of saved.
  occupied = saved[0], occupiedByFile = saved[1];
  occupiedByAntiDiagonal = saved[2], occupiedByDiagonal = saved[3];
}

TEST_F(TablesTest, SliderShiftsAndWorkedExamples) {
  for (int s = 0; s < 64; ++s) {
    // The + 1 skips the first square of the line, so a shifted layout has the inner squares in its
    // low six bits. The edge squares need no bit, since a slider stops there whether they are
    // occupied or not.
    EXPECT_EQ(RankShift[s], 8 * (s >> 3) + 1);
    EXPECT_EQ(FileShift[s], 8 * (s & 7) + 1);
  }
  // h8 is a line of its own at bit 63, where start + 1 would be 64, an undefined shift for a
  // 64-bit value. Its shift is therefore 0, and so is that of a8 on the diagonals, which also has
  // bit 63.
  EXPECT_EQ(AntiDiagonalShift[Sq("h8")], 0);
  EXPECT_EQ(DiagonalShift[Sq("a8")], 0);
  EXPECT_EQ(AntiDiagonalShift[Sq("e4")], 28 + 1);  // f + r = 7 starts at a8 = 28
  EXPECT_EQ(DiagonalShift[Sq("d4")], 28 + 1);      // the long diagonal starts at a1 = 28
  // The line with sum 2 follows lines of one and two squares, so it starts at bit 3 with a3.
  EXPECT_EQ(AntiDiagonalShift[Sq("c1")], 3 + 1);
  EXPECT_EQ(DiagonalShift[Sq("a7")], 61 + 1);

  EXPECT_EQ(RankAttacks[Sq("a1")][0], Set({"b1", "c1", "d1", "e1", "f1", "g1", "h1"}));
  // Bit 0 of a rank pattern is the b-file, so 2 means a piece on c4 and stops the westward ray
  // there. With 63 the slider's own bit is set too and must make no difference.
  EXPECT_EQ(RankAttacks[Sq("d4")][2], Set({"c4", "e4", "f4", "g4", "h4"}));
  EXPECT_EQ(RankAttacks[Sq("d4")][63], Set({"c4", "e4"}));
  EXPECT_EQ(FileAttacks[Sq("e1")][0], Set({"e2", "e3", "e4", "e5", "e6", "e7", "e8"}));
  // Files are stored from rank 8 down, so pattern 1 is a piece on e7, and 32, the highest bit, is
  // one on e2.
  EXPECT_EQ(FileAttacks[Sq("e1")][1], Set({"e2", "e3", "e4", "e5", "e6", "e7"}));
  EXPECT_EQ(FileAttacks[Sq("e1")][32], Set({"e2"}));
  EXPECT_EQ(AntiDiagonalAttacks[Sq("h1")][1], Set({"g2", "f3", "e4", "d5", "c6", "b7"}));
  // Each of these corners is a one-square line, so nothing is reachable whatever the pattern.
  for (int p = 0; p < 64; ++p) {
    EXPECT_EQ(AntiDiagonalAttacks[Sq("a1")][p], 0u) << p;
    EXPECT_EQ(AntiDiagonalAttacks[Sq("h8")][p], 0u) << p;
    EXPECT_EQ(DiagonalAttacks[Sq("h1")][p], 0u) << p;
    EXPECT_EQ(DiagonalAttacks[Sq("a8")][p], 0u) << p;
  }
  // A short line ignores the pattern bits that belong to the lines after it:
  // b1-a2 has no inner square, so every pattern gives the same entry.
  for (int p = 0; p < 64; ++p) {
    EXPECT_EQ(AntiDiagonalAttacks[Sq("b1")][p], Set({"a2"})) << p;
    // The lines a3-b2-c1 and f1-g2-h3 have one inner square each, so only bit 0 may change the
    // entry.
    EXPECT_EQ(AntiDiagonalAttacks[Sq("c1")][p], AntiDiagonalAttacks[Sq("c1")][p & 1]) << p;
    EXPECT_EQ(DiagonalAttacks[Sq("f1")][p], DiagonalAttacks[Sq("f1")][p & 1]) << p;
  }
}

TEST_F(TablesTest, LeaperPawnAndRayTables) {
  EXPECT_EQ(KnightAttacks[Sq("a1")], Set({"b3", "c2"}));
  EXPECT_EQ(KnightAttacks[Sq("e4")], Set({"d2", "f2", "c3", "g3", "c5", "g5", "d6", "f6"}));
  EXPECT_EQ(KnightAttacks[Sq("h8")], Set({"g6", "f7"}));
  EXPECT_EQ(KingAttacks[Sq("a1")], Set({"a2", "b1", "b2"}));
  EXPECT_EQ(KingAttacks[Sq("h5")], Set({"g4", "h4", "g5", "g6", "h6"}));
  // The index is the attacked square and the entry holds where the pawns stand. White's attackers
  // therefore lie one rank below and Black's one above, and h1 and c8 have none.
  EXPECT_EQ(WhitePawnAttackers[Sq("e4")], Set({"d3", "f3"}));
  EXPECT_EQ(WhitePawnAttackers[Sq("a4")], Set({"b3"}));
  EXPECT_EQ(WhitePawnAttackers[Sq("h1")], 0u);
  EXPECT_EQ(BlackPawnAttackers[Sq("e4")], Set({"d5", "f5"}));
  EXPECT_EQ(BlackPawnAttackers[Sq("h5")], Set({"g6"}));
  EXPECT_EQ(BlackPawnAttackers[Sq("c8")], 0u);
  // Only one side of the square is expected in each case. From c3 it is the diagonals to the east,
  // without b2, a1, b4 and a5; from f2 it is those to the west, without g1, g3 and h4.
  EXPECT_EQ(KingDiagonal[Sq("c3")], Set({"d4", "e5", "f6", "g7", "h8", "d2", "e1"}));
  EXPECT_EQ(KingDiagonal[Sq("f2")], Set({"e3", "d4", "c5", "b6", "a7", "e1"}));
  for (int s = 0; s < 64; ++s) {
    Bitboard diag = Walk(s, 1, 1, 0) | Walk(s, -1, -1, 0) | Walk(s, 1, -1, 0) | Walk(s, -1, 1, 0);
    Bitboard line = Walk(s, 1, 0, 0) | Walk(s, -1, 0, 0) | Walk(s, 0, 1, 0) | Walk(s, 0, -1, 0);
    EXPECT_EQ(BishopRays[s], diag);
    EXPECT_EQ(RookRays[s], line);
    // The rays leave out s itself, so the complement must contain it.
    EXPECT_EQ(NotBishopRays[s], ~diag);
    EXPECT_EQ(NotRookRays[s], ~line);
    Bitboard king = 0, knight = 0;
    for (int q = 0; q < 64; ++q) {
      if (Dist(s, q) == 1) king |= Bitboard(1) << q;
      int df = std::abs((s & 7) - (q & 7)), dr = std::abs((s >> 3) - (q >> 3));
      // A product of 2 is only possible as 1 times 2, which is exactly a knight's jump in either
      // direction.
      if (df * dr == 2) knight |= Bitboard(1) << q;
    }
    EXPECT_EQ(KingAttacks[s], king) << s;
    EXPECT_EQ(KnightAttacks[s], knight) << s;
  }
}

TEST_F(TablesTest, TwoSquareTablesWorkedExamples) {
  // First index the king, second the checking piece: the entry holds the squares where another
  // piece can block or capture. A knight on f3 can't be blocked, so only its own square is left.
  EXPECT_EQ(EvasionTargets[Sq("e1")][Sq("e8")], Set({"e2", "e3", "e4", "e5", "e6", "e7", "e8"}));
  EXPECT_EQ(EvasionTargets[Sq("e1")][Sq("f3")], Set({"f3"}));
  EXPECT_EQ(EvasionTargets[Sq("e4")][Sq("e4")], Set({"e4"}));
  EXPECT_EQ(EvasionTargets[Sq("a1")][Sq("h8")], Set({"b2", "c3", "d4", "e5", "f6", "g7", "h8"}));

  // The king's neighbours that don't stay on the checker's line. A slider also sees through the
  // square the king leaves, so with a checker on f5 the king on e4 may not step back to d3. The
  // checker's own square stays in when adjacent, since the king may capture there.
  EXPECT_EQ(KingEscapes[Sq("e1")][Sq("e8")], Set({"d1", "f1", "d2", "f2"}));
  EXPECT_EQ(KingEscapes[Sq("e1")][Sq("e2")], Set({"d1", "f1", "d2", "e2", "f2"}));
  EXPECT_EQ(KingEscapes[Sq("e4")][Sq("f5")], Set({"e3", "f3", "d4", "f4", "d5", "e5", "f5"}));
  EXPECT_EQ(KingEscapes[Sq("e4")][Sq("g6")], Set({"e3", "f3", "d4", "f4", "d5", "e5"}));
  EXPECT_EQ(KingEscapes[Sq("e1")][Sq("f3")], KingAttacks[Sq("e1")]);
  EXPECT_EQ(KingEscapes[Sq("e4")][Sq("e4")], 0u);
  // A king on the edge has no neighbour behind it; nothing wraps to the next rank.
  EXPECT_EQ(KingEscapes[Sq("h1")][Sq("a1")], Set({"h2", "g2"}));
  EXPECT_EQ(KingEscapes[Sq("a2")][Sq("h2")], Set({"a1", "b1", "a3", "b3"}));

  EXPECT_EQ(LineKind[Sq("a1")][Sq("h8")], 1);
  EXPECT_EQ(LineKind[Sq("a8")][Sq("h1")], 0);
  EXPECT_EQ(LineKind[Sq("a1")][Sq("h1")], 2);
  EXPECT_EQ(LineKind[Sq("a1")][Sq("a8")], 3);
  // 37 is the value for two squares with no common line, and for a square paired with itself.
  EXPECT_EQ(LineKind[Sq("a1")][Sq("b3")], 37);
  EXPECT_EQ(LineKind[Sq("a1")][Sq("a1")], 37);
}

TEST_F(TablesTest, TwoSquareTablesMatchTheirDefinitions) {
  for (int k = 0; k < 64; ++k) {
    for (int c = 0; c < 64; ++c) {
      int fk = k & 7, rk = k >> 3, fc = c & 7, rc = c >> 3;
      bool shared = k != c && (fk == fc || rk == rc || fk - rk == fc - rc || fk + rk == fc + rc);
      Bitboard between = 0, escapes = 0;
      for (int q = 0; q < 64; ++q) {
        Bitboard bit = Bitboard(1) << q;
        // The distance test alone is too weak: for e1 and e8, d4 also gives 3 + 4 = 7 although it
        // is off the file. Collinear alone would admit squares beyond either end. The ends
        // themselves pass both tests, so they are excluded by name.
        if (shared && q != k && q != c && Collinear(k, c, q) && Dist(k, q) + Dist(q, c) == Dist(k, c))
          between |= bit;
        // q == c comes first because the checker's square is on the line and would otherwise be
        // dropped. A square paired with itself gets an empty set.
        if (k != c && Dist(k, q) == 1 && (q == c || !shared || !Collinear(k, c, q))) escapes |= bit;
      }
      EXPECT_EQ(EvasionTargets[k][c], between | (Bitboard(1) << c)) << k << " " << c;
      EXPECT_EQ(KingEscapes[k][c], escapes) << k << " " << c;
      int kind = 37;
      if (k != c) {
        // Two different squares share at most one line, so the order of these tests doesn't
        // matter.
        if (rk == rc) kind = 2;
        else if (fk == fc) kind = 3;
        else if (fk + rk == fc + rc) kind = 0;
        else if (fk - rk == fc - rc) kind = 1;
      }
      EXPECT_EQ(LineKind[k][c], kind) << k << " " << c;
    }
  }
}

TEST_F(TablesTest, PawnStructureMasks) {
  EXPECT_EQ(WhiteFrontSpan[Sq("e4")], Set({"e5", "e6", "e7", "e8"}));
  EXPECT_EQ(BlackFrontSpan[Sq("e4")], Set({"e3", "e2", "e1"}));
  // The mask covers the square's own file and its neighbours on the ranks ahead. On the a-file
  // only b is a neighbour, and from the last rank nothing is left, as d8 shows.
  EXPECT_EQ(WhitePassedMask[Sq("a6")], Set({"a7", "b7", "a8", "b8"}));
  EXPECT_EQ(BlackPassedMask[Sq("h3")], Set({"g2", "h2", "g1", "h1"}));
  EXPECT_EQ(WhitePassedMask[Sq("d8")], 0u);
  EXPECT_EQ(FileWithoutSquare[Sq("c3")], Set({"c1", "c2", "c4", "c5", "c6", "c7", "c8"}));
  // The upward and downward sets include the square's own rank, unlike the front spans and passed
  // masks above.
  EXPECT_EQ(AdjacentFilesUpward[Sq("b6")], Set({"a6", "a7", "a8", "c6", "c7", "c8"}));
  EXPECT_EQ(AdjacentFilesDownward[Sq("h2")], Set({"g1", "g2"}));
  // The neighbouring files within two ranks either way, cut off at the board edge: e2 reaches only
  // down to rank 1, so four ranks remain instead of five.
  EXPECT_EQ(AdjacentFilesNear[Sq("e2")], Set({"d1", "d2", "d3", "d4", "f1", "f2", "f3", "f4"}));
  EXPECT_EQ(AdjacentFilesNear[Sq("a5")], Set({"b3", "b4", "b5", "b6", "b7"}));
  EXPECT_EQ(TwoFilesWest[Sq("c5")], Set({"a5"}));
  EXPECT_EQ(TwoFilesWest[Sq("b5")], 0u);
  // These tables are indexed by file number, with one byte per rank and the a-file in the lowest
  // bit. For file 4 the neighbours are bits 3 and 5, which gives 0x28 in each byte.
  EXPECT_EQ(AdjacentFiles[0], 0x0202020202020202ULL);
  EXPECT_EQ(AdjacentFiles[4], 0x2828282828282828ULL);
  EXPECT_EQ(FilesEast[5], 0xc0c0c0c0c0c0c0c0ULL);
  EXPECT_EQ(FilesEast[7], 0u);
  EXPECT_EQ(FilesWest[0], 0u);
  EXPECT_EQ(FilesWest[2], 0x0303030303030303ULL);
  // Below and Above leave out the rank they are indexed by, while From and UpTo include it. That
  // is why the first two are empty at one end and the last two cover the whole board.
  EXPECT_EQ(RanksBelow[0], 0u);
  EXPECT_EQ(RanksBelow[2], 0xffffULL);
  EXPECT_EQ(RanksAbove[6], 0xff00000000000000ULL);
  EXPECT_EQ(RanksAbove[7], 0u);
  EXPECT_EQ(RanksFrom[7], 0xff00000000000000ULL);
  EXPECT_EQ(RanksFrom[0], ~Bitboard(0));
  EXPECT_EQ(RanksUpTo[0], 0xffULL);
  EXPECT_EQ(RanksUpTo[7], ~Bitboard(0));
}

TEST_F(TablesTest, PawnRaceAndEscortSets) {
  // Squares farther than n from the promotion square, n the pawn's moves to go.
  EXPECT_EQ(WhitePawnRaceWhiteToMove[Sq("e3")], 0xffffULL);  // n = 5: ranks 1-2
  // With Black to move the limit is one step larger, n + 1 = 6, so only rank 1 is far enough from
  // e8.
  EXPECT_EQ(WhitePawnRaceBlackToMove[Sq("e3")], 0xffULL);
  // A pawn on its first rank can advance two squares at once, so e2 needs five moves just like e3.
  EXPECT_EQ(WhitePawnRaceWhiteToMove[Sq("e2")], WhitePawnRaceWhiteToMove[Sq("e3")]);
  EXPECT_EQ(WhitePawnRaceBlackToMove[Sq("e2")], WhitePawnRaceBlackToMove[Sq("e3")]);
  EXPECT_EQ(BlackPawnRaceBlackToMove[Sq("e7")], BlackPawnRaceBlackToMove[Sq("e6")]);
  EXPECT_EQ(BlackPawnRaceBlackToMove[Sq("e6")], 0xffff000000000000ULL);
  EXPECT_EQ(BlackPawnRaceWhiteToMove[Sq("e7")], 0xff00000000000000ULL);
  // a7 pawn, n = 1: everything beyond one king step of a8.
  EXPECT_EQ(WhitePawnRaceWhiteToMove[Sq("a7")], ~Set({"a8", "b8", "a7", "b7"}));
  for (int s = 0; s < 64; ++s) {
    // nw and nb count the pawn's moves to promotion, with the double step taken into account. On
    // rank 1 nw is 7, which no distance exceeds, so White's sets must be empty there.
    int f = s & 7, r = s >> 3, nw = r == 1 ? 5 : 7 - r, nb = r == 6 ? 5 : r;
    Bitboard ww = 0, wb = 0, bb = 0, bw = 0;
    for (int q = 0; q < 64; ++q) {
      Bitboard bit = Bitboard(1) << q;
      // 56 + f is the promotion square on rank 8 for White; for Black it is f, on rank 1.
      if (Dist(q, 56 + f) > nw) ww |= bit;
      if (Dist(q, 56 + f) > nw + 1) wb |= bit;
      if (Dist(q, f) > nb) bb |= bit;
      if (Dist(q, f) > nb + 1) bw |= bit;
    }
    EXPECT_EQ(WhitePawnRaceWhiteToMove[s], ww) << s;
    EXPECT_EQ(WhitePawnRaceBlackToMove[s], wb) << s;
    EXPECT_EQ(BlackPawnRaceBlackToMove[s], bb) << s;
    EXPECT_EQ(BlackPawnRaceWhiteToMove[s], bw) << s;
  }

  // Pawns on the a- and h-files list only squares on the neighbouring file, while d3 for Black
  // gets three files on both ranks ahead. With three moves to go the set has entries (e5, h4);
  // with four it is empty (e4, d5).
  EXPECT_EQ(WhiteEscortSquares[Sq("a6")], Set({"b7", "b8"}));
  EXPECT_EQ(WhiteEscortSquares[Sq("e5")], Set({"d7", "e7", "f7"}));
  EXPECT_EQ(WhiteEscortSquares[Sq("e4")], 0u);
  EXPECT_EQ(WhiteEscortSquares[Sq("h7")], Set({"g7", "g8"}));
  EXPECT_EQ(BlackEscortSquares[Sq("h4")], Set({"g2"}));
  EXPECT_EQ(BlackEscortSquares[Sq("d3")], Set({"c2", "d2", "e2", "c1", "d1", "e1"}));
  EXPECT_EQ(BlackEscortSquares[Sq("d5")], 0u);
  EXPECT_EQ(BlackEscortSquares[Sq("a2")], Set({"b2", "b1"}));
}

TEST_F(TablesTest, ConstantTables) {
  for (int s = 0; s < 64; ++s) {
    // Each value is a mask over four castling-right bits, and 15 keeps them all. A rook's corner
    // clears one bit and a king's square both of its side: 12 on e1 drops bits 1 and 2, and 3 on
    // e8 drops 4 and 8.
    int expected = 15;
    if (s == Sq("a1")) expected = 13;
    if (s == Sq("e1")) expected = 12;
    if (s == Sq("h1")) expected = 14;
    if (s == Sq("a8")) expected = 7;
    if (s == Sq("e8")) expected = 3;
    if (s == Sq("h8")) expected = 11;
    EXPECT_EQ(CastlingMask[s], expected) << s;
  }
  // The second half repeats the first with the colour bit 8 added, so 7, the white queen, becomes
  // 15. Indexes without a promotion give 0.
  const uint8_t promotion[16] = {0, 0, 0, 0, 2, 4, 6, 7, 0, 0, 0, 0, 10, 12, 14, 15};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(PromotionPiece[i], promotion[i]) << i;
  // The squares beside a pawn that has just made a double step: rank 4 for White, rank 5 for
  // Black. Edge files have only one.
  EXPECT_EQ(EpNeighbours[White][4], Set({"d4", "f4"}));
  EXPECT_EQ(EpNeighbours[White][0], Set({"b4"}));
  EXPECT_EQ(EpNeighbours[Black][7], Set({"g5"}));
  EXPECT_EQ(EpNeighbours[Black][2], Set({"b5", "d5"}));
}

// ---- hashing keys ------------------------------------------------------------

TEST_F(TablesTest, KeysMatchIndependentlyComputedValues) {
  EXPECT_EQ(sideKey, 0x1220ab8c8d92bd3dULL);
  EXPECT_EQ(castlingKeys[0], 0u);
  EXPECT_EQ(castlingKeys[1], 0x11c6f2a70f50e768ULL);
  EXPECT_EQ(castlingKeys[2], 0x29bd74fc1f7a30a0ULL);
  EXPECT_EQ(castlingKeys[4], 0x497993cbb9bf1c79ULL);
  EXPECT_EQ(castlingKeys[8], 0x03779ff6ecf442e0ULL);
  EXPECT_EQ(castlingKeys[15], 0x72758a6645618951ULL);
  EXPECT_EQ(pieceKeys[0][0], 0x8ebf214fc30500feULL);
  EXPECT_EQ(pieceKeys[1][8], 0x654a013a885daed7ULL);
  EXPECT_EQ(pieceKeys[15][63], 0x41a4c4028c3fe8abULL);
  EXPECT_EQ(epKeys[0], 0xf7af5050f048aa92ULL);
  EXPECT_EQ(epKeys[7], 0x47d4765f542515ecULL);
  // The 1037 keys are 1 for the side, 4 for castling, 16 * 64 = 1024 for pieces and 8 for en
  // passant files.
  EXPECT_EQ(zobristSeed, 0xe3b815ec0573d065ULL);  // state after 4 x 1037 steps
  // A set of rights has the XOR of its single keys, so going from one set to another changes a
  // hash by castlingKeys[old ^ new].
  for (int a = 0; a < 16; ++a)
    for (int b = 0; b < 16; ++b) EXPECT_EQ(castlingKeys[a ^ b], castlingKeys[a] ^ castlingKeys[b]);
}

TEST_F(TablesTest, KeysFollowTheGeneratorAndAreReproducible) {
  // The generator written out again: four yields of bits 32..47 per key.
  uint64_t x = 1;
  auto key = [&x]() {
    uint64_t k = 0;
    for (int i = 0; i < 4; ++i) {
      // The multiplication is meant to wrap modulo 2^64, which unsigned arithmetic guarantees.
      x = x * 0x79a51220a173d66dULL + 0x499602d3ULL;
      // The first of the four yields ends up in the top 16 bits of the key.
      k = (k << 16) | ((x >> 32) & 0xffff);
    }
    return k;
  };
  // Each call advances x, so these checks must stay in the order in which the engine draws: side,
  // rights, pieces by code and square, en passant files. The unused piece codes take draws as
  // well.
  EXPECT_EQ(key(), sideKey);
  for (int right : {1, 2, 4, 8}) EXPECT_EQ(key(), castlingKeys[right]);
  for (int code = 0; code < 16; ++code)
    for (int s = 0; s < 64; ++s) ASSERT_EQ(key(), pieceKeys[code][s]) << code << " " << s;
  for (int f = 0; f < 8; ++f) EXPECT_EQ(key(), epKeys[f]);
  // Equal end states show that the engine drew no extra key after the last one.
  EXPECT_EQ(x, zobristSeed);

  // A second draw from the start state gives the same keys.
  uint64_t side = sideKey, piece = pieceKeys[9][33], ep = epKeys[3], seed = zobristSeed;
  // InitZobristKeys carries on from the current state. Without this reset it would fill the tables
  // with different keys, and hashes made earlier would no longer match.
  zobristSeed = 1;
  InitZobristKeys();
  EXPECT_EQ(sideKey, side);
  EXPECT_EQ(pieceKeys[9][33], piece);
  EXPECT_EQ(epKeys[3], ep);
  EXPECT_EQ(zobristSeed, seed);
}

TEST_F(TablesTest, StartPositionKeysFromTheirDefinition) {
  // Keys composed here from the placement; the values were computed apart
  // from the engine, from the generator alone.
  uint8_t b[64] = {6, 2, 5, 7, 3, 4, 2, 6};
  const uint8_t back[8] = {14, 10, 12, 15, 11, 13, 10, 14};
  for (int f = 0; f < 8; ++f) b[8 + f] = 1, b[48 + f] = 9, b[56 + f] = back[f];
  auto compose = [&b](bool whiteToMove, int castling, uint64_t& key, uint64_t& pawnKey) {
    // The side key is in the hash when White is to move, not when Black is.
    key = castlingKeys[castling] ^ (whiteToMove ? sideKey : 0);
    pawnKey = castlingKeys[castling] ^ PAWN_KEY_CONSTANT;
    for (int s = 0; s < 64; ++s) {
      // Empty squares must be skipped because code 0 has real, nonzero keys in the table.
      if (!b[s]) continue;
      key ^= pieceKeys[b[s]][s];
      // The pawn key takes pawns (1, 9) and kings (3, 11) of both colours, so a king move changes
      // it too.
      if ((b[s] & 7) == 1 || (b[s] & 7) == 3) pawnKey ^= pieceKeys[b[s]][s];
    }
  };
  uint64_t key, pawnKey;
  compose(true, 15, key, pawnKey);
  EXPECT_EQ(key, 0x9a06f9c22b5ad318ULL);
  EXPECT_EQ(pawnKey, 0x148305db2ed790faULL);
  // compose holds b by reference, so it sees each edit. It never adds an epKeys term, so the
  // expected hashes after the double steps e4 and e5 contain none.
  b[Sq("e2")] = 0, b[Sq("e4")] = 1;
  compose(false, 15, key, pawnKey);
  EXPECT_EQ(key, 0xf86d95a9e5a2dc23ULL);
  EXPECT_EQ(pawnKey, 0x64c8c23c6dbd22fcULL);
  b[Sq("e7")] = 0, b[Sq("e5")] = 9;
  compose(true, 15, key, pawnKey);
  EXPECT_EQ(key, 0x186158c8806d82f7ULL);
  EXPECT_EQ(pawnKey, 0x96e4a4d185e0c115ULL);
}

}  // namespace
