// Generated lists: the capture-order table, exact lists (order and scores)
// on small positions worked out by hand, and the colour-mirror property of
// the twins.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "board/capture_gen.h"
#include "board/fen.h"
#include "board/quiet_gen.h"
#include "eval/attacks.h"
#include "eval/gain.h"
#include "search/history.h"
#include "../tools/perft_walk.h"
#include "fen_text.h"
#include "test_support.h"

namespace {

void SetFen(const char* fen) {
  EnsureEngineInitialised();
  ParseFen(fen);
  ComputeAttackMaps();
}


// Entry from a score and a coordinate move such as "e7e8q" or "e1g1" with
// an explicit kind.
uint32_t E(uint32_t score, const char* text, int kind = -1) {
  int from = Sq(text), to = Sq(text + 2);
  if (kind < 0) {
    kind = MOVE_ORDINARY;
    switch (text[4]) {
      case 'n': kind = MOVE_PROMOTE_KNIGHT; break;
      case 'b': kind = MOVE_PROMOTE_BISHOP; break;
      case 'r': kind = MOVE_PROMOTE_ROOK; break;
      case 'q': kind = MOVE_PROMOTE_QUEEN; break;
      default: break;
    }
  }
  return score | uint32_t(kind << 12) | uint32_t(from << 6) | uint32_t(to);
}

std::string Hex(const std::vector<uint32_t>& entries) {
  std::string s;
  char buf[16];
  for (uint32_t e : entries) {
    snprintf(buf, sizeof buf, "%08x ", e);
    s += buf;
  }
  return s;
}

std::vector<uint32_t> Collect(MoveEntry* list, MoveEntry* end) {
  EXPECT_EQ(*end, 0u);
  return std::vector<uint32_t>(list, end);
}

constexpr uint32_t H = 2048u << 16;  // history score of every entry at start-up

}  // namespace

TEST(CaptureOrderTable, EqualsTheLiteralTable) {
  EnsureEngineInitialised();
  // Rows: pawn, knight, king, bishop, rook, queen (white movers); columns:
  // empty, pawn, knight, bishop, rook, queen, king (black victims).
  static const uint32_t literal[6][7] = {
      {0x06008000, 0xb0100000, 0xb8200000, 0xc0200000, 0xc8200000, 0xd0200000, 0},
      {0x05008000, 0xaf000000, 0xb7100000, 0xbf100000, 0xc7200000, 0xcf200000, 0},
      {0x07000000, 0xab000000, 0xb3000000, 0xbb000000, 0xc3000000, 0xcb000000, 0},
      {0x04008000, 0xae000000, 0xb6100000, 0xbe100000, 0xc6200000, 0xce200000, 0},
      {0x03008000, 0xad000000, 0xb5000000, 0xbd000000, 0xc5100000, 0xcd200000, 0},
      {0x02008000, 0xac000000, 0xb4000000, 0xbc000000, 0xc4000000, 0xcc100000, 0},
  };
  // By kind (code & 7): row of a mover, column of a victim.
  static const int row[8] = {-1, 0, 1, 2, 3, 3, 4, 5};
  static const int column[8] = {-1, 1, 2, 6, 3, 3, 4, 5};
  for (int index = 0; index < 240; index++) {
    int mover = index / 16 + 1, victim = index % 16;
    uint32_t expected = 0;
    bool moverWhite = mover < 8, victimEnemy = victim != 0 && victim != 8 && (victim < 8) != moverWhite;
    if (mover != 8 && victim == 0) expected = literal[row[mover & 7]][0];
    if (mover != 8 && victimEnemy) expected = literal[row[mover & 7]][column[victim & 7]];
    EXPECT_EQ(CaptureOrderTable[index], expected) << "mover " << mover << " victim " << victim;
  }
}

TEST(CaptureGeneration, EnPassantFirstTowardTheAFileWhateverTheTargets) {
  SetFen("4k3/8/8/1PpP4/8/8/8/4K3 w - c6 0 1");
  const std::vector<uint32_t> expected = {E(0xb0100000, "d5c6", MOVE_EN_PASSANT),
                                          E(0xb0100000, "b5c6", MOVE_EN_PASSANT)};
  MoveEntry list[MOVE_LIST_SIZE];
  for (Bitboard targets : {pieceSets[BLACK_PIECES], Bitboard(0)}) {
    EXPECT_EQ(Hex(Collect(list, GenerateCapturesWhite(list, targets))), Hex(expected));
  }
}

TEST(CaptureGeneration, PromotionsPushingAndCapturing) {
  MoveEntry list[MOVE_LIST_SIZE];
  struct Case {
    const char* fen;
    std::vector<uint32_t> expected;
  } cases[] = {
      // Nothing attacked: only the promotions; the knight checks c3.
      {"4k3/8/8/8/8/2K5/1p6/8 b - - 0 1",
       {E(0xd8000000, "b2b1q"), E(0xc2000000, "b2b1n")}},
      // The knight on b1 would not check h8.
      {"4k2K/8/8/8/8/8/1p6/8 b - - 0 1", {E(0xd8000000, "b2b1q")}},
      // Taking the rook: queen bonus, and the knight that checks b6.
      {"r7/1P6/1k6/8/8/8/8/4K3 w - - 0 1",
       {E(0xd8000000, "b7b8q"), E(0xc8200000 + 0x28000000, "b7a8q"), E(0xc8200000 + 0x1a000000, "b7a8n")}},
  };
  for (const Case& c : cases) {
    SetFen(c.fen);
    EXPECT_EQ(Hex(Collect(list, GenerateCaptures(list, ~Bitboard(0)))), Hex(c.expected)) << c.fen;
  }
}

TEST(CaptureGeneration, OrderOfPiecesAndPawnSides) {
  // Pawns take toward the a-file first (all of them, by destination), then
  // toward the h-file; then knights, bishops, rooks, queens, the king.
  SetFen("4k3/8/8/1n1r4/2P1P3/3b4/2QK4/1N6 w - - 0 1");
  MoveEntry list[MOVE_LIST_SIZE];
  const std::vector<uint32_t> expected = {
      E(0xb8200000, "c4b5"), E(0xc8200000, "e4d5"), E(0xc8200000, "c4d5"),
      E(0xbc000000, "c2d3"), E(0xbb000000, "d2d3"),
  };
  EXPECT_EQ(Hex(Collect(list, GenerateCapturesWhite(list, pieceSets[BLACK_PIECES]))), Hex(expected));
}

TEST(EvasionGeneration, ExactListsAndScores) {
  MoveEntry list[MOVE_LIST_SIZE];
  struct Case {
    const char* fen;
    std::vector<uint32_t> expected;
  } cases[] = {
      // Rook check along the first rank; b2xa1 promotes (queen scored, the
      // rest 0), b2-b1 interposes (queen marked, the rest 0).
      {"4K3/8/8/8/8/8/1p6/R6k b - - 0 1",
       {E(0x07000000, "h1g2"), E(0x07000000, "h1h2"), E(0xc8200000 + 0x20000000, "b2a1q"), E(0, "b2a1n"),
        E(0, "b2a1r"), E(0, "b2a1b"), E(0x06008000, "b2b1q"), E(0, "b2b1n"), E(0, "b2b1r"), E(0, "b2b1b")}},
      // Double check: king steps only, though the queen could take d3.
      {"4r2k/8/8/8/8/3n4/8/3QK3 w - - 0 1", {E(0x07000000, "e1f1"), E(0x07000000, "e1d2")}},
      // A checking pawn after its double step: every king step is open to a
      // pawn check, and the pawn is taken en passant.
      {"8/8/8/4k3/3Pp3/8/8/4K3 b - d3 0 1",
       {E(0xab000000, "e5d4"), E(0x07000000, "e5f4"), E(0x07000000, "e5d5"), E(0x07000000, "e5f5"),
        E(0x07000000, "e5d6"), E(0x07000000, "e5e6"), E(0x07000000, "e5f6"),
        E(0xb0100000, "e4d3", MOVE_EN_PASSANT)}},
      // Two pawns take the checker, the one from the a-side (toward the
      // h-file) first; likewise en passant.
      {"8/8/8/4k3/2p1p3/3N4/8/7K b - - 0 1",
       {E(0x07000000, "e5d4"), E(0x07000000, "e5d5"), E(0x07000000, "e5f5"), E(0x07000000, "e5d6"),
        E(0x07000000, "e5e6"), E(0x07000000, "e5f6"), E(0xb8200000, "c4d3"), E(0xb8200000, "e4d3")}},
      {"8/8/8/4k3/2pPp3/8/8/4K3 b - d3 0 1",
       {E(0xab000000, "e5d4"), E(0x07000000, "e5f4"), E(0x07000000, "e5d5"), E(0x07000000, "e5f5"),
        E(0x07000000, "e5d6"), E(0x07000000, "e5e6"), E(0x07000000, "e5f6"),
        E(0xb0100000, "c4d3", MOVE_EN_PASSANT), E(0xb0100000, "e4d3", MOVE_EN_PASSANT)}},
      // Interpositions by every kind, cheapest first in score, and a capture
      // of the checker by the queen.
      {"3Q4/8/8/8/K6r/2P5/3NBR2/7k w - - 0 1",
       {E(0x07000000, "a4a3"), E(0x07000000, "a4b3"), E(0x07000000, "a4a5"), E(0x07000000, "a4b5"),
        E(0x06008000, "c3c4"), E(0x05008000, "d2c4"), E(0x05008000, "d2e4"), E(0x04008000, "e2c4"),
        E(0x04008000, "e2g4"), E(0x03008000, "f2f4"), E(0x02008000, "d8d4"), E(0xc4000000, "d8h4")}},
  };
  for (const Case& c : cases) {
    SetFen(c.fen);
    EXPECT_EQ(Hex(Collect(list, GenerateEvasions(list, ~Bitboard(0)))), Hex(c.expected)) << c.fen;
  }
}

TEST(EvasionGeneration, TargetsLimitKingStepsAndCaptures) {
  MoveEntry list[MOVE_LIST_SIZE];
  SetFen("8/8/8/4k3/3Pp3/8/8/4K3 b - d3 0 1");
  // Without the white pawns among the targets nothing is left, not even the
  // en passant capture of the checker.
  MoveEntry* end = GenerateEvasionsBlack(list, pieceSets[WHITE_PIECES] & ~pieceSets[WHITE_PAWN]);
  EXPECT_EQ(end, list);
  EXPECT_EQ(*end, 0u);
  // With the enemy pieces only: the king takes the pawn, and en passant.
  end = GenerateEvasionsBlack(list, pieceSets[WHITE_PIECES]);
  EXPECT_EQ(Hex(Collect(list, end)),
            Hex({E(0xab000000, "e5d4"), E(0xb0100000, "e4d3", MOVE_EN_PASSANT)}));
}

TEST(EvasionGeneration, PawnPushesInterpose) {
  MoveEntry list[MOVE_LIST_SIZE];
  // Bishop a5 checks e1 over b4, c3, d2: c2-c3 and b2-b4 block; the king
  // may not step to d2, which lies on the checking line.
  SetFen("4k3/8/8/b7/8/8/1PP5/4K3 w - - 0 1");
  EXPECT_EQ(Hex(Collect(list, GenerateEvasions(list, ~Bitboard(0)))),
            Hex({E(0x07000000, "e1d1"), E(0x07000000, "e1f1"), E(0x07000000, "e1e2"), E(0x07000000, "e1f2"),
                 E(0x06008000, "c2c3"), E(0x06008000, "b2b4")}));
}

TEST(QuietGeneration, ExactLists) {
  MoveEntry list[MOVE_LIST_SIZE];
  struct Case {
    const char* fen;
    std::vector<uint32_t> expected;
  } cases[] = {
      // Double push before its single push; the double push checks d5.
      {"8/8/8/3k4/8/8/4P3/4K3 w - - 0 1",
       {E(H | 0x8000, "e2e4"), E(H, "e2e3"), E(H, "e1d1"), E(H, "e1f1"), E(H, "e1d2"), E(H, "e1f2")}},
      // The knight promotion on b1 would check d2: only rook and bishop.
      {"4k3/8/8/8/8/8/1p1K4/8 b - - 0 1",
       {E(H, "e8d7"), E(H, "e8e7"), E(H, "e8f7"), E(H, "e8d8"), E(H, "e8f8"), E(H, "b2b1r"), E(H, "b2b1b")}},
      // Far from the king all three under-promotions, knight first; the
      // capture promotions need a white piece on the square.
      {"4k3/8/8/8/8/8/1p5K/R7 b - - 0 1",
       {E(H, "e8d7"), E(H, "e8e7"), E(H, "e8f7"), E(H, "e8d8"), E(H, "e8f8"), E(H, "b2b1n"), E(H, "b2b1r"),
        E(H, "b2b1b"), E(H, "b2a1n"), E(H, "b2a1r"), E(H, "b2a1b")}},
  };
  for (const Case& c : cases) {
    SetFen(c.fen);
    EXPECT_EQ(Hex(Collect(list, GenerateQuietMoves(list))), Hex(c.expected)) << c.fen;
  }
}

TEST(QuietGeneration, CastlingAndCheckMarks) {
  MoveEntry list[MOVE_LIST_SIZE];
  auto find = [&](MoveEntry* end, uint32_t move) -> uint32_t {
    for (MoveEntry* p = list; p < end; p++)
      if ((*p & MOVE_MASK) == move) return *p;
    return 0;
  };
  // h8 and b8 attacked by the bishop: both black castlings stand.
  SetFen("r3k2r/8/8/4B3/8/8/8/4K3 b kq - 0 1");
  MoveEntry* end = GenerateQuietMoves(list);
  EXPECT_EQ(find(end, 0x1f3e), H | 0x1f3e);
  EXPECT_EQ(find(end, 0x1f3a), H | 0x1f3a);
  // Castling needs the rook at home even with the right.
  SetFen("4k2r/8/8/8/8/8/8/4K3 b kq - 0 1");
  end = GenerateQuietMoves(list);
  EXPECT_EQ(find(end, 0x1f3e), H | 0x1f3e);
  EXPECT_EQ(find(end, 0x1f3a), 0u);
  // g1 and c1 attacked by the knight: no castling either way.
  SetFen("4k3/8/8/8/8/8/4n3/R3K2R w KQ - 0 1");
  end = GenerateQuietMoves(list);
  EXPECT_EQ(find(end, 0x1106), 0u);
  EXPECT_EQ(find(end, 0x1102), 0u);
  SetFen("4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1");
  end = GenerateQuietMoves(list);
  EXPECT_EQ(find(end, 0x1106), H | 0x1106);
  EXPECT_EQ(find(end, 0x1102), H | 0x1102);

  // Check marks of pieces; a bishop's history row follows its square colour.
  SetFen("4k3/8/8/8/8/8/8/1N2KB1R w - - 0 1");
  HistoryTable[WHITE_BISHOP_LIGHT][Sq("g2")] = 1000;
  HistoryTable[WHITE_BISHOP_DARK][Sq("g2")] = 3000;
  end = GenerateQuietMoves(list);
  EXPECT_EQ(find(end, E(0, "b1c3")), E(H, "b1c3"));
  EXPECT_EQ(find(end, E(0, "h1h8")), E(H | 0x8000, "h1h8"));
  EXPECT_EQ(find(end, E(0, "h1h2")), E(H, "h1h2"));
  EXPECT_EQ(find(end, E(0, "f1g2")), E(1000u << 16, "f1g2"));  // f1 is a light square
  EXPECT_EQ(find(end, E(0, "f1b5")), E(H | 0x8000, "f1b5"));
  ResetHistory();
  SetFen("4k3/8/8/8/4N3/8/8/4K3 w - - 0 1");
  end = GenerateQuietMoves(list);
  EXPECT_EQ(find(end, E(0, "e4d6")), E(H | 0x8000, "e4d6"));
  EXPECT_EQ(find(end, E(0, "e4c5")), E(H, "e4c5"));
}

TEST(QuietChecks, DiscoveredAndDirect) {
  MoveEntry list[MOVE_LIST_SIZE];
  // The knight on e4 screens the rook e1 from the king e8: every knight move
  // uncovers check, and d6/f6 appear a second time as direct checks.
  SetFen("4k3/8/8/2p5/4N3/8/8/4R1K1 w - - 0 1");
  std::vector<uint32_t> all = {E(0, "e4d2"), E(0, "e4f2"), E(0, "e4c3"), E(0, "e4g3"), E(0, "e4c5"),
                               E(0, "e4g5"), E(0, "e4d6"), E(0, "e4f6"), E(0, "e4d6"), E(0, "e4f6")};
  EXPECT_EQ(Hex(Collect(list, GenerateQuietChecksWhite(list, 0))), Hex(all));
  std::vector<uint32_t> noCaptures = all;
  noCaptures.erase(noCaptures.begin() + 4);
  EXPECT_EQ(Hex(Collect(list, GenerateQuietChecksWhite(list, pieceSets[BLACK_PIECES]))), Hex(noCaptures));

  // A pawn screening on the king's file gives no push, only its captures
  // (toward the h-file first); on a diagonal it pushes, twice from its start.
  SetFen("3k4/8/8/8/8/2p1p3/3P4/3R3K w - - 0 1");
  EXPECT_EQ(Hex(Collect(list, GenerateQuietChecksWhite(list, 0))), Hex({E(0, "d2e3"), E(0, "d2c3")}));
  SetFen("8/8/7k/8/8/8/3P4/2B1K3 w - - 0 1");
  EXPECT_EQ(Hex(Collect(list, GenerateQuietChecksWhite(list, 0))), Hex({E(0, "d2d3"), E(0, "d2d4")}));
}

TEST(QuietChecks, GuardFiltersAndExchangeTest) {
  MoveEntry list[MOVE_LIST_SIZE];
  struct Case {
    const char* fen;
    std::vector<uint32_t> expected;
  } cases[] = {
      // e6 is guarded by the free pawn d7; f7 loses the queen to the king.
      {"4k3/3p4/8/8/8/8/Q6K/8 w - - 0 1", {E(0, "a2e2"), E(0, "a2a8"), E(0, "a2g8")}},
      // Pinned by the bishop a4, the pawn guards nothing: e6 passes the
      // exchange test.
      {"4k3/3p4/8/8/B7/8/Q6K/8 w - - 0 1", {E(0, "a2e2"), E(0, "a2e6"), E(0, "a2g8")}},
      // Pawn pushes next to the king, supported by the rook behind them;
      // the rook's own check comes first.
      {"8/8/4k3/8/5P2/8/8/5R1K w - - 0 1", {E(0, "f1e1"), E(0, "f4f5")}},
      {"8/8/8/4k3/8/8/5P2/5R1K w - - 0 1", {E(0, "f1e1"), E(0, "f2f4")}},
      // Unsupported, the push would only lose the pawn.
      {"8/8/8/4k3/8/8/5P2/7K w - - 0 1", {}},
  };
  for (const Case& c : cases) {
    SetFen(c.fen);
    EXPECT_EQ(Hex(Collect(list, GenerateQuietChecksWhite(list, 0))), Hex(c.expected)) << c.fen;
  }
}

TEST(GainMoves, ThresholdAndOrder) {
  MoveEntry list[MOVE_LIST_SIZE];
  SetFen("8/8/8/3k4/8/8/4P3/4K3 w - - 0 1");
  ClearPositionalGains();
  GainTable[GainIndex(WHITE_PAWN, E(0, "e2e4"))] = 30;
  GainTable[GainIndex(WHITE_KING, E(0, "e1d1"))] = 30;
  GainTable[GainIndex(WHITE_KING, E(0, "e1f2"))] = 10;
  GainTable[GainIndex(WHITE_PAWN, E(0, "e2e3"))] = 9;
  GainTable[GainIndex(WHITE_KING, E(0, "e1d2"))] = -5;
  // Equal gains: the higher from-square first.
  EXPECT_EQ(Hex(Collect(list, GenerateGainMovesWhite(list, 10))),
            Hex({E(30u << 16, "e2e4"), E(30u << 16, "e1d1"), E(10u << 16, "e1f2")}));
  EXPECT_EQ(Hex(Collect(list, GenerateGainMovesWhite(list, 31))), Hex({}));
  ClearPositionalGains();
}

namespace {

// Every list of the side to move, each entry's squares mirrored when
// `mirror` is set, sorted: a position and its colour mirror must give the
// same lists entry for entry (scores and marks included), history uniform.
std::vector<std::vector<uint32_t>> AllLists(bool mirror) {
  MoveEntry list[MOVE_LIST_SIZE];
  std::vector<std::vector<uint32_t>> lists;
  const Bitboard enemies = pieceSets[sideToMove ? BLACK_PIECES : WHITE_PIECES];
  const bool inCheck = (sideToMove ? currentPly->whiteKingCheckers : currentPly->blackKingCheckers) != 0;
  auto add = [&](MoveEntry* end) {
    std::vector<uint32_t> v;
    for (MoveEntry* p = list; p < end; p++) {
      uint32_t e = *p;
      if (mirror) e = (e & ~0xfffu) | (uint32_t(MoveFrom(e) ^ 56) << 6) | uint32_t(MoveTo(e) ^ 56);
      v.push_back(e);
    }
    std::sort(v.begin(), v.end());
    lists.push_back(v);
  };
  if (inCheck) {
    add(GenerateEvasions(list, ~Bitboard(0)));
    add(GenerateEvasions(list, enemies));
  } else {
    add(GenerateCaptures(list, ~Bitboard(0)));
    add(GenerateQuietMoves(list));
    add(sideToMove ? GenerateQuietChecksWhite(list, 0) : GenerateQuietChecksBlack(list, 0));
    add(sideToMove ? GenerateQuietChecksWhite(list, enemies) : GenerateQuietChecksBlack(list, enemies));
    add(sideToMove ? GenerateGainMovesWhite(list, 0) : GenerateGainMovesBlack(list, 0));
  }
  return lists;
}

}  // namespace

TEST(MoveGenerationTwins, MirroredPositionGivesMirroredLists) {
  const char* fens[] = {
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
      "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
      "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
      "4k3/8/8/1PpP4/8/8/8/4K3 w - c6 0 1",
      "8/8/8/4k3/2pPp3/8/8/4K3 b - d3 0 1",
      "3Q4/8/8/8/K6r/2P5/3NBR2/7k w - - 0 1",
      "4k3/8/8/2p5/4N3/8/8/4R1K1 w - - 0 1",
      "4k3/3p4/8/8/B7/8/Q6K/8 w - - 0 1",
      "8/8/8/4k3/8/8/5P2/5R1K w - - 0 1",
      "r1b1k2r/1P4P1/8/8/8/8/1p4p1/R1B1K2R w KQkq - 0 1",
  };
  EnsureEngineInitialised();
  ResetHistory();
  ClearPositionalGains();
  for (const char* fen : fens) {
    SetFen(fen);
    auto original = AllLists(false);
    std::string mirrored = MirrorFen(fen);
    SetFen(mirrored.c_str());
    auto mirroredLists = AllLists(true);
    ASSERT_EQ(original.size(), mirroredLists.size()) << fen;
    for (size_t i = 0; i < original.size(); i++)
      EXPECT_EQ(Hex(original[i]), Hex(mirroredLists[i])) << fen << " list " << i;
  }
}
