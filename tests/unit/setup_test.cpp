/*
 * Tests the path from a position command or FEN text to the engine's global state: board, piece
 * sets, layouts, king squares, ply records and repetition keys. Most tests send a text through
 * Capture, which collects the printed reports, and then compare the globals with fixed values,
 * with a placement rebuilt from the board, or with keys and scores composed by StateFromScratch. A
 * later set-up overwrites those globals, so results that must outlive it are copied first. The
 * fixture starts a new game before each test, so a test does not begin from the position another
 * one left.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/position.h"
#include "board/setup.h"
#include "board/tables.h"
#include "board/zobrist.h"
#include "eval/material.h"
#include "eval/pst.h"
#include "fen_text.h"
#include "scratch_state.h"
#include "test_support.h"

namespace {

// ---- independent helpers ---------------------------------------------------

std::string Capture(void (*body)(const char*), const char* arg) {
  // The body must not start a capture of its own, because googletest allows one stdout capture at
  // a time and aborts on a second. Text printed by the body is returned and does not reach the
  // test log.
  testing::internal::CaptureStdout();
  body(arg);
  return testing::internal::GetCapturedStdout();
}

void RunPosition(const char* text) { PositionCommand(text); }
// Drops the returned pointer so that the function fits the signature Capture takes;
// ParseFenReturnsTheRest checks that pointer.
void RunFen(const char* text) { ParseFen(text); }

// "position ..." with the reports swallowed.
void Position(const char* text) { Capture(RunPosition, text); }

// StateFromScratch works on the position as it stands now, so this must be called before another
// set-up replaces it. It catches a key or score that drifted from the board while moves were
// replayed.
void ExpectMatchesScratch(const std::string& what) {
  ScratchState d = StateFromScratch();
  EXPECT_EQ(currentPly->key, d.key) << what;
  EXPECT_EQ(currentPly->pawnKey, d.pawnKey) << what;
  EXPECT_EQ(currentPly->materialSignature, d.signature) << what;
  EXPECT_EQ(uint32_t(currentPly->pstScore), d.pst) << what;
}

// Every piece set, layout and king square agrees with the board.
void ExpectPlacementConsistent(const std::string& what) {
  // The array is indexed by piece code, with slots 0 and 8 holding the White and Black totals. No
  // piece has either code, which is why the totals can share the array.
  Bitboard sets[16] = {};
  uint64_t byFile = 0, byAnti = 0, byDiag = 0;
  for (int sq = 0; sq < 64; ++sq) {
    int c = board[sq];
    // A failed ASSERT leaves this helper at once, before a bad code could index past the 16 sets.
    // The calling test goes on.
    ASSERT_TRUE(c < 16 && c != 8) << what;
    if (!c) continue;
    sets[c] |= SquareBit(sq);
    sets[c < 8 ? 0 : 8] |= SquareBit(sq);
    int f = sq & 7, r = sq >> 3;
    // Each file fills one byte, with rank 1 in its highest bit and rank 8 in its lowest. A piece
    // on e1 (f 4, r 0) sets bit 39, and one on e8 (r 7) sets bit 32.
    byFile |= uint64_t(1) << (8 * f + 7 - r);
    byAnti |= uint64_t(1) << AntiDiagonalLayoutIndex[sq];
    byDiag |= uint64_t(1) << DiagonalLayoutIndex[sq];
    // With a1 counted as file 0, rank 0, an odd sum is a light square: f1 gives 5 and is light, c1
    // gives 2 and is dark.
    bool light = (f + r) % 2 == 1;
    // The mask removes the colour bit, so one test covers the bishops of both sides.
    if ((c & 7) == BISHOP_LIGHT) {
      EXPECT_TRUE(light) << what;
    }
    if ((c & 7) == BISHOP_DARK) {
      EXPECT_FALSE(light) << what;
    }
  }
  // The loop includes codes 0 and 8, so the two colour totals are compared along with the single
  // piece sets.
  for (int c = 0; c < 16; ++c) EXPECT_EQ(pieceSets[c], sets[c]) << what << " code " << c;
  EXPECT_EQ(occupied, sets[0] | sets[8]) << what;
  EXPECT_EQ(occupiedByFile, byFile) << what;
  EXPECT_EQ(occupiedByAntiDiagonal, byAnti) << what;
  EXPECT_EQ(occupiedByDiagonal, byDiag) << what;
  // Without a king there is no square to compare. With two, the lower square is the expected one,
  // so positions with too many kings can be checked here as well.
  if (sets[3]) {
    EXPECT_EQ(whiteKingSquare, LowestBit(sets[3])) << what;
  }
  if (sets[11]) {
    EXPECT_EQ(blackKingSquare, LowestBit(sets[11])) << what;
  }
}

class SetUpTest : public testing::Test {
 protected:
  void SetUp() override {
    EnsureEngineInitialised();
    positionReportStream = stdout;  // other tests may have pointed it elsewhere
    // The output of this new game is discarded, so reports collected later come from the test's
    // own commands.
    testing::internal::CaptureStdout();
    NewGame(true);
    testing::internal::GetCapturedStdout();
  }
};

// ---- reports -----------------------------------------------------------------

struct ReportCase {
  const char* fen;
  const char* reports;  // expected output, line by line
  bool ready;           // positionReady afterwards
};

// The reports are matched character for character, spelling and order included. A report does not
// by itself make a position unusable: rows that report just a castling right, or too many knights
// or bishops, still expect ready to be true. A wrong king count, a ninth pawn, a pawn on an edge
// rank or a king that could be captured expects false.
const ReportCase REPORT_CASES[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "", true},
    {"4k3/8/8/8/8/8/8/4K3 b - - 0 1", "", true},
    // King on e2 with every right: one report, the rights are kept.
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPKPPP/RNBQ1BNR w KQkq - 0 1", "error positional: castle illegale\n", true},
    // A right without its rook.
    {"r3k3/8/8/8/8/8/8/4K3 b q - 0 1", "", true},
    {"4k3/8/8/8/8/8/8/4K3 w k - 0 1", "error positional: castle illegale\n", true},
    {"4k3/8/8/8/8/8/8/R3K3 w Q - 0 1", "", true},
    {"4k3/8/8/8/8/8/8/1R2K3 w Q - 0 1", "error positional: castle illegale\n", true},
    // Kings.
    {"4k3/8/8/8/8/8/8/K3K3 w - - 0 1", "error positional: king white != 1\n", false},
    // Two kings: the king square is the lower one, so a king on e1 does not
    // make the right a sound one when another stands below it; one above it
    // leaves e1 as the king square.
    {"4k3/8/8/8/8/8/8/K3K2R w K - 0 1", "error positional: king white != 1\nerror positional: castle illegale\n",
     false},
    {"4k3/8/8/8/8/8/8/R3K1K1 w Q - 0 1", "error positional: king white != 1\n", false},
    {"r1k1k3/8/8/8/8/8/8/4K3 w q - 0 1", "error positional: king black != 1\nerror positional: castle illegale\n",
     false},
    {"8/8/8/8/8/8/8/4K3 w - - 0 1", "error positional: king black != 1\n", false},
    {"8/8/8/8/8/8/8/8 b - - 0 1", "error positional: king white != 1\nerror positional: king black != 1\n", false},
    // The side not to move in check.
    {"4k3/8/8/8/8/8/8/4RK2 w - - 0 1", "error positional: white capture re\n", false},
    {"4k3/8/8/8/8/8/8/4RK2 b - - 0 1", "", true},
    {"4k3/8/8/8/8/8/8/r3K3 b - - 0 1", "error positional: black catture re\n", false},
    {"4k3/8/8/8/8/8/8/r3K3 w - - 0 1", "", true},
    {"8/8/8/8/8/8/3k4/4K3 w - - 0 1", "error positional: white capture re\n", false},
    {"8/8/8/3p4/4K3/8/8/k7 b - - 0 1", "error positional: black catture re\n", false},
    // Pawns on the edge ranks stay on the board but the position is not used.
    {"P3k3/8/8/8/8/8/8/4K3 w - - 0 1", "error positional: pawn rank one or eight\n", false},
    {"4k3/8/8/8/8/8/8/p3K3 b - - 0 1", "error positional: pawn rank one or eight\n", false},
    {"4k3/8/8/8/8/P7/PPPPPPPP/4K3 w - - 0 1", "error positional: pawn white > 8\n", false},
    // Eleven bishops, neither colour above nine: only the total is reported.
    {"4k3/8/8/8/8/K7/BBB5/BBBBBBBB w - - 0 1", "error positional: bishop white > 10\n", true},
    // Ten queens, then the black king in check: in the table's order.
    {"4k3/8/8/8/8/8/QQQQQQQQ/QQ2K3 w - - 0 1",
     "error positional: queen white > 9\nerror positional: white capture re\n", false},
    {"4k3/PPPPPPPP/nnnnnnnn/nnn5/8/8/PPPPPPPP/4K2p w k - 0 1",
     "error positional: knight black > 10\nerror positional: pawn white > 8\nerror positional: piece white > 16\n"
     "error positional: pawn rank one or eight\nerror positional: castle illegale\n"
     "error positional: white capture re\n",
     false},
    {"rrrrrrrr/rrr1k3/8/8/8/8/RRRRRRRR/RRRK4 w - - 0 1",
     "error positional: rook white > 10\nerror positional: rook black > 10\nerror positional: white capture re\n",
     false},
    {"4k3/8/8/8/8/8/NNNNNNNN/NNNK4 b - - 0 1", "error positional: knight white > 10\n", true},
    {"4k3/8/8/8/bbbbbbbb/bbb5/8/4K3 w - - 0 1",
     "error positional: bishop black > 10\n", true},
};

// A FEN may produce several reports, so the whole output is compared as one string; a missing,
// extra or reordered line fails the row.
TEST_F(SetUpTest, ReportsInTheirOrder) {
  for (const ReportCase& c : REPORT_CASES) {
    std::string out = Capture(RunFen, c.fen);
    EXPECT_EQ(out, c.reports) << c.fen;
    EXPECT_EQ(positionReady != 0, c.ready) << c.fen;
    // Runs for unusable positions too: whatever was reported, the piece sets and layouts must
    // still describe what is on the board.
    ExpectPlacementConsistent(c.fen);
    // Keys are defined only for a position with one king a side.
    if (PopCount(pieceSets[WHITE_KING]) == 1 && PopCount(pieceSets[BLACK_KING]) == 1) ExpectMatchesScratch(c.fen);
  }
}

TEST_F(SetUpTest, OddPositionsKeepTheirPlacement) {
  Capture(RunFen, "4k3/8/8/8/8/8/8/K3K3 w - - 0 1");
  EXPECT_EQ(whiteKingSquare, SQ_A1);  // the lower of the two
  Capture(RunFen, "P3k3/8/8/8/8/8/8/4K3 w - - 0 1");
  EXPECT_EQ(board[SQ_A8], WHITE_PAWN);
  Capture(RunFen, "rnbqkbnr/pppppppp/8/8/8/8/PPPPKPPP/RNBQ1BNR w KQkq - 0 1");
  // 15 is all four rights together. The king stands on e2, yet the rights stay as the FEN gave
  // them, and the fault shows only in the report.
  EXPECT_EQ(currentPly->castling, 15);
  // Three queens: no report, but the counts lie outside the table.
  EXPECT_EQ(Capture(RunFen, "4k3/8/8/8/8/8/8/QQQ1K3 w - - 0 1"), "");
  // Usable and covered by the material table are separate questions: this position is ready to
  // play although its signature carries the out-of-table flag.
  EXPECT_TRUE(positionReady);
  EXPECT_NE(currentPly->materialSignature & MATERIAL_OUT_OF_TABLE, 0u);
  // Two queens still fit, so the flag must be clear. With the three queens above, this pins the
  // limit from both sides.
  EXPECT_EQ(Capture(RunFen, "4k3/8/8/8/8/8/8/QB2K3 w - - 0 1"), "");
  EXPECT_EQ(currentPly->materialSignature & MATERIAL_OUT_OF_TABLE, 0u);
}

// ---- the start position three ways ---------------------------------------------

TEST_F(SetUpTest, StartPositionThreeWaysAgree) {
  NewGame(true);
  // A copy, not a reference: the set-ups in the loop below write to the same root record.
  PlyState viaNewGame = plyStack[0];
  uint8_t boardNewGame[64];
  memcpy(boardNewGame, board, 64);
  // Bishops have separate codes for light and dark squares, so a set-up that picked the code by
  // piece letter alone would fail on one bishop of each pair.
  EXPECT_EQ(board[SQ_C1], WHITE_BISHOP_DARK);
  EXPECT_EQ(board[SQ_F1], WHITE_BISHOP_LIGHT);
  EXPECT_EQ(board[SQ_C8], BLACK_BISHOP_LIGHT);
  EXPECT_EQ(board[SQ_F8], BLACK_BISHOP_DARK);
  EXPECT_TRUE(positionReady);
  ExpectMatchesScratch("new game");

  for (const char* text : {"startpos", "fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"}) {
    // Puts Black on move first, so that White to move is not simply left over from NewGame when
    // the key and evaluation are compared.
    sideToMove = 0;
    EXPECT_EQ(Capture(RunPosition, text), "") << text;
    // The position must sit in the first record with no plies played, whichever command set it up.
    EXPECT_EQ(currentPly, plyStack) << text;
    EXPECT_EQ(memcmp(board, boardNewGame, 64), 0) << text;
    // The records are compared field by field, so a field added to PlyState is not covered until
    // it gets a line here.
    const PlyState& p = plyStack[0];
    EXPECT_EQ(p.key, viaNewGame.key) << text;
    EXPECT_EQ(p.pawnKey, viaNewGame.pawnKey) << text;
    EXPECT_EQ(p.materialSignature, viaNewGame.materialSignature) << text;
    EXPECT_EQ(p.pstScore, viaNewGame.pstScore) << text;
    EXPECT_EQ(p.castling, viaNewGame.castling) << text;
    EXPECT_EQ(p.reversibleCount, viaNewGame.reversibleCount) << text;
    EXPECT_EQ(p.epSquare, viaNewGame.epSquare) << text;
    EXPECT_EQ(p.whiteAttacks, viaNewGame.whiteAttacks) << text;
    EXPECT_EQ(p.blackAttacks, viaNewGame.blackAttacks) << text;
    EXPECT_EQ(p.staticEval, viaNewGame.staticEval) << text;
    EXPECT_EQ(p.materialFlags, viaNewGame.materialFlags) << text;
    ExpectPlacementConsistent(text);
  }
}

TEST_F(SetUpTest, NewGameResetsGameState) {
  // Two plies are played first so that the record above the root holds a real key; otherwise
  // finding zero there after NewGame would prove little.
  Position("startpos moves e2e4 e7e5");
  whiteNodes = 77;
  NewGame(true);
  EXPECT_EQ(currentPly, plyStack);
  EXPECT_EQ(repetitionHeight, 0);
  EXPECT_TRUE(sideToMove);
  EXPECT_EQ(plyStack[1].key, 0u);  // records above the root are zeroed
}

// ---- FEN fields ------------------------------------------------------------------

TEST_F(SetUpTest, FenRoundTrips) {
  // The samples cover full, mixed and absent castling rights, an en passant square for each side,
  // Black to move and a count of 99, so each field that is kept has to survive both directions.
  const char* fens[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "rnbqkbnr/1pp1pppp/p7/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 3",
      "rnbqkbnr/pppp1ppp/8/8/3Pp3/8/PPP1PPPP/RNBQKBNR b KQkq d3 0 3",
      "8/8/8/8/8/8/8/K6k b - - 99 1",
      "4k2r/8/8/8/8/8/8/R3K3 w Qk - 12 1",
  };
  for (const char* fen : fens) {
    Capture(RunFen, fen);
    std::string back = FenOfPosition();
    // The full-move number is not kept.
    std::string expected(fen);
    // Cuts the text after the last space and puts 1 there, so an ending of "0 3" is expected back
    // as "0 1". The other fields must return exactly as given.
    expected = expected.substr(0, expected.rfind(' ')) + " 1";
    EXPECT_EQ(back, expected);
    EXPECT_TRUE(positionReady) << fen;
  }
}

// Kings and rooks stand on their home squares throughout, so the differences in the result come
// from the field's text alone. The letters count only in the order KQkq: a field that is out of
// order, repeats a letter or holds an unknown one gives no rights at all, not the part that could
// be read.
TEST_F(SetUpTest, CastlingFieldTexts) {
  struct Case {
    const char* field;
    // The sum of K 1, Q 2, k 4 and q 8; "Kkq" is 1 + 4 + 8 = 13.
    int rights;
  } cases[] = {{"KQkq", 15}, {"Qkq", 14}, {"Kkq", 13}, {"kq", 12}, {"KQq", 11}, {"Qq", 10},
               {"Kq", 9},    {"q", 8},    {"KQk", 7},  {"Qk", 6},  {"Kk", 5},   {"k", 4},
               {"KQ", 3},    {"Q", 2},    {"K", 1},    {"-", 0},   {"kqKQ", 0}, {"QK", 0},
               {"KQkqq", 0}, {"x", 0}};
  for (const Case& c : cases) {
    std::string fen = std::string("r3k2r/8/8/8/8/8/8/R3K2R w ") + c.field + " - 0 1";
    Capture(RunFen, fen.c_str());
    EXPECT_EQ(currentPly->castling, c.rights) << c.field;
    ExpectMatchesScratch(fen);
  }
}

// The square is kept when it is empty, lies on the right rank for the side to move, has the enemy
// pawn directly behind it and has a pawn of the side to move beside that pawn. If one of these
// fails, it is dropped without making the text an error.
TEST_F(SetUpTest, EnPassantFieldNeedsACapturablePawn) {
  struct Case {
    const char* fen;
    // 0 stands for no square. That is unambiguous, since 0 is a1 and en passant targets lie on
    // ranks 3 and 6.
    int ep;
  } cases[] = {
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", SQ_D6},
      {"4k3/8/8/3Pp3/8/8/8/4K3 w - e6 0 1", SQ_E6},
      {"4k3/8/8/p1P5/8/8/8/4K3 w - b6 0 1", 0},        // no black pawn behind b6
      {"4k3/8/8/3p4/8/8/8/4K3 w - d6 0 1", 0},         // no white pawn beside d5
      {"4k3/8/8/3p3P/8/8/8/4K3 w - d6 0 1", 0},
      {"4k3/8/8/pP6/8/8/8/4K3 w - a6 0 1", SQ_A6},
      {"4k3/8/8/6Pp/8/8/8/4K3 w - h6 0 1", SQ_H6},
      {"4k3/8/8/P6p/8/8/8/4K3 w - h6 0 1", 0},         // a5 is not beside h5
      {"4k3/8/8/8/4Pp2/8/8/4K3 b - e3 0 1", SQ_E3},
      {"4k3/8/8/8/4Pp2/8/8/4K3 w - e3 0 1", 0},        // wrong side to move
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d3 0 1", 0},        // wrong rank
      {"4k3/8/8/3pP3/8/8/8/4K3 w - z9 0 1", 0},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d 0 1", 0},
      {"4k3/8/3p4/3pP3/8/8/8/4K3 w - d6 0 1", 0},      // d6 is occupied
  };
  for (const Case& c : cases) {
    Capture(RunFen, c.fen);
    EXPECT_EQ(currentPly->epSquare, c.ep) << c.fen;
    // Also run for the refused squares, so the key has to fit the state in which the square was
    // dropped.
    ExpectMatchesScratch(c.fen);
  }
}

TEST_F(SetUpTest, CountersAndSideField) {
  Capture(RunFen, "4k3/8/8/8/8/8/8/4K3 w - - 300 1");
  // The count is kept in eight bits, so 300 wraps to 300 - 256 = 44.
  EXPECT_EQ(currentPly->reversibleCount, 44);
  Capture(RunFen, "4k3/8/8/8/8/8/8/4K3 b - - 7 1");
  // The next case relies on this one: Black must be on move for an unknown side field to show that
  // it changes nothing.
  EXPECT_FALSE(sideToMove);
  // A side field other than w or b keeps the previous side.
  Capture(RunFen, "4k3/8/8/8/8/8/8/4K3 x - - 0 1");
  EXPECT_FALSE(sideToMove);
  // The first letter decides, so the whole word "white" is read as w.
  Capture(RunFen, "4k3/8/8/8/8/8/8/4K3 white - - 0 1");
  EXPECT_TRUE(sideToMove);
  // Missing counters read as 0.
  Capture(RunFen, "4k3/8/8/8/8/8/8/4K3 w -");
  EXPECT_EQ(currentPly->reversibleCount, 0);
  EXPECT_TRUE(positionReady);
}

TEST_F(SetUpTest, ParseFenReturnsTheRest) {
  const char* text = "4k3/8/8/8/8/8/8/4K3 w - - 0 1 moves e1e2";
  // Captures by hand because Capture discards what its body returns, and here the returned pointer
  // is the thing under test.
  testing::internal::CaptureStdout();
  const char* rest = ParseFen(text);
  testing::internal::GetCapturedStdout();
  // The space before the next word is already skipped, so the caller can compare the rest with
  // "moves" directly.
  EXPECT_STREQ(rest, "moves e1e2");
  const char* exact = "4k3/8/8/8/8/8/8/4K3 w - - 0 1";
  testing::internal::CaptureStdout();
  rest = ParseFen(exact);
  testing::internal::GetCapturedStdout();
  // Compares addresses, not text: the result points into the caller's string, and at the end of
  // the input it rests on the terminator and is not null.
  EXPECT_EQ(rest, exact + strlen(exact));
}

// The rows overrun a rank with pieces, add ranks below the first, overrun with digits, use a 9 and
// use an unknown letter. The loop does not say which position results, only that the board and the
// sets built from it agree.
TEST_F(SetUpTest, PlacementNeverLeavesTheBoard) {
  const char* fens[] = {
      "rnbqkbnrRRRR/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
      "4k3/8/8/8/8/8/8/4K3/QQQQ/qqqq w - - 0 1",
      "4k3/8/8/8/8/8/8/4K388Q w - - 0 1",
      "9/4k3/8/8/8/8/8/4K3 w - - 0 1",
      "4k3/8/x/8/8/8/8/4K3 w - - 0 1",
  };
  for (const char* fen : fens) {
    Capture(RunFen, fen);
    ExpectPlacementConsistent(fen);
  }
  // The extra pieces past file h and below rank 1 are dropped.
  Capture(RunFen, "4k3/8/8/8/8/8/8/4K3/QQQQ/qqqq w - - 0 1");
  EXPECT_EQ(pieceSets[WHITE_QUEEN] | pieceSets[BLACK_QUEEN], 0u);
  // Dropping the surplus is not an error: the two kings that did fit make a usable position.
  EXPECT_TRUE(positionReady);
}

// ---- move replay ------------------------------------------------------------------

struct ReplayCase {
  const char* command;
  const char* fen;  // the position the moves must reach, set up from scratch
  // Counts the moves accepted, not the words given, so skipped words do not add to it.
  int plies;
};

// In the third row e2e5 is no move, e2e4 is played, the second e2e4 fits nothing for Black, and
// e7e5 is played: four words, two plies. The FENs name an en passant square only where a pawn
// could capture, so the first row has none after e7e5, while d7d5 beside a pawn on e5 gives d6.
const ReplayCase REPLAY_CASES[] = {
    {"startpos moves e2e4 e7e5", "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 1", 2},
    {"startpos moves e2e4  e7e5  ", "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 1", 2},
    // Unmatched words are skipped and the next one is tried.
    {"startpos moves e2e5 e2e4 e2e4 e7e5", "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 1", 2},
    {"startpos moves e2e4 e7e5 g1f3 b8c6 f1b5",
     "r1bqkbnr/pppp1ppp/2n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 1", 5},
    {"startpos moves e2e4 e7e5 g1f3 g8f6 f1c4 f8c5 e1g1",
     "rnbqk2r/pppp1ppp/5n2/2b1p3/2B1P3/5N2/PPPP1PPP/RNBQ1RK1 b kq - 0 1", 7},
    {"startpos moves e2e4 a7a6 e4e5 d7d5", "rnbqkbnr/1pp1pppp/p7/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 1", 4},
    {"startpos moves e2e4 a7a6 e4e5 d7d5 e5d6", "rnbqkbnr/1pp1pppp/p2P4/8/8/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1", 5},
    // A five-character word with no promotion letter counts as its first four.
    {"startpos moves e2e4x", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1", 1},
    // Promotions: no letter and an upper-case letter match nothing.
    {"fen 1n2k3/P7/8/8/8/8/8/4K3 w - - 0 1 moves a7a8 a7a8Q a7b8n", "1N2k3/8/8/8/8/8/8/4K3 b - - 0 1", 1},
    {"fen 1n2k3/P7/8/8/8/8/8/4K3 w - - 0 1 moves a7a8q", "Qn2k3/8/8/8/8/8/8/4K3 b - - 0 1", 1},
    {"fen 4k3/8/8/8/8/8/p7/1N2K3 b - - 0 1 moves a2b1b", "4k3/8/8/8/8/8/8/1b2K3 w - - 0 1", 1},
    {"fen 4k3/8/8/8/8/8/p7/1N2K3 b - - 0 1 moves a2a1r", "4k3/8/8/8/8/8/8/rN2K3 w - - 0 1", 1},
    // Black castles long; black in check must evade.
    {"fen r3k3/8/8/8/8/8/8/4K3 b q - 0 1 moves e8c8", "2kr4/8/8/8/8/8/8/4K3 w - - 0 1", 1},
    {"fen 4k3/8/8/8/8/8/8/4K2R w K - 0 1 moves e1g1", "4k3/8/8/8/8/8/8/5RK1 b - - 0 1", 1},
    {"fen 4k3/8/8/8/8/8/4R3/4K3 b - - 0 1 moves e8e7 e8d8", "3k4/8/8/8/8/8/4R3/4K3 w - - 1 1", 1},
    // A pinned piece may not leave the line; the next word is tried.
    {"fen 4k3/4r3/8/8/8/8/4B3/4K3 w - - 0 1 moves e2d3 e1d1", "4k3/4r3/8/8/8/8/4B3/3K4 b - - 1 1", 1},
    // Castling through or out of check is refused by the generator.
    {"fen 4k3/8/8/8/8/8/5r2/4K2R w K - 0 1 moves e1g1", "4k3/8/8/8/8/8/5r2/4K2R w K - 0 1", 0},
    // Four fields then "moves": the words become the counters.
    {"fen 4k3/8/8/8/8/8/4P3/4K3 w - - moves e2e4", "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", 0},
    // Garbled words.
    {"startpos moves e2 0000 e9e4 i2i4 e2e4", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1", 1},
};

// Reaches one position by two routes, making moves and loading a FEN, and requires the same
// result. Since both routes could share a mistake, the replayed position is also checked against
// the scratch state before the FEN replaces it.
TEST_F(SetUpTest, ReplayReachesTheSamePositionAsItsFen) {
  for (const ReplayCase& c : REPLAY_CASES) {
    Position(c.command);
    // An ASSERT, because with the wrong number of plies the comparisons below would be between
    // different positions and only add noise.
    ASSERT_EQ(currentPly - plyStack, c.plies) << c.command;
    EXPECT_EQ(repetitionHeight, c.plies) << c.command;
    // The top repetition key is compared only after a move; for rows with no accepted move the
    // test makes no claim about it.
    if (c.plies) {
      EXPECT_EQ(repetitionKeys[repetitionHeight], currentPly->key) << c.command;
    }
    // Record, board and side are all copied here, since loading the FEN below overwrites the
    // globals they come from.
    PlyState replayed = *currentPly;
    uint8_t replayedBoard[64];
    memcpy(replayedBoard, board, 64);
    uint8_t replayedSide = sideToMove;
    ExpectPlacementConsistent(c.command);
    ExpectMatchesScratch(c.command);

    Capture(RunFen, c.fen);
    EXPECT_EQ(memcmp(board, replayedBoard, 64), 0) << c.command;
    EXPECT_EQ(sideToMove, replayedSide) << c.command;
    EXPECT_EQ(replayed.key, currentPly->key) << c.command;
    EXPECT_EQ(replayed.pawnKey, currentPly->pawnKey) << c.command;
    EXPECT_EQ(replayed.materialSignature, currentPly->materialSignature) << c.command;
    EXPECT_EQ(replayed.pstScore, currentPly->pstScore) << c.command;
    EXPECT_EQ(replayed.castling, currentPly->castling) << c.command;
    EXPECT_EQ(replayed.epSquare, currentPly->epSquare) << c.command;
    // With no move played the count is still the one read from the command, and in one row that is
    // the word "moves" taken as a counter. After a move the count must match the FEN.
    if (c.plies) {
      EXPECT_EQ(replayed.reversibleCount, currentPly->reversibleCount) << c.command;
    }
  }
}

// A command with neither startpos nor fen must not reset anything: the second move lands on ply 2,
// on top of the first command's move.
TEST_F(SetUpTest, MovesAloneContinueTheCurrentPosition) {
  Position("startpos moves e2e4");
  Position("moves e7e5");
  EXPECT_EQ(currentPly - plyStack, 2);
  EXPECT_EQ(board[SQ_E5], BLACK_PAWN);
  EXPECT_TRUE(sideToMove);
}

// Moving the king from a1 to a2 would be an ordinary step, but two white kings make the position
// unusable. The move list is then ignored, leaving the root as the current record and the king on
// a1.
TEST_F(SetUpTest, NoMovesOnAnUnusablePosition) {
  Position("fen 4k3/8/8/8/8/8/8/K3K3 w - - 0 1 moves a1a2");
  EXPECT_EQ(currentPly, plyStack);
  EXPECT_EQ(board[SQ_A1], WHITE_KING);
  EXPECT_FALSE(positionReady);
}

TEST_F(SetUpTest, LongGamesStayInsideTheStacks) {
  // 1200 knight moves: more than either stack holds.
  std::string text = "startpos moves";
  // One round brings both knights out and home again in four plies, so 300 rounds end on the start
  // position.
  for (int i = 0; i < 300; ++i) text += " g1f3 g8f6 f3g1 f6g8";
  Position(text.c_str());
  // These bounds come before the reads below, which would otherwise index outside the arrays if
  // the replay had overrun them.
  ASSERT_GE(currentPly, plyStack);
  ASSERT_LT(currentPly, plyStack + PLY_STACK_SIZE);
  ASSERT_GE(repetitionHeight, 0);
  ASSERT_LT(repetitionHeight, REPETITION_STACK_SIZE);
  EXPECT_EQ(repetitionKeys[repetitionHeight], currentPly->key);
  // Every kept record still leads to its successor: the keys alternate
  // between the four positions of the cycle.
  EXPECT_GE(currentPly - plyStack, 4);
  // The position repeats every four plies, so the record four back must have the same key. Records
  // lost or shifted out of step while the stack was kept within bounds would break this.
  EXPECT_EQ(currentPly[0].key, currentPly[-4].key);
  EXPECT_EQ(repetitionKeys[repetitionHeight - 4], currentPly->key);
  // 1200 reversible plies wrap in eight bits: 1200 - 4 * 256 = 176.
  EXPECT_EQ(currentPly->reversibleCount, uint8_t(1200));
  ScratchState start;
  Capture(RunFen, START_FEN);
  start = StateFromScratch();
  // The replay is run a second time because loading START_FEN replaced the position it had
  // reached.
  Position(text.c_str());
  EXPECT_EQ(currentPly->key, start.key);
  ExpectPlacementConsistent("long game");
}

// ---- malformed input ---------------------------------------------------------------

TEST_F(SetUpTest, MalformedPositionLinesNeverCrash) {
  // Words of 10000 characters are far longer than a real field or move, so a fixed buffer filled
  // without a length check would be overrun.
  std::string longWord(10000, 'K');
  std::string longMoves = "startpos moves " + std::string(10000, 'e');
  std::string longFen = "fen " + longWord + " w KQkq - 0 1";
  std::string longFields = "fen 8/8/8/8/8/8/8/8 " + longWord + " " + longWord + " " + longWord + " " +
                           longWord + " " + longWord + " moves " + longWord;
  std::vector<std::string> lines = {
      "", " ", "fen", "fen ", "startpos", "startpos ", "startpos moves", "startpos moves ",
      "moves", "moves ", "fen 8/8/8/8/8/8/8/8", "fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR",
      "fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w", "fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq",
      "fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkqXYZ - 0 1",
      "fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq z9 0 1",
      "fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq e 0 1",
      "fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - -99999999999999999999 1",
      "fen 88888888/88888888/8/8/8/8/8/8 w - - 0 1", "fen //////////////// w - - 0 1",
      "fen kkkkkkkk/kkkkkkkk/KKKKKKKK/KKKKKKKK/pppppppp/pppppppp/PPPPPPPP/PPPPPPPP b KQkq - 0 1 moves a2a3",
      "fen 4k3/8/8/8/8/8/8/4K3 w - - 0 1 moves a1 e1e2e3e4 e1 e1e2q e1e2qq h8h9 i1i2 e1e1",
      "fen 4k3/8/8/8/8/8/8/4K3  w  -  -  0  1 moves e1e2", "fen\t4k3/8/8/8/8/8/8/4K3\tw\t-\t-\t0\t1",
      "startpos\r", "startpos moves e2e4\r", "startpos moves 0000 e2e4", "startpos  moves e2e4",
      "junk moves e2e4", longWord, longMoves, longFen, longFields,
  };
  for (const std::string& line : lines) {
    testing::internal::CaptureStdout();
    // Some lines, such as "moves" or the empty one, set up no position of their own. A new game
    // gives them a known start, so the result does not depend on the line before.
    NewGame(true);
    PositionCommand(line.c_str());
    testing::internal::GetCapturedStdout();
    // Failure messages show the first 60 characters at most, as some of the lines run to tens of
    // thousands.
    std::string shown = line.substr(0, 60);
    ExpectPlacementConsistent(shown);
    ASSERT_GE(currentPly, plyStack) << shown;
    ASSERT_LT(currentPly, plyStack + PLY_STACK_SIZE) << shown;
    // Castling rights are four bits and squares run from 0 to 63. These limits must hold even for
    // a position marked unusable.
    ASSERT_LT(currentPly->castling, 16) << shown;
    ASSERT_LT(currentPly->epSquare, 64) << shown;
    // A garbled line may well leave an unusable position; what matters is that the flag then says
    // so. When it claims the position is ready, there must be one king a side and no pawn on an
    // edge rank.
    if (positionReady) {
      EXPECT_EQ(PopCount(pieceSets[WHITE_KING]), 1) << shown;
      EXPECT_EQ(PopCount(pieceSets[BLACK_KING]), 1) << shown;
      // The mask covers bits 0 to 7 and 56 to 63, which are ranks 1 and 8.
      EXPECT_EQ(pieceSets[WHITE_PAWN] & 0xff000000000000ffULL, 0u) << shown;
      EXPECT_EQ(pieceSets[BLACK_PAWN] & 0xff000000000000ffULL, 0u) << shown;
    }
  }
}

// Input with CR LF line ends keeps the carriage return when only the line feed is removed. It is
// tried after a move and after the last counter of a FEN, and neither may spoil the word before
// it.
TEST_F(SetUpTest, CarriageReturnEndsTheLastWord) {
  Position("startpos moves e2e4\r");
  EXPECT_EQ(currentPly - plyStack, 1);
  Position("fen 4k3/8/8/8/8/8/8/4K3 b - - 0 1\r");
  EXPECT_FALSE(sideToMove);
  EXPECT_TRUE(positionReady);
}

}  // namespace
