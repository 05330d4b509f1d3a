/*
 * Checks the engine's attack sets, king checkers and x-ray blockers against a slow second
 * computation that walks the board array square by square. A position is placed in the global
 * state, ComputeAttackMaps fills the current ply record and the x-ray slider tables, and the naive
 * side derives its own answer from the same board and king squares. Fixed positions and
 * pseudo-random placements are compared this way, while the later tests state the expected bits by
 * hand. Set-up, maps and comparison must run in that order, because they share globals.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "board/fen.h"
#include "board/position.h"
#include "board/setup.h"
#include "eval/attacks.h"
#include "test_support.h"

namespace {

// Stdout is captured and dropped so that anything the parser prints stays out of the test log. The
// maps are computed last, from the position just parsed.
void SetUpFen(const char* fen) {
  testing::internal::CaptureStdout();
  ParseFen(fen);
  testing::internal::GetCapturedStdout();
  ComputeAttackMaps();
}

// The cast comes before the shift because sq runs to 63, too far for a plain int.
Bitboard Bit(int sq) { return Bitboard(1) << sq; }

bool OnBoard(int f, int r) { return f >= 0 && f < 8 && r >= 0 && r < 8; }

// Squares reached from s by steps (df, dr), up to and including the first piece.
Bitboard Walk(int s, int df, int dr) {
  Bitboard set = 0;
  // The low three bits are the file and the rest the rank: e4 is 28, giving file 4 and rank 3.
  int f = s & 7, r = s >> 3;
  for (f += df, r += dr; OnBoard(f, r); f += df, r += dr) {
    set |= Bit(r * 8 + f);
    // The stop comes after the square is added, whatever the piece's colour, so defended own
    // pieces count as attacked. A rook on a1 with a piece on a4 gets a2, a3 and a4.
    if (board[r * 8 + f]) break;
  }
  return set;
}

Bitboard Diagonals(int s) { return Walk(s, 1, 1) | Walk(s, 1, -1) | Walk(s, -1, 1) | Walk(s, -1, -1); }
Bitboard Lines(int s) { return Walk(s, 1, 0) | Walk(s, -1, 0) | Walk(s, 0, 1) | Walk(s, 0, -1); }

Bitboard Steps(int s, const int (*d)[2], int n) {
  Bitboard set = 0;
  for (int i = 0; i < n; ++i) {
    // File and rank are stepped separately so that a step over the edge is dropped. Adding -2 + 8
    // to a1 as a square number would give 6, which is g1.
    int f = (s & 7) + d[i][0], r = (s >> 3) + d[i][1];
    if (OnBoard(f, r)) set |= Bit(r * 8 + f);
  }
  return set;
}

// Attacks of the piece on s, walked on the board array.
Bitboard NaiveAttacks(int s) {
  static const int knight[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
  static const int king[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
  static const int whitePawn[2][2] = {{-1, 1}, {1, 1}};
  static const int blackPawn[2][2] = {{-1, -1}, {1, -1}};
  int c = board[s];
  // Pawns are matched by their full code because their direction depends on colour; the other
  // kinds move alike for both sides, so the low three bits suffice.
  switch (c) {
    case WHITE_PAWN: return Steps(s, whitePawn, 2);
    case BLACK_PAWN: return Steps(s, blackPawn, 2);
    default: break;
  }
  switch (c & 7) {
    case KNIGHT: return Steps(s, knight, 8);
    case KING: return Steps(s, king, 8);
    case BISHOP_LIGHT:
    case BISHOP_DARK: return Diagonals(s);
    case ROOK: return Lines(s);
    case QUEEN: return Diagonals(s) | Lines(s);
  }
  return 0;
}

int Sign(int x) { return (x > 0) - (x < 0); }

struct Expected {
  Bitboard attacks[2] = {0, 0};         // [colour], White = 1
  Bitboard kingCheckers[2] = {0, 0};    // checkers of the king of [colour]
  Bitboard blockers[2] = {0, 0};        // blockers of [colour]'s sliders
  int slider[64];                       // for each blocker, the slider behind it
};

// The fields as their definitions state them, square by square.
Expected Naive() {
  Expected e;
  // -1 is no square, so a slider entry that was never filled cannot match a real one.
  for (int& s : e.slider) s = -1;
  const int kingSq[2] = {blackKingSquare, whiteKingSquare};
  for (int s = 0; s < 64; ++s) {
    int c = board[s];
    if (!c) continue;
    int us = c < 8 ? 1 : 0, them = 1 - us;
    Bitboard a = NaiveAttacks(s);
    e.attacks[us] |= a;
    int k = kingSq[them];
    // A piece that already attacks the king is a checker and is never also tested as an x-ray
    // slider. This also means that a slider reaching the loop below has at least one piece in its
    // way.
    if (a & Bit(k)) {
      e.kingCheckers[them] |= Bit(s);
      continue;
    }
    int kind = c & 7;
    if (kind != BISHOP_LIGHT && kind != BISHOP_DARK && kind != ROOK && kind != QUEEN) continue;
    int df = (k & 7) - (s & 7), dr = (k >> 3) - (s >> 3);
    bool diagonal = df != 0 && (df == dr || df == -dr);
    // Exactly one difference may be zero. Both cannot be, since s holds a piece of the other side
    // than the king on k.
    bool straight = (df == 0) != (dr == 0);
    bool usable = (kind == ROOK) ? straight : (kind == QUEEN ? (diagonal || straight) : diagonal);
    if (!usable) continue;
    int between = 0, lone = -1;
    // The walk ends only by landing on k, so it relies on the alignment tests above. For a rook on
    // a1 and a king on a8 the step is (0, 1) and squares 8, 16 up to 48 are visited; a single
    // piece on a4 leaves between = 1 and lone = 24.
    for (int f = (s & 7) + Sign(df), r = (s >> 3) + Sign(dr); r * 8 + f != k; f += Sign(df), r += Sign(dr)) {
      if (board[r * 8 + f]) {
        ++between;
        lone = r * 8 + f;
      }
    }
    // The blocker may be of either colour: an own piece could discover check, an enemy piece is
    // pinned to its king.
    if (between == 1) {
      e.blockers[us] |= Bit(lone);
      e.slider[lone] = s;
    }
  }
  return e;
}

void ExpectNaive(const std::string& what) {
  Expected e = Naive();
  const PlyState* p = currentPly;
  EXPECT_EQ(p->whiteAttacks, e.attacks[1]) << what;
  EXPECT_EQ(p->blackAttacks, e.attacks[0]) << what;
  EXPECT_EQ(p->whiteKingCheckers, e.kingCheckers[1]) << what;
  EXPECT_EQ(p->blackKingCheckers, e.kingCheckers[0]) << what;
  EXPECT_EQ(p->whiteXrayBlockers, e.blockers[1]) << what;
  EXPECT_EQ(p->blackXrayBlockers, e.blockers[0]) << what;
  // The slider table is compared at blocker squares only, so its content elsewhere is left open. b
  // &= b - 1 clears the lowest set bit, and the loop ends before LowestBit would see zero.
  for (Bitboard b = e.blockers[1]; b; b &= b - 1) {
    EXPECT_EQ(WhiteXraySlider[LowestBit(b)], e.slider[LowestBit(b)]) << what;
  }
  for (Bitboard b = e.blockers[0]; b; b &= b - 1) {
    EXPECT_EQ(BlackXraySlider[LowestBit(b)], e.slider[LowestBit(b)]) << what;
  }
}

class AttackMapTest : public testing::Test {
 protected:
  void SetUp() override { EnsureEngineInitialised(); }
};

TEST_F(AttackMapTest, MatchesNaiveWalksInKnownPositions) {
  // The last position stacks pieces on one diagonal: the queen on e5 has only g7 before the king
  // on h8, so g7 is a blocker, while the bishop on c3 has both e5 and g7 in its way and adds none.
  const char* fens[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
      "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1",
      "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
      "3k4/3r4/8/3B4/8/8/3R4/3K4 w - - 0 1",
      "7k/6b1/8/4Q3/8/2B5/8/K7 b - - 0 1",
  };
  for (const char* fen : fens) {
    SetUpFen(fen);
    ExpectNaive(fen);
  }
}

TEST_F(AttackMapTest, MatchesNaiveWalksInRandomPlacements) {
  // The fixed seed makes each round repeat exactly, so a reported round number can be reproduced.
  // This xorshift generator needs a nonzero state, as zero would stay zero.
  uint64_t state = 0x9e3779b97f4a7c15ULL;
  auto next = [&state]() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  static const uint8_t pieces[] = {WHITE_PAWN, WHITE_KNIGHT, WHITE_BISHOP_LIGHT, WHITE_ROOK, WHITE_QUEEN,
                                   BLACK_PAWN, BLACK_KNIGHT, BLACK_BISHOP_LIGHT, BLACK_ROOK, BLACK_QUEEN};
  for (int round = 0; round < 400; ++round) {
    for (uint8_t& sq : board) sq = 0;
    int wk = int(next() % 64), bk;
    // The kings need different squares, or the second would overwrite the first and leave its side
    // without one.
    do bk = int(next() % 64);
    while (bk == wk);
    board[wk] = WHITE_KING;
    board[bk] = BLACK_KING;
    int count = 2 + int(next() % 24);
    for (int i = 0; i < count; ++i) {
      int sq = int(next() % 64);
      // Occupied squares are skipped, which protects the kings; a round may therefore place fewer
      // than count pieces.
      if (board[sq]) continue;
      uint8_t code = pieces[next() % 10];
      // Bishops carry the colour of their square.
      if ((code & 7) == BISHOP_LIGHT && !(LIGHT_SQUARES & Bit(sq))) ++code;
      board[sq] = code;
    }
    sideToMove = uint8_t(round & 1);
    // The board and these record fields are written directly, without a FEN, so they must be in
    // place before SetUpPosition runs.
    currentPly = plyStack;
    plyStack[0].castling = 0;
    plyStack[0].epSquare = 0;
    plyStack[0].reversibleCount = 0;
    testing::internal::CaptureStdout();
    SetUpPosition();
    testing::internal::GetCapturedStdout();
    ComputeAttackMaps();
    ExpectNaive("round " + std::to_string(round));
  }
}

TEST_F(AttackMapTest, XrayBlockers) {
  // A lone piece between a rook and the king is a blocker; two pieces are not.
  SetUpFen("k7/8/8/8/n7/8/8/R3K3 w - - 0 1");
  EXPECT_EQ(currentPly->whiteXrayBlockers, Bit(SQ_A4));
  EXPECT_EQ(WhiteXraySlider[SQ_A4], SQ_A1);
  EXPECT_EQ(currentPly->blackKingCheckers, 0u);
  SetUpFen("k7/8/p7/8/n7/8/8/R3K3 w - - 0 1");
  EXPECT_EQ(currentPly->whiteXrayBlockers, 0u);
  // An own pawn in front of a bishop: a discovered-check candidate.
  SetUpFen("8/8/7k/8/8/8/3P4/2B1K3 w - - 0 1");
  EXPECT_EQ(currentPly->whiteXrayBlockers, Bit(SQ_D2));
  EXPECT_EQ(WhiteXraySlider[SQ_D2], SQ_C1);
  // The same for black sliders against the white king.
  SetUpFen("r3k3/8/8/N7/8/8/8/K7 b - - 0 1");
  EXPECT_EQ(currentPly->blackXrayBlockers, Bit(SQ_A5));
  EXPECT_EQ(BlackXraySlider[SQ_A5], SQ_A8);
  EXPECT_EQ(currentPly->whiteXrayBlockers, 0u);
  // A queen on the king's diagonal takes the diagonal step.
  SetUpFen("7k/8/8/8/3N4/8/8/Q3K3 w - - 0 1");
  EXPECT_EQ(currentPly->whiteXrayBlockers, Bit(SQ_D4));
  EXPECT_EQ(WhiteXraySlider[SQ_D4], SQ_A1);
  // A rook off the king's lines has no x-ray set.
  SetUpFen("7k/8/8/8/3N4/8/8/R3K3 w - - 0 1");
  EXPECT_EQ(currentPly->whiteXrayBlockers, 0u);
}

TEST_F(AttackMapTest, CheckersAndCheckingSliders) {
  // A checking queen takes no x-ray step: nothing lies between.
  SetUpFen("3k4/8/8/8/8/8/8/3QK3 b - - 0 1");
  EXPECT_EQ(currentPly->blackKingCheckers, Bit(SQ_D1));
  EXPECT_EQ(currentPly->whiteXrayBlockers, 0u);
  // Pawn check.
  SetUpFen("8/8/3k4/4P3/8/8/8/4K3 b - - 0 1");
  EXPECT_EQ(currentPly->blackKingCheckers, Bit(SQ_E5));
  SetUpFen("4k3/8/8/8/8/8/5p2/4K3 w - - 0 1");
  EXPECT_EQ(currentPly->whiteKingCheckers, Bit(SQ_F2));
  // Double check.
  SetUpFen("4k3/8/5N2/8/8/8/8/4RK2 b - - 0 1");
  // The rook on e1 and the knight on f6 both reach e8, so the set must hold two bits.
  EXPECT_EQ(currentPly->blackKingCheckers, Bit(SQ_E1) | Bit(SQ_F6));
  // Kings in contact check each other.
  SetUpFen("8/8/8/8/8/8/3k4/4K3 w - - 0 1");
  EXPECT_EQ(currentPly->whiteKingCheckers, Bit(SQ_D2));
  EXPECT_EQ(currentPly->blackKingCheckers, Bit(SQ_E1));
  // Defended own pieces are in their side's attack set.
  SetUpFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  EXPECT_TRUE(currentPly->whiteAttacks & Bit(SQ_B1));
  EXPECT_TRUE(currentPly->whiteAttacks & Bit(SQ_D2));
  // No white piece defends the a1 rook in the start position, whereas b1 is covered by that rook.
  EXPECT_FALSE(currentPly->whiteAttacks & Bit(SQ_A1));
  EXPECT_EQ(currentPly->whiteKingCheckers | currentPly->blackKingCheckers, 0u);
}

}  // namespace
