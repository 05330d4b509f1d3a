// Node searches: quiescence, principal-variation quiescence, low-depth, and
// the shared frame rules they use (the deeper kinds: deep_search_test.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "board/make_move.h"
#include "protocol/output.h"
#include "search/evasion_order.h"
#include "search/hash_probe.h"
#include "search/low_depth.h"
#include "search/node_frame.h"
#include "search/pv_quiescence.h"
#include "search/quiescence.h"
#include "search/transposition.h"
#include "fen_text.h"
#include "search_harness.h"

using search_test::PlayAndEvaluate;
using search_test::SetUpFen;
using search_test::SetUpSearch;
using search_test::Snapshot;

namespace {

int32_t Eval() { return currentPly->staticEval; }
bool WhiteToMove() { return sideToMove != 0; }
bool InCheck() { return (WhiteToMove() ? currentPly->whiteKingCheckers : currentPly->blackKingCheckers) != 0; }

int32_t Q(int32_t beta, int32_t depth = 0) {
  if (InCheck()) return WhiteToMove() ? QuiescenceInCheckWhite(beta, depth) : QuiescenceInCheckBlack(beta, depth);
  return WhiteToMove() ? QuiescenceWhite(beta, depth) : QuiescenceBlack(beta, depth);
}
int32_t PvQ(int32_t alpha, int32_t beta, int32_t depth = 1) {
  if (InCheck())
    return WhiteToMove() ? PvQuiescenceInCheckWhite(alpha, beta, depth) : PvQuiescenceInCheckBlack(alpha, beta, depth);
  return WhiteToMove() ? PvQuiescenceWhite(alpha, beta, depth) : PvQuiescenceBlack(alpha, beta, depth);
}
int32_t Low(int32_t beta, int32_t depth) {
  if (InCheck())
    return WhiteToMove() ? LowDepthSearchInCheckWhite(beta, depth) : LowDepthSearchInCheckBlack(beta, depth);
  return WhiteToMove() ? LowDepthSearchWhite(beta, depth) : LowDepthSearchBlack(beta, depth);
}

// The static value from the root side's view of the position reached by
// playing `moves` from fen, as the harness evaluates it.
int32_t ValueAfter(const std::string& fen, const std::string& moves) {
  SetUpSearch("fen " + fen + " moves " + moves);
  return -Eval();  // one move played: the other side is to move
}


const char* const CORPUS[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4",
    "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
    "rnbqkbnr/ppp2ppp/3p4/1B2p3/4P3/8/PPPP1PPP/RNBQK1NR b KQkq - 1 3",
    "8/P5k1/8/8/8/8/6p1/4K3 w - - 0 1",
    "3r3k/8/8/1b6/8/8/3N2PP/7K w - - 0 1",
    "r2q1rk1/pp2bppp/2n1bn2/2pp4/3P4/2NBPN2/PP1B1PPP/R2QK2R w KQ - 4 9",
    "4k3/8/8/8/8/8/4q3/4K3 w - - 0 1",
    "6k1/5ppp/8/8/8/8/5PPP/3r2K1 w - - 0 1",
};

}  // namespace

// ---- quiescence values against static truths --------------------------------------

TEST(QuiescenceTest, StandPatInQuietPosition) {
  SetUpSearch("startpos");
  const int32_t e = Eval();
  EXPECT_EQ(Q(e + 5), e + 5);   // stand pat reaches beta
  EXPECT_EQ(Q(e + 6), e + 5);   // nothing to capture: stand pat is the value
  EXPECT_EQ(PvQ(e - 50, e + 50), e + 5);
}

// The only winning capture leads to a position with static value V (mover's
// view); the node reaches beta exactly up to V - 5, the child's stand pat.
TEST(QuiescenceTest, WinningCaptureReachesTheValueOfItsOutcome) {
  struct Case {
    const char* fen;
    const char* line;
  } cases[] = {
      {"4k3/8/8/3q4/4P3/8/8/4K3 w - - 0 1", "e4d5"},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 2", "e5d6"},          // en passant
      {"4K3/8/8/8/3p4/4Q3/8/4k3 b - - 0 1", "d4e3"},          // the Black twin
      {"8/3P3k/8/8/8/8/8/K7 w - - 0 1", "d7d8q"},            // queen promotion
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fen);
    // The outcome's evaluation stays cached, as a search would find it.
    const int32_t v = ValueAfter(c.fen, c.line);
    SetUpFen(c.fen, false);
    ASSERT_LT(Eval() + 5, v - 5);
    EXPECT_GE(Q(v - 5), v - 5);
    SetUpFen(c.fen, false);
    EXPECT_LT(Q(v - 4), v - 4);
  }
}

TEST(QuiescenceTest, CaptureSequencesWinAndLosingCapturesAreNotTaken) {
  struct Case {
    const char* fen;
    int32_t margin;  // beta - static value
    bool reaches;
  } cases[] = {
      // Pawn takes knight, pawn retakes, queen takes: a knight up.
      {"4k3/8/4p3/3n4/2P5/8/8/3QK3 w - - 0 1", 200, true},
      // Rook takes an undefended rook.
      {"3r3k/8/8/8/8/8/8/3RK3 w - - 0 1", 350, true},
      // Queen takes a pawn guarded by a pawn: not searched, value stays.
      {"4k3/8/4p3/3p4/8/8/8/3QK3 w - - 0 1", 60, false},
      // Knight takes a pawn guarded by a pawn: not searched either.
      {"4k3/8/2p5/3p4/8/4N3/8/4K3 w - - 0 1", 60, false},
      // Knight takes an unguarded queen.
      {"2r1k3/8/8/3q4/8/4N3/8/4K3 w - - 0 1", 600, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fen);
    SetUpFen(c.fen);
    const int32_t beta = Eval() + c.margin;
    EXPECT_EQ(Q(beta) >= beta, c.reaches);
    SetUpFen(c.fen);
    const int32_t pv = PvQ(beta - 1, beta + 1);
    EXPECT_EQ(pv >= beta, c.reaches);
  }
}

// A capture that the exchange test rejects (the queen takes a guarded pawn;
// no quiet check or gain move exists) is made by the full-window form only
// at counter 1, and never by the zero-window form.
TEST(QuiescenceTest, LosingCapturesWaitForTheFirstPvPly) {
  const char* fen = "7k/6pp/4p3/3p4/8/8/8/3QK3 w - - 0 1";
  struct Case {
    int form;  // 0 zero-window, 1 full window
    int32_t counter;
    bool makesMove;
  } cases[] = {{1, 1, true}, {1, 0, false}, {1, -1, false}, {0, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.counter);
    SetUpFen(fen);
    const int32_t e = Eval();
    const int32_t v = c.form ? PvQ(e - 10, e + 10, c.counter) : Q(e + 10, c.counter);
    EXPECT_EQ(whiteNodes != 0, c.makesMove);
    EXPECT_EQ(v, e + 5);  // the capture loses the queen: stand pat stays
  }
}

// In check with the evaluation within reach, every evasion is looked at:
// the only one here is a king step to an empty square.
TEST(QuiescenceTest, InCheckSearchesQuietEvasions) {
  const char* fen = "7k/8/8/8/8/8/6P1/r6K w - - 0 1";
  SetUpFen(fen);
  ASSERT_TRUE(InCheck());
  const int32_t e = Eval();
  EXPECT_GT(Q(e + 10, 0), -25000);
  SetUpFen(fen);
  EXPECT_GT(Low(e + 10, 3), -25000);
  SetUpFen(fen);
  EXPECT_GT(PvQ(e - 10, e + 10, 1), -25000);
}

// ---- mates, stalemates, draws ------------------------------------------------------

TEST(SearchResultTest, MateScoresCountThePly) {
  // White is mated at the root (ply 0).
  SetUpFen("rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3");
  ASSERT_TRUE(InCheck());
  EXPECT_EQ(Low(-20000, 4), -MATE_VALUE);
  SetUpFen("rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3");
  EXPECT_EQ(Low(-20000, -2), -MATE_VALUE);
  SetUpFen("rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3");
  EXPECT_EQ(Q(Eval() + 10, -1), -MATE_VALUE);
  SetUpFen("rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3");
  EXPECT_EQ(PvQ(Eval() - 100, Eval() + 100, 1), -MATE_VALUE);

  // Black mated at ply 1, after the mating move is made in the search.
  const char* scholar = "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4";
  SetUpFen(scholar);
  PlayAndEvaluate(MoveOfText("h5f7"));
  ASSERT_TRUE(InCheck());
  EXPECT_EQ(Low(-20000, 3), 1 - MATE_VALUE);
  SetUpFen(scholar);
  PlayAndEvaluate(MoveOfText("h5f7"));
  EXPECT_EQ(Q(-20000, -1), 1 - MATE_VALUE);
  SetUpFen(scholar);
  PlayAndEvaluate(MoveOfText("h5f7"));
  EXPECT_EQ(PvQ(-20000, 20000, 0), 1 - MATE_VALUE);
}

TEST(SearchResultTest, FarBelowBetaInCheckOnlyCapturesAreTried) {
  // Mated, but with the evaluation short of beta no mate is looked for.
  SetUpFen("rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3");
  const int32_t e = Eval();
  EXPECT_EQ(Q(e + 11, 0), e + 10);
  SetUpFen("rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3");
  EXPECT_EQ(Q(e + 1000, 0), e + 210);
}

TEST(SearchResultTest, StalemateScoresZeroOnlyFromTheFullSequence) {
  const char* stalemate = "k7/8/1Q6/8/8/8/8/7K b - - 0 1";
  SetUpFen(stalemate);
  ASSERT_FALSE(InCheck());
  const int32_t e = Eval();
  // Depth 4, beta just above eval: no exit, no null move, full sequence.
  EXPECT_EQ(Low(e + 1, 4), 0);
  // Futility mode (eval + 8d + 50 < beta): an empty list is no stalemate.
  SetUpFen(stalemate);
  EXPECT_EQ(Low(e + 200, 4), e);  // best = min(eval, beta - 1), stored
  SetUpFen(stalemate);
  EXPECT_EQ(Low(e + 20, 2), e);   // gain mode (d <= 3, eval + 4d < beta)
}

TEST(SearchResultTest, InterpositionsThatLoseArePrunedWithoutClaimingMate) {
  // White in check from d1; the only evasion is the knight interposing on f1, which loses.
  const char* fen = "7k/8/8/1b6/8/8/3N2PP/3r3K w - - 0 1";
  SetUpFen(fen);
  ASSERT_TRUE(InCheck());
  EXPECT_EQ(Low(0, 4), -1);
  SetUpFen(fen);
  EXPECT_EQ(Q(Eval() + 10, 0), Eval() + 9);
  // With beta at -25000 or below nothing is pruned.
  SetUpFen(fen);
  EXPECT_NE(Low(-25000, 4), -25001);
}

TEST(SearchResultTest, DrawRules) {
  // A repetition four plies back.
  const std::string rep = "startpos moves g1f3 g8f6 f3g1 f6g8";
  SetUpSearch(rep);
  EXPECT_EQ(Q(200), 0);
  SetUpSearch(rep);
  EXPECT_EQ(Q(30000), 0);  // draw tests come before the clamp
  SetUpSearch(rep);
  EXPECT_EQ(Low(50, 5), 0);
  SetUpSearch(rep);
  EXPECT_EQ(PvQ(-100, 100), 0);
  // The same position without the history is searched normally.
  SetUpSearch("startpos");
  EXPECT_EQ(Q(200), Eval() + 5);
  // Three reversible moves: no repetition is looked for.
  SetUpSearch("startpos moves g1f3 g8f6 f3g1");
  EXPECT_NE(Q(200), 0);

  // Fifty moves: a checkmated side scores 0.
  const char* mated50 = "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 100 60";
  SetUpFen(mated50);
  EXPECT_EQ(Low(-20000, 3), 0);
  SetUpFen(mated50);
  EXPECT_EQ(Q(-20000, 0), 0);
  SetUpFen("rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 99 60");
  EXPECT_EQ(Low(-20000, 3), -MATE_VALUE);
}

// ---- frame rules -----------------------------------------------------------------------

TEST(FrameRuleTest, WindowClampAndEarlyExits) {
  SetUpSearch("startpos");
  EXPECT_EQ(Low(30000, 4), 29999);
  EXPECT_EQ(Low(-30000, 4), -29999);
  EXPECT_EQ(Q(30000), 29999);
  EXPECT_EQ(Q(-30000), -29999);
  EXPECT_EQ(PvQ(30001, 30002), 30000);
  EXPECT_EQ(PvQ(-30002, -30001), -30000);
  const int32_t e = Eval();
  // Static cut at d 7: eval - 140 >= beta.
  EXPECT_EQ(Low(e - 140, 7), e);
  EXPECT_NE(Low(e - 139, 7), e - 139 - 1);  // searched, not hopeless
  // Hopeless exit before the draw tests.
  SetUpSearch("startpos moves g1f3 g8f6 f3g1 f6g8");
  EXPECT_EQ(Low(Eval() + 1126, 4), Eval() + 1125);
  EXPECT_EQ(Low(Eval() + 1125, 4), 0);
}

TEST(FrameRuleTest, ProbeRules) {
  SetUpSearch("startpos");
  const uint64_t key = currentPly->key;
  // Quiescence takes a lower bound of any depth.
  HashStoreLower(key, 0, 1, 400);
  EXPECT_EQ(Q(300), 400);
  // Low depth: a deep enough lower bound cuts and hands its move up.
  const Move m = MoveOfText("e2e4");
  SetUpSearch("startpos");
  HashStoreLower(key, m, 5, 500);
  ChildSlot() = 77;
  EXPECT_EQ(Low(400, 4), 500);
  EXPECT_EQ(ChildSlot(), m);
  // A shallower one does not cut.
  SetUpSearch("startpos");
  HashStoreLower(key, m, 3, 500);
  EXPECT_NE(Low(400, 4), 500);
  // An upper bound below beta cuts.
  SetUpSearch("startpos");
  HashStoreUpper(key, 6, -300);
  EXPECT_EQ(Low(-200, 5), -300);
  // The full-window form ends on any exact entry.
  SetUpSearch("startpos");
  HashStoreExact(m, 1, 77, HASH_EXACT);
  EXPECT_EQ(PvQ(-500, 500), 77);
}

TEST(FrameRuleTest, HashCandidateTakesTheFirstOfEqualDepths) {
  SetUpSearch("startpos");
  HashEntry* bucket = HashBucket(currentPly->key);
  for (int i = 0; i < 4; i++) bucket[i] = HashEntry{};
  const uint32_t lock = HashLock(currentPly->key);
  bucket[1] = HashEntry{lock, HASH_LOWER, 0, 0, 6, MoveOfText("d2d4"), -500, 0};
  bucket[2] = HashEntry{lock, HASH_LOWER, 0, 0, 6, MoveOfText("e2e4"), -500, 0};
  bucket[3] = HashEntry{lock, HASH_LOWER, 0, 0, 0, MoveOfText("c2c4"), 0, 0};
  HashProbeResult r = HashProbe<CutProbeRules>(currentPly->key, 0, 8, true);
  EXPECT_FALSE(r.cut);
  EXPECT_EQ(r.hashMove, MoveOfText("d2d4"));
  EXPECT_EQ(ChildSlot(), MoveOfText("d2d4"));
  // Flags: cut nodes refuse lower bounds of all nodes, all nodes upper bounds of cut nodes.
  bucket[0] = HashEntry{lock, HASH_LOWER_ALL, 0, 0, 10, 0, 900, 0};
  EXPECT_FALSE(HashProbe<CutProbeRules>(currentPly->key, 0, 8, true).cut);
  EXPECT_TRUE(HashProbe<AllProbeRules>(currentPly->key, 0, 8, true).cut);
  // Without a piece bit and without a move the lower bound needs an in-check kind.
  EXPECT_FALSE(HashProbe<AllProbeRules>(currentPly->key, 0, 8, false).cut);
  EXPECT_TRUE(HashProbe<AllInCheckProbeRules>(currentPly->key, 0, 8, false).cut);
  bucket[0] = HashEntry{lock, HASH_UPPER_CUT, 0, 10, 0, 0, 0, -900};
  EXPECT_FALSE(HashProbe<AllProbeRules>(currentPly->key, 0, 8, true).cut);
  EXPECT_TRUE(HashProbe<ExcludedProbeRules>(currentPly->key, 0, 8, true).cut);
  EXPECT_TRUE(HashProbe<CutProbeRules>(currentPly->key, 0, 8, true).cut);
}

TEST(FrameRuleTest, EvasionOrdering) {
  // The queen checks down the e-file: three captures of it, four king steps
  // and five interpositions.
  SetUpFen("4k3/8/8/R3q3/3P4/2NB1N2/7R/4K3 w - - 0 1");
  ASSERT_TRUE(InCheck());
  std::memset(HistoryTable, 0, sizeof HistoryTable);
  auto history = [](const char* m, uint16_t value) { HistoryTable[board[MoveFrom(MoveOfText(m))]][MoveTo(MoveOfText(m))] = value; };
  history("d3e4", 0x7000);  // these two rise above the king steps
  history("c3e2", 0x5000);
  history("e1d1", 1);       // odd: sets bit 15 of the entry unless the history is masked
  history("a5e5", 0x7fff);  // a capture keeps its score whatever its history
  // The killers are the two lowest quiet evasions by their generated scores.
  currentPly->killer1 = MoveOfText("h2e2");
  currentPly->killer2 = MoveOfText("e1f2");
  const uint32_t hash = MoveOfText("c3e4");
  MoveEntry generated[MOVE_LIST_SIZE];
  MoveEntry* end = GenerateEvasionsWhite(generated, ~Bitboard(0));
  const int n = int(end - generated);
  ASSERT_EQ(12, n);
  typedef void (*Order)(MoveEntry*, MoveEntry*, uint32_t);
  const struct {
    const char* kind;
    Order order;
    bool hashKept, bit15Kept;
    std::vector<std::string> moves;
  } cases[] = {
      {"cut, all and excluded nodes", OrderEvasions<EVASION_HISTORY_MASK_ALL>, false, false,
       {"d4e5", "f3e5", "a5e5", "h2e2", "e1f2", "d3e4", "c3e2", "e1d1", "e1d2", "e1f1", "d3e2"}},
      {"low-depth node", OrderEvasions<EVASION_HISTORY_MASK_KEEP_BIT15>, false, true,
       {"d4e5", "f3e5", "a5e5", "h2e2", "e1f2", "d3e4", "c3e2", "e1d2", "e1f1", "e1d1", "d3e2"}},
      {"principal-variation node", OrderEvasions<EVASION_HISTORY_MASK_ALL, EVASION_HASH_FIRST>, true, false,
       {"c3e4", "d4e5", "f3e5", "a5e5", "h2e2", "e1f2", "d3e4", "c3e2", "e1d1", "e1d2", "e1f1", "d3e2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    MoveEntry ordered[MOVE_LIST_SIZE];
    std::copy(generated, end + 1, ordered);
    c.order(ordered, ordered + n, hash);
    std::vector<std::string> moves;
    char text[16];
    for (int i = 0; i < n && ordered[i]; i++) moves.push_back(MoveToText(ordered[i] & MOVE_MASK, text));
    EXPECT_EQ(c.moves, moves);
    // The dropped hash move ends the list.
    if (!c.hashKept) {
      EXPECT_EQ(0u, ordered[n - 1]);
    }
    for (const MoveEntry* g = generated; g != end; ++g) {
      const MoveEntry* o =
          std::find_if(ordered, ordered + n, [g](MoveEntry e) { return e && (e & MOVE_MASK) == (*g & MOVE_MASK); });
      if (o == ordered + n) continue;  // the dropped hash move
      SCOPED_TRACE(MoveToText(*g & MOVE_MASK, text));
      if (*g > 0x80000000u) {
        EXPECT_EQ(*g, *o);  // captures keep their scores
      }
      // The low-depth kind reads bit 15 as the interposition mark.
      if (c.bit15Kept) {
        EXPECT_EQ(*g & ENTRY_MARK, *o & ENTRY_MARK);
      }
    }
  }
}

TEST(FrameRuleTest, PlyGuardStopsAtTheCap) {
  SetUpSearch("startpos");
  const PlyState root = plyStack[1];
  plyStack[SEARCH_RECORD_CAP] = root;
  currentPly = plyStack + SEARCH_RECORD_CAP;
  plyStack[SEARCH_RECORD_CAP].staticEval = 123;
  EXPECT_EQ(Q(500), 123);
  EXPECT_EQ(Low(500, 5), 123);
  EXPECT_EQ(PvQ(-500, 500), 123);
  currentPly = plyStack + 1;
  repetitionHeight = REPETITION_HEIGHT_CAP;
  EXPECT_EQ(Q(500), plyStack[1].staticEval);
}

// ---- every search leaves the position as it found it -----------------------------------

TEST(SearchStateTest, EverySearchRestoresThePosition) {
  std::unique_ptr<Snapshot> snap(new Snapshot);
  uint64_t nullMoves = 0;  // the null-move take-back must be exercised too
  for (const char* fen : CORPUS) {
    for (int mirrored = 0; mirrored < 2; mirrored++) {
      const std::string f = mirrored ? MirrorFen(fen) : std::string(fen);
      SCOPED_TRACE(f);
      SetUpFen(f);
      const int32_t e = Eval();
      const int32_t offsets[] = {-1200, -400, -100, -20, 0, 20, 100, 400};
      for (int32_t off : offsets) {
        const int32_t beta = e + off;
        for (int depth = -2; depth <= 7; depth++) {
          snap->Take();
          if (depth <= 0) Q(beta, depth);
          if (depth >= 2 || InCheck()) Low(beta, depth);
          if (depth <= 1) PvQ(beta - 60, beta + 60, depth);
          ASSERT_EQ(snap->Compare(), "") << "beta " << beta << " depth " << depth;
          nullMoves += nullNodes;
        }
      }
      // Full window, and a low-depth node that tries its null move.
      snap->Take();
      PvQ(-30000, 30000, 1);
      Low(e, 7);
      ASSERT_EQ(snap->Compare(), "");
    }
  }
  EXPECT_GT(nullMoves, 0u);
}

// Zero-window quiescence answers the same for a position and its colour
// mirror: it prunes nothing by move order, so whether it reaches beta does not
// depend on how ties between mirrored moves are broken. (The low-depth search
// prunes by move count, so its answers may differ.)
TEST(SearchStateTest, MirroredPositionsGiveTheSameAnswers) {
  for (const char* fen : CORPUS) {
    SCOPED_TRACE(fen);
    SetUpFen(fen);
    const int32_t e = Eval();
    for (int32_t off : {-300, -60, 0, 60, 300}) {
      SetUpFen(fen);
      const int32_t a = Q(e + off);
      SetUpFen(MirrorFen(fen));
      ASSERT_EQ(Eval(), e);
      const int32_t b = Q(e + off);
      EXPECT_EQ(a >= e + off, b >= e + off) << "beta offset " << off;
    }
  }
}
