// Perft against the published counts, for each position and its colour
// mirror, and the partition of the generated lists at every node of small
// trees: captures and quiet moves complement each other, evasions are
// exactly the legal replies, the marks mean what they say.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "../tools/perft_walk.h"
#include "board/fen.h"
#include "fen_text.h"
#include "perft_positions.h"
#include "test_support.h"

namespace {

void SetFen(const std::string& fen) {
  EnsureEngineInitialised();
  ParseFen(fen.c_str());
  ComputeAttackMaps();
}

struct PerftCase {
  const char* fen;
  int depth;
  uint64_t nodes;
};

// Published reference counts.
const PerftCase PERFT_CASES[] = {
    {PERFT_POSITIONS[0], 5, 4865609},
    {PERFT_POSITIONS[1], 4, 4085603},
    {PERFT_POSITIONS[2], 5, 674624},
    {PERFT_POSITIONS[3], 4, 422333},
    {PERFT_POSITIONS[4], 4, 2103487},
    {PERFT_POSITIONS[5], 4, 3894594},
};

// Shallow counts of the same positions, so a fault shows at the depth it
// first appears.
const PerftCase SHALLOW_CASES[] = {
    {PERFT_POSITIONS[0], 1, 20},
    {PERFT_POSITIONS[0], 3, 8902},
    {PERFT_POSITIONS[1], 1, 48},
    {PERFT_POSITIONS[1], 2, 2039},
    {PERFT_POSITIONS[1], 3, 97862},
    {PERFT_POSITIONS[2], 3, 2812},
    {PERFT_POSITIONS[3], 1, 6},
    {PERFT_POSITIONS[3], 3, 9467},
    {PERFT_POSITIONS[4], 2, 1486},
    {PERFT_POSITIONS[4], 3, 62379},
    {PERFT_POSITIONS[5], 3, 89890},
};

}  // namespace

TEST(Perft, ShallowCounts) {
  for (const PerftCase& c : SHALLOW_CASES) {
    SetFen(c.fen);
    EXPECT_EQ(Perft(c.depth), c.nodes) << c.fen << " depth " << c.depth;
  }
}

TEST(Perft, PublishedCounts) {
  for (const PerftCase& c : PERFT_CASES) {
    SetFen(c.fen);
    EXPECT_EQ(Perft(c.depth), c.nodes) << c.fen << " depth " << c.depth;
  }
}

TEST(Perft, MirroredPositionsGiveTheSameCounts) {
  // The published mirror of position 4, then every position mirrored here.
  SetFen("r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1");
  EXPECT_EQ(Perft(4), 422333u);
  for (const PerftCase& c : PERFT_CASES) {
    std::string mirrored = MirrorFen(c.fen);
    SetFen(mirrored);
    EXPECT_EQ(Perft(c.depth), c.nodes) << mirrored << " depth " << c.depth;
  }
}

TEST(Perft, FullEvaluationGivesTheSameCounts) {
  // The evaluation leaves the same attack sets and checkers as the attack
  // maps alone, on every path (full, cached, lazy never with a full window).
  for (const PerftCase& c : SHALLOW_CASES) {
    SetFen(c.fen);
    EXPECT_EQ(Perft<true>(c.depth), c.nodes) << c.fen << " depth " << c.depth;
    SetFen(MirrorFen(c.fen));
    EXPECT_EQ(Perft<true>(c.depth), c.nodes) << MirrorFen(c.fen) << " depth " << c.depth;
  }
}

namespace {

uint32_t MoveOf(MoveEntry e) { return e & MOVE_MASK; }

// Checks at one node, then recurses over the legal moves.
template <Color Us> void CheckNode(int depth, const std::string& where) {
  typedef GenSide<Us> S;
  const bool inCheck = S::OwnCheckers(currentPly) != 0;
  MoveEntry captures[MOVE_LIST_SIZE], quiet[MOVE_LIST_SIZE], evasions[MOVE_LIST_SIZE], checks[MOVE_LIST_SIZE];
  MoveEntry* capturesEnd = GenerateCaptures<Us>(captures, pieceSets[S::ENEMY_SET]);
  MoveEntry* quietEnd = GenerateQuietMoves<Us>(quiet);

  std::set<uint32_t> captureSet, quietSet;
  for (MoveEntry* p = captures; p < capturesEnd; p++) captureSet.insert(MoveOf(*p));
  for (MoveEntry* p = quiet; p < quietEnd; p++) {
    ASSERT_TRUE(quietSet.insert(MoveOf(*p)).second) << where << " duplicate quiet move";
    ASSERT_EQ(captureSet.count(MoveOf(*p)), 0u) << where << " move in both lists " << MoveOf(*p);
  }
  ASSERT_EQ(captureSet.size(), size_t(capturesEnd - captures)) << where << " duplicate capture";

  // Legal moves of the complete pseudo-legal set, and the mark of each quiet move.
  std::set<uint32_t> legal, givesCheck;
  auto probe = [&](MoveEntry entry, bool quietList) {
    Move move = Move(MoveOf(entry));
    MakeMove<Us>(move);
    ComputeAttackMaps();
    bool ok = GenSide<Us>::OwnCheckers(currentPly) == 0;
    Bitboard enemyCheckers = Us == White ? currentPly->blackKingCheckers : currentPly->whiteKingCheckers;
    UndoMove<Us>(move);
    if (ok) legal.insert(move);
    if (ok && enemyCheckers) givesCheck.insert(move);
    if (quietList && !inCheck) {
      int kind = MoveKind(move);
      bool direct = (enemyCheckers & SquareBit(MoveTo(move))) != 0 && kind == MOVE_ORDINARY &&
                    (board[MoveFrom(move)] & 7) != KING;
      EXPECT_EQ((entry & ENTRY_MARK) != 0, direct) << where << " check mark of " << move;
    }
  };
  for (MoveEntry* p = captures; p < capturesEnd; p++) probe(*p, false);
  for (MoveEntry* p = quiet; p < quietEnd; p++)
    if (!(inCheck && MoveKind(*p) == MOVE_CASTLING)) probe(*p, true);

  if (inCheck) {
    MoveEntry* evasionsEnd = GenerateEvasions<Us>(evasions, ~Bitboard(0));
    std::set<uint32_t> legalEvasions;
    for (MoveEntry* p = evasions; p < evasionsEnd; p++) {
      Move move = Move(MoveOf(*p));
      bool king = (board[MoveFrom(move)] & 7) == KING;
      bool capture = board[MoveTo(move)] != 0 || MoveKind(move) == MOVE_EN_PASSANT;
      bool underPromotion = IsPromotion(move) && MoveKind(move) != MOVE_PROMOTE_QUEEN;
      EXPECT_EQ((*p & ENTRY_MARK) != 0, !king && !capture && !underPromotion) << where << " mark of " << move;
      MakeMove<Us>(move);
      ComputeAttackMaps();
      bool ok = GenSide<Us>::OwnCheckers(currentPly) == 0;
      UndoMove<Us>(move);
      if (king) {
        EXPECT_TRUE(ok) << where << " illegal king step " << move;
      }
      if (ok) legalEvasions.insert(move);
    }
    EXPECT_EQ(legalEvasions, legal) << where << " evasions differ from the legal moves";
    // With the enemy pieces as targets: captures of the checker and king captures only.
    evasionsEnd = GenerateEvasions<Us>(evasions, pieceSets[S::ENEMY_SET]);
    for (MoveEntry* p = evasions; p < evasionsEnd; p++) {
      Move move = Move(MoveOf(*p));
      bool king = (board[MoveFrom(move)] & 7) == KING;
      bool takesChecker = MoveTo(move) == LowestBit(S::OwnCheckers(currentPly)) ||
                          MoveKind(move) == MOVE_EN_PASSANT;
      EXPECT_TRUE(board[MoveTo(move)] != 0 || MoveKind(move) == MOVE_EN_PASSANT) << where << " " << move;
      EXPECT_TRUE(king || takesChecker) << where << " " << move;
    }
  } else {
    // Every legal quiet check gives check; none ends on an excluded piece.
    for (Bitboard exclude : {Bitboard(0), pieceSets[S::ENEMY_SET]}) {
      MoveEntry* checksEnd = GenerateQuietChecks<Us>(checks, exclude);
      for (MoveEntry* p = checks; p < checksEnd; p++) {
        Move move = Move(MoveOf(*p));
        EXPECT_EQ(*p, uint32_t(move)) << where;
        EXPECT_FALSE(exclude & SquareBit(MoveTo(move))) << where << " excluded " << move;
        if (legal.count(move)) {
          EXPECT_TRUE(givesCheck.count(move)) << where << " no check by " << move;
        }
      }
    }
  }

  if (depth <= 1) return;
  for (uint32_t m : legal) {
    Move move = Move(m);
    MakeMove<Us>(move);
    ComputeAttackMaps();
    CheckNode<ColorTraits<Us>::Them>(depth - 1, where);
    UndoMove<Us>(move);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

}  // namespace

TEST(MoveLists, PartitionAndMarksOnPerftTrees) {
  for (const char* fen : PERFT_POSITIONS) {
    for (const std::string& f : {std::string(fen), MirrorFen(fen)}) {
      SetFen(f);
      if (sideToMove) CheckNode<White>(3, f);
      else CheckNode<Black>(3, f);
      if (HasFatalFailure()) return;
    }
  }
}
