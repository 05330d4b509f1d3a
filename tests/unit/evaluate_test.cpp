// The evaluation frame: colour-mirror symmetry over a corpus of play-outs,
// the cache, the lazy exit and its margin, the attack fields every path
// leaves, the reversible-move damping and the drawn lone-minor endings.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "board/capture_gen.h"
#include "board/fen.h"
#include "board/make_move.h"
#include "board/position.h"
#include "board/quiet_gen.h"
#include "eval/attacks.h"
#include "eval/evaluate.h"
#include "eval/gain.h"
#include "eval/material.h"
#include "eval/pst.h"
#include "fen_text.h"
#include "perft_positions.h"
#include "test_support.h"

namespace {

constexpr int32_t FULL = EVAL_FULL_WINDOW;

// Sets the FEN up with a clean cache, so that no earlier position (or the
// same one at another half-move count) answers from it.
void Load(const std::string& fen) {
  EnsureEngineInitialised();
  ClearEvalCache();
  ParseFen(fen.c_str());
  ASSERT_TRUE(positionReady) << fen;
}

bool InCheck() {
  return (sideToMove ? currentPly->whiteKingCheckers : currentPly->blackKingCheckers) != 0;
}

// Pseudo-legal moves of the side to move (evasions when in check).
std::vector<Move> Moves() {
  MoveEntry list[512];
  std::vector<Move> moves;
  MoveEntry* end;
  if (InCheck()) {
    end = GenerateEvasions(list, ~Bitboard(0));
  } else {
    end = GenerateCaptures(list, ~Bitboard(0));
    end = GenerateQuietMoves(end);
  }
  for (MoveEntry* e = list; e < end && *e; e++) moves.push_back(Move(EntryMove(*e)));
  return moves;
}

// Makes the move and evaluates it with the window; false (taken back) when
// it leaves the mover in check.
bool MakeLegal(Move move, int32_t low = -FULL, int32_t high = FULL) {
  const bool whiteMoved = sideToMove != 0;
  MakeMoveUncounted(move);
  Evaluate(low, high, move);
  Bitboard own = whiteMoved ? currentPly->whiteKingCheckers : currentPly->blackKingCheckers;
  if (own) {
    UndoMove(move);
    return false;
  }
  return true;
}

// Beside the perft positions: endings with their own rules, material
// outside the table, a damped score and an early queen sortie.
const char* const FIXED_FENS[] = {
    "1k6/P7/8/8/8/8/8/4K1N1 b - - 0 1",          // knight, rook pawn, king in front
    "2k5/P7/8/8/8/8/8/4K1N1 b - - 0 1",
    "6k1/8/7P/8/7P/8/8/4KB2 w - - 0 1",         // light bishop, h-pawns, h8 dark
    "7k/6p1/7p/7P/8/8/8/4KB2 w - - 0 1",
    "k7/8/8/8/8/8/8/1B2K1N1 w - - 0 1",          // bishop and knight against the king
    "7k/8/8/8/8/8/8/1B2K1N1 b - - 0 1",
    "8/8/8/4k3/8/8/3P4/4K3 w - - 0 1",            // a pawn ending
    "8/5pk1/6p1/8/8/1P6/P4K2/8 b - - 0 1",
    "4k3/8/8/8/8/8/8/QQ2K3 w - - 0 1",            // material outside the table
    "4k3/pppppppp/8/8/8/8/8/4K3 w - - 60 70",     // damped by the half-move count
    "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4",
};

// Play-outs from the start position and the fixed positions.
std::vector<std::string> Corpus() {
  std::vector<std::string> corpus;
  std::mt19937 rng(20240601);
  for (const char* fen : PERFT_POSITIONS) corpus.push_back(fen);
  for (const char* fen : FIXED_FENS) corpus.push_back(fen);
  for (int game = 0; game < 40; game++) {
    Load(game % 4 == 0 ? PERFT_POSITIONS[game % 6] : PERFT_POSITIONS[0]);
    for (int ply = 0; ply < 60; ply++) {
      std::vector<Move> moves = Moves();
      bool made = false;
      while (!moves.empty() && !made) {
        size_t i = rng() % moves.size();
        made = MakeLegal(moves[i]);
        moves.erase(moves.begin() + long(i));
      }
      if (!made || currentPly - plyStack > 200) break;
      corpus.push_back(FenOfPosition());
    }
  }
  return corpus;
}

TEST(EvaluateSymmetry, MirrorGivesTheSameScoreForTheSideToMove) {
  // Deliberately asymmetric: a score of exactly 0 after the blend takes
  // black's branch of the bishop-and-knight drive; no corpus position of a
  // bishop-and-knight mate blends to exactly 0, so nothing is excluded here.
  std::vector<std::string> corpus = Corpus();
  ASSERT_GE(corpus.size(), 1000u);
  for (const std::string& fen : corpus) {
    Load(fen);
    const int32_t score = currentPly->staticEval;
    const int32_t positional = currentPly->positionalEval;
    const std::string mirror = FenOfPosition(true);
    Load(mirror);
    EXPECT_EQ(currentPly->staticEval, score) << fen << "  vs  " << mirror;
    EXPECT_EQ(currentPly->positionalEval, -positional) << fen << "  vs  " << mirror;
  }
}

TEST(EvaluateFrame, StartPositionAndCache) {
  Load(PERFT_POSITIONS[0]);
  // Colour-symmetric with no term for the side to move: 0 from either view.
  EXPECT_EQ(currentPly->staticEval, 0);
  EXPECT_EQ(currentPly->positionalEval, 0);
  EXPECT_EQ(currentPly->lazyCount, 0);
  EXPECT_EQ(currentPly->materialFlags & (MATERIAL_WHITE_PIECES | MATERIAL_BLACK_PIECES),
            MATERIAL_WHITE_PIECES | MATERIAL_BLACK_PIECES);
  const uint64_t key = currentPly->key;
  EXPECT_EQ(evalCache[key & 0x7fff], (key & 0xffffffffffff0000ULL) | uint16_t(currentPly->staticEval));

  // A planted word with the key's upper 48 bits answers, another position or not.
  evalCache[key & 0x7fff] = (key & 0xffffffffffff0000ULL) | uint16_t(int16_t(-1234));
  currentPly->lazyCount = 7;
  Evaluate(-FULL, FULL, 0);
  EXPECT_EQ(currentPly->staticEval, -1234);
  EXPECT_EQ(currentPly->positionalEval, -1234);  // material 0, white to move
  EXPECT_EQ(currentPly->lazyCount, 0);
  // Bit 15 of the key is in neither the slot nor the lock.
  evalCache[key & 0x7fff] = ((key ^ 0x8000) & 0xffffffffffff0000ULL) | 77;
  Evaluate(-FULL, FULL, 0);
  EXPECT_EQ(currentPly->staticEval, 77);
  evalCache[key & 0x7fff] = ((key ^ 0x10000) & 0xffffffffffff0000ULL) | 77;
  Evaluate(-FULL, FULL, 0);
  EXPECT_EQ(currentPly->staticEval, 0);

  ClearEvalCache();
  for (int i = 0; i < EVAL_CACHE_SIZE; i++) ASSERT_EQ(evalCache[i], 0u);
}

TEST(EvaluateFrame, OutOfTableMaterialFallsBack) {
  Load("4k3/8/8/8/8/8/8/QQ2K3 w - - 0 1");
  EXPECT_EQ(currentPly->materialFlags, MATERIAL_WHITE_PIECES);
  EXPECT_GT(currentPly->staticEval, 1500);
  // Nine pawns: set-up refuses the position, but the evaluation must not
  // read the table with the overflowing index either.
  EnsureEngineInitialised();
  ParseFen("4k3/8/8/8/8/P7/PPPPPPPP/4K3 w - - 0 1");
  currentPly->materialFlags = 0xff;
  Evaluate(-FULL, FULL, 0);
  EXPECT_EQ(currentPly->materialFlags, 0);
  EXPECT_GT(currentPly->staticEval, 0);
}

// The six fields the legality protocol and the generators read.
struct AttackFields {
  Bitboard wA, bA, wC, bC, wX, bX;
  bool operator==(const AttackFields& o) const {
    return wA == o.wA && bA == o.bA && wC == o.wC && bC == o.bC && wX == o.wX && bX == o.bX;
  }
};

AttackFields ReadFields() {
  const PlyState* p = currentPly;
  // Blockers are compared on occupied squares: the full evaluation also
  // notes the empty squares between a checking slider and the king.
  return {p->whiteAttacks, p->blackAttacks, p->whiteKingCheckers, p->blackKingCheckers,
          p->whiteXrayBlockers & occupied, p->blackXrayBlockers & occupied};
}

void Scribble() {
  PlyState* p = currentPly;
  p->whiteAttacks = p->blackAttacks = p->whiteKingCheckers = p->blackKingCheckers = 0x5a5a5a5a5a5a5a5aULL;
  p->whiteXrayBlockers = p->blackXrayBlockers = 0x5a5a5a5a5a5a5a5aULL;
}

TEST(EvaluateFrame, LazyAndFullPathsLeaveTheSameAttackFields) {
  std::vector<std::string> corpus = Corpus();
  int lazyExits = 0;
  for (size_t n = 0; n < corpus.size(); n += 7) {
    Load(corpus[n]);
    for (Move move : Moves()) {
      // Reference: the attack maps alone.
      MakeMoveUncounted(move);
      ComputeAttackMaps();
      const AttackFields expected = ReadFields();

      // Lazy: a window no estimate can reach.
      ClearEvalCache();
      Scribble();
      Evaluate(30000, 30001, move);
      const bool lazy = currentPly->lazyCount == (currentPly - 1)->lazyCount + 1;
      if (lazy) lazyExits++;
      EXPECT_TRUE(ReadFields() == expected) << corpus[n] << " lazy, move " << move;

      // Full window, then the cache hit.
      ClearEvalCache();
      Scribble();
      Evaluate(-FULL, FULL, move);
      EXPECT_EQ(currentPly->lazyCount, 0);
      EXPECT_TRUE(ReadFields() == expected) << corpus[n] << " full, move " << move;
      const int32_t full = currentPly->staticEval;
      Scribble();
      Evaluate(30000, 30001, move);
      EXPECT_TRUE(ReadFields() == expected) << corpus[n] << " cached, move " << move;
      if (GamePhaseOf(currentPly->materialSignature) != 0) {
        EXPECT_EQ(currentPly->staticEval, full);
      }
      UndoMove(move);
    }
  }
  EXPECT_GT(lazyExits, 1000);
}

// Evaluates the child of the move with a window placed at `offset` above
// the child's lazy estimate e (from the mover's view), the parent's chain
// count set to parentLazy. Returns the child's lazyCount.
int LazyCountWithWindowAbove(const char* fen, Move move, int parentLazy, int offset) {
  Load(fen);
  currentPly->lazyCount = uint8_t(parentLazy);
  MakeMoveUncounted(move);
  // A window far above gives the estimate itself: staticEval = -e.
  Evaluate(30000, 30001, move);
  const int e = -currentPly->staticEval;
  EXPECT_EQ(currentPly->lazyCount, parentLazy + 1);
  ClearEvalCache();
  Evaluate(e + offset, e + offset + 500, move);
  int count = currentPly->lazyCount;
  // And the mirror: the window below the estimate.
  ClearEvalCache();
  Evaluate(e - offset - 500, e - offset, move);
  EXPECT_EQ(currentPly->lazyCount, count) << "window below";
  UndoMove(move);
  return count;
}

TEST(EvaluateFrame, LazyExitNeedsTheEstimateStrictlyOutsideTheWidenedWindow) {
  const char* fen = "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4";
  const Move move = MakeMoveValue(SQ_B1, SQ_C3);
  EXPECT_EQ(LazyCountWithWindowAbove(fen, move, 0, 0), 0);   // e on the bound: full
  EXPECT_EQ(LazyCountWithWindowAbove(fen, move, 0, 1), 1);
  EXPECT_EQ(LazyCountWithWindowAbove(fen, move, 3, 48), 0);  // margin 16 x 3
  EXPECT_EQ(LazyCountWithWindowAbove(fen, move, 3, 49), 4);
  // The full window never exits lazily, whatever the chain.
  Load(fen);
  currentPly->lazyCount = 255;
  MakeMoveUncounted(move);
  Evaluate(-FULL, FULL, move);
  EXPECT_EQ(currentPly->lazyCount, 0);
  UndoMove(move);
}

int Blend(uint32_t packed, int phase) {
  int eg = int16_t(uint16_t(packed & 0xffff));
  int op = int16_t(uint16_t(packed >> 16)) + (eg < 0 ? 1 : 0);
  return (op * phase + eg * (32 - phase)) / 32;
}

TEST(EvaluateFrame, LazyEstimateFollowsTheMovedPiecesSquares) {
  // A promotion is valued by the promoted piece at both squares, en passant
  // has no capture term, castling counts the king alone, a capture takes
  // the victim's square value off.
  const struct {
    const char* fen;
    Move move;
    int piece, victim;
  } cases[] = {
      {"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", MakeMoveValue(SQ_B7, SQ_B8, MOVE_PROMOTE_QUEEN), WHITE_QUEEN, 0},
      {"4k3/8/8/3pP3/8/8/8/4K2R w - d6 0 1", MakeMoveValue(SQ_E5, SQ_D6, MOVE_EN_PASSANT), WHITE_PAWN, 0},
      {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", MakeMoveValue(SQ_E1, SQ_G1, MOVE_CASTLING), WHITE_KING, 0},
      {"4k3/8/8/3n4/8/8/8/3RK3 w - - 0 1", MakeMoveValue(SQ_D1, SQ_D5), WHITE_ROOK, BLACK_KNIGHT},
      {"3rk3/8/8/3N4/8/8/8/4K3 b - - 0 1", MakeMoveValue(SQ_D8, SQ_D5), BLACK_ROOK, WHITE_KNIGHT},
  };
  for (const auto& c : cases) {
    Load(c.fen);
    const int parentPositional = currentPly->positionalEval;
    MakeMoveUncounted(c.move);
    const int to = MoveTo(c.move), from = MoveFrom(c.move);
    uint32_t delta = uint32_t(PieceSquareTable[c.piece][to]) - uint32_t(PieceSquareTable[c.piece][from]);
    if (c.victim) delta -= uint32_t(PieceSquareTable[c.victim][to]);
    const int phase = GamePhaseOf(currentPly->materialSignature);
    ASSERT_NE(phase, 0) << c.fen;  // pawn endings never exit lazily
    Evaluate(30000, 30001, c.move);
    ASSERT_EQ(currentPly->lazyCount, 1) << c.fen;
    EXPECT_EQ(currentPly->positionalEval, parentPositional + Blend(delta, phase)) << c.fen;
    UndoMove(c.move);
  }
}

TEST(EvaluateFrame, ReversibleCountDampsTheScore) {
  const char* base = "r3k3/pppp4/8/8/8/8/PPPPPPPP/R3K3 w - - ";
  Load(std::string(base) + "50 60");
  const int s = currentPly->staticEval;
  ASSERT_GT(s, 100);
  const struct {
    int n, expected;
  } cases[] = {{0, s}, {50, s}, {51, (63 * s) / 64}, {100, (14 * s) / 64}, {113, s / 64}, {114, 0}, {200, 0}};
  for (const auto& c : cases) {
    Load(std::string(base) + std::to_string(c.n) + " 60");
    EXPECT_EQ(currentPly->staticEval, c.expected) << "n = " << c.n;
  }
}

TEST(EvaluateFrame, DrawnLoneMinorEndings) {
  const struct {
    const char* fen;
    bool drawn;
  } cases[] = {
      {"1k6/P7/8/8/8/8/8/4K1N1 b - - 0 1", true},   // king near a8
      {"2k5/P7/8/8/8/8/8/4K1N1 b - - 0 1", false},
      {"6k1/8/7P/8/7P/8/8/4KB2 w - - 0 1", true},   // light bishop, h8 dark
      {"7k/6p1/7p/7P/8/8/8/4KB2 w - - 0 1", false}, // pawn h5 against g7, h6
      {"k7/8/8/8/8/8/8/4KN2 w - - 0 1", true},      // no pawns
      {"1k6/8/8/8/8/8/8/4KN2 w - - 0 1", true},
      // Mirrors for black.
      {"4k1n1/8/8/8/8/8/p7/1K6 w - - 0 1", true},
      {"4k1n1/8/8/8/8/8/p7/2K5 w - - 0 1", false},
      {"4kb2/8/8/7p/8/7p/8/6K1 b - - 0 1", true},
  };
  for (const auto& c : cases) {
    Load(c.fen);
    if (c.drawn)
      EXPECT_EQ(currentPly->staticEval, 0) << c.fen;
    else
      EXPECT_NE(currentPly->staticEval, 0) << c.fen;
  }
}

}  // namespace

namespace {

TEST(EvaluateFrame, BishopKnightDriveTowardTheBishopsCorner) {
  // The defending king in a corner of the bishop's colour costs nothing, in
  // the other corner 10 x (2 x 7 + 0). Each pair differs only by the corner,
  // and every other term is the same in both corners.
  const struct {
    const char* nearCorner;
    const char* farCorner;
  } cases[] = {
      {"7k/8/8/8/8/8/8/1NB1K3 w - - 0 1", "k7/8/8/8/8/8/8/1NB1K3 w - - 0 1"},  // dark bishop: a1, h8
      {"k7/8/8/8/8/8/8/1N2KB2 w - - 0 1", "7k/8/8/8/8/8/8/1N2KB2 w - - 0 1"},  // light bishop: a8, h1
      {"8/8/8/8/8/8/1nb1k3/7K b - - 0 1", "8/8/8/8/8/8/1nb1k3/K7 b - - 0 1"},  // black, light bishop
      {"8/8/8/8/8/8/1n2kb2/K7 b - - 0 1", "8/8/8/8/8/8/1n2kb2/7K b - - 0 1"},  // black, dark bishop
  };
  for (const auto& c : cases) {
    Load(c.nearCorner);
    ASSERT_NE(currentPly->materialFlags & MATERIAL_BISHOP_KNIGHT_MATE, 0) << c.nearCorner;
    const int nearScore = currentPly->staticEval;
    Load(c.farCorner);
    EXPECT_EQ(nearScore - currentPly->staticEval, 140) << c.nearCorner;
  }
}

TEST(EvaluateFrame, GainUpdateOnlyAfterFullOrCachedChildOfFullParent) {
  const int16_t SENTINEL = -30000;
  const struct {
    const char* fen;
    Move move;
    int piece;
  } cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", MakeMoveValue(SQ_G1, SQ_F3), WHITE_KNIGHT},
      {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1", MakeMoveValue(SQ_G8, SQ_F6), BLACK_KNIGHT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fen);
    Load(c.fen);
    const bool whiteMoves = sideToMove != 0;
    const int index = GainIndex(c.piece, c.move);
    ClearPositionalGains();
    const int parentPositional = currentPly->positionalEval;
    MakeMoveUncounted(c.move);

    // Full evaluation: the entry rises to the mover's gain.
    GainTable[index] = SENTINEL;
    Evaluate(-FULL, FULL, c.move);
    const int gain = whiteMoves ? currentPly->positionalEval - parentPositional
                                : parentPositional - currentPly->positionalEval;
    EXPECT_EQ(GainTable[index], gain);
    // The cache hit updates too.
    GainTable[index] = SENTINEL;
    Evaluate(-FULL, FULL, c.move);
    EXPECT_EQ(GainTable[index], gain);
    // A lazy exit does not.
    GainTable[index] = SENTINEL;
    ClearEvalCache();
    Evaluate(30000, 30001, c.move);
    ASSERT_EQ(currentPly->lazyCount, 1);
    EXPECT_EQ(GainTable[index], SENTINEL);
    // Nor a lazily evaluated parent, nor a caller without a move.
    ClearEvalCache();
    (currentPly - 1)->lazyCount = 1;
    Evaluate(-FULL, FULL, c.move);
    EXPECT_EQ(GainTable[index], SENTINEL);
    (currentPly - 1)->lazyCount = 0;
    ClearEvalCache();
    Evaluate(-FULL, FULL, 0);
    EXPECT_EQ(GainTable[index], SENTINEL);
    UndoMove(c.move);
  }
  // The pawn-ending path makes no update.
  Load("8/8/8/4k3/8/8/3P4/4K3 w - - 0 1");
  const Move kingMove = MakeMoveValue(SQ_E1, SQ_F1);
  const int index = GainIndex(WHITE_KING, kingMove);
  GainTable[index] = SENTINEL;
  MakeMoveUncounted(kingMove);
  Evaluate(-FULL, FULL, kingMove);
  EXPECT_EQ(GainTable[index], SENTINEL);
  UndoMove(kingMove);
  ClearPositionalGains();
}

}  // namespace
