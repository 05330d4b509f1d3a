// Stored-move test and staged picker, checked against the generators' lists,
// published move counts and colour-mirrored positions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "board/capture_gen.h"
#include "board/fen.h"
#include "board/make_move.h"
#include "board/picker.h"
#include "board/position.h"
#include "board/quiet_gen.h"
#include "board/see.h"
#include "board/setup.h"
#include "board/stored_move.h"
#include "eval/attacks.h"
#include "eval/gain.h"
#include "search/history.h"
#include "fen_text.h"
#include "test_support.h"

namespace {


void SetFen(const std::string& fen) {
  EnsureEngineInitialised();
  static FILE* sink = std::fopen("/dev/null", "w");
  if (sink) positionReportStream = sink;
  ParseFen(fen.c_str());
  ComputeAttackMaps();
}

bool WhiteToMove() { return sideToMove != 0; }
bool SideInCheck() { return (WhiteToMove() ? currentPly->whiteKingCheckers : currentPly->blackKingCheckers) != 0; }
Bitboard EnemyPieces() { return pieceSets[WhiteToMove() ? BLACK_PIECES : WHITE_PIECES]; }
Bitboard EnemyAttacks() { return WhiteToMove() ? currentPly->blackAttacks : currentPly->whiteAttacks; }

std::vector<MoveEntry> ListOf(MoveEntry* begin, MoveEntry* end) { return std::vector<MoveEntry>(begin, end); }

std::vector<MoveEntry> Captures(Bitboard targets) {
  MoveEntry list[MOVE_LIST_SIZE];
  MoveEntry* end = WhiteToMove() ? GenerateCapturesWhite(list, targets) : GenerateCapturesBlack(list, targets);
  return ListOf(list, end);
}
std::vector<MoveEntry> Quiets() {
  MoveEntry list[MOVE_LIST_SIZE];
  MoveEntry* end = WhiteToMove() ? GenerateQuietMovesWhite(list) : GenerateQuietMovesBlack(list);
  return ListOf(list, end);
}
std::vector<MoveEntry> QuietChecks(Bitboard exclude) {
  MoveEntry list[MOVE_LIST_SIZE];
  MoveEntry* end = WhiteToMove() ? GenerateQuietChecksWhite(list, exclude) : GenerateQuietChecksBlack(list, exclude);
  return ListOf(list, end);
}
std::vector<MoveEntry> GainMoves(int threshold) {
  MoveEntry list[MOVE_LIST_SIZE];
  MoveEntry* end = WhiteToMove() ? GenerateGainMovesWhite(list, threshold) : GenerateGainMovesBlack(list, threshold);
  return ListOf(list, end);
}
std::vector<MoveEntry> Evasions() {
  MoveEntry list[MOVE_LIST_SIZE];
  MoveEntry* end = WhiteToMove() ? GenerateEvasionsWhite(list, ~Bitboard(0)) : GenerateEvasionsBlack(list, ~Bitboard(0));
  return ListOf(list, end);
}

bool PseudoLegal(Move m) { return WhiteToMove() ? IsPseudoLegalWhite(m) : IsPseudoLegalBlack(m); }
bool SeeOkHere(Move m) { return WhiteToMove() ? SeeOkWhite(m) : SeeOkBlack(m); }
uint32_t Next(MovePicker* p) { return WhiteToMove() ? NextMoveWhite(p) : NextMoveBlack(p); }

// Legality by the protocol of the searches: make, recompute, look at the
// mover's checkers. The child's attack maps overwrite the slider tables, so
// the node's maps are recomputed afterwards.
bool IsLegal(Move m) {
  bool white = WhiteToMove();
  MakeMoveUncounted(m);
  ComputeAttackMaps();
  bool legal = (white ? currentPly->whiteKingCheckers : currentPly->blackKingCheckers) == 0;
  UndoMove(m);
  ComputeAttackMaps();
  return legal;
}

// A generated move the stored-move test refuses on purpose: a king capture
// of a defended piece (the capture list does not filter them).
bool KnownRefusal(Move m) {
  int from = MoveFrom(m), to = MoveTo(m);
  return (board[from] & 7) == KING && board[to] != 0 && (EnemyAttacks() & SquareBit(to)) != 0;
}

struct Step {
  uint32_t entry;
  int32_t phase;
  bool operator==(const Step& o) const { return entry == o.entry && phase == o.phase; }
};
std::ostream& operator<<(std::ostream& os, const Step& s) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "{%08x, %d}", s.entry, s.phase);
  return os << buf;
}

std::vector<Step> RunPicker(MovePicker* p) {
  std::vector<Step> out;
  for (int guard = 0; guard < 4 * MOVE_LIST_SIZE; ++guard) {
    uint32_t e = Next(p);
    out.push_back({e, p->phase});
    if (e == 0) break;
  }
  return out;
}

std::vector<MoveEntry> SortedDescending(std::vector<MoveEntry> v) {
  std::sort(v.begin(), v.end(), [](MoveEntry a, MoveEntry b) { return a > b; });
  return v;
}

bool SameMove(uint32_t entry, uint32_t move) { return move != 0 && (entry & MOVE_MASK) == move; }

// The normal sequence as the picker must deliver it, built from the
// generators' lists by sorting instead of by repeated selection.
std::vector<Step> ExpectedNormal(Move hash, Move k1, Move k2) {
  std::vector<Step> seq;
  if (hash != 0 && PseudoLegal(hash)) seq.push_back({hash, PICK_HASH});
  std::vector<MoveEntry> bad;
  for (MoveEntry e : SortedDescending(Captures(EnemyPieces()))) {
    if (SameMove(e, hash)) continue;
    if ((e & 0x300000) != 0 || SeeOkHere(Move(e & MOVE_MASK)))
      seq.push_back({e, PICK_GOOD_CAPTURES});
    else
      bad.push_back(e);
  }
  auto killerOk = [&](Move k) { return k != 0 && k != hash && board[MoveTo(k)] == 0 && PseudoLegal(k); };
  if (killerOk(k1)) seq.push_back({k1, PICK_KILLER1});
  if (killerOk(k2)) seq.push_back({k2, PICK_KILLER2});
  for (MoveEntry e : SortedDescending(Quiets()))
    if (!SameMove(e, hash) && !SameMove(e, k1) && !SameMove(e, k2)) seq.push_back({e, PICK_QUIET});
  for (MoveEntry e : bad) seq.push_back({e, PICK_BAD_CAPTURES});
  seq.push_back({0, PICK_BAD_CAPTURES});
  return seq;
}

MovePicker StartPicker(int32_t phase, Move hash) {
  MovePicker p;
  std::memset(&p, 0xa5, sizeof p);  // only the documented fields may matter
  p.phase = phase;
  p.hashMove = hash;
  p.index = 0;
  p.badCount = 0;
  return p;
}

// Runs the normal sequence under several hash-move and killer choices and
// checks the exact order, that the sequence stays finished, and that every
// generated move comes out exactly once (less what the hash and killers
// legitimately take away). Returns the number of legal moves handed out with
// no hash move and no killers.
int CheckNormalSequences(const std::string& where) {
  std::vector<MoveEntry> caps = Captures(EnemyPieces());
  std::vector<MoveEntry> quiets = Quiets();
  std::vector<Move> quietPlain;
  for (MoveEntry e : quiets)
    if (!IsPromotion(e)) quietPlain.push_back(Move(e & MOVE_MASK));

  std::vector<Move> hashes = {0, Move(0x0001), MoveOfText("a1h8")};
  for (size_t i = 0; i < caps.size() && i < 3; ++i) hashes.push_back(Move(caps[i] & MOVE_MASK));
  if (!caps.empty()) hashes.push_back(Move(caps.back() & MOVE_MASK));
  if (!quiets.empty()) hashes.push_back(Move(quiets[quiets.size() / 2] & MOVE_MASK));

  std::vector<std::pair<Move, Move>> killerPairs = {{0, 0}};
  if (quietPlain.size() >= 2) {
    killerPairs.push_back({quietPlain[0], quietPlain.back()});
    killerPairs.push_back({quietPlain.back(), 0});
  }
  // A killer onto an occupied square is never handed out as a killer.
  for (MoveEntry e : caps) {
    if (board[MoveTo(e)] != 0 && !quietPlain.empty()) {
      killerPairs.push_back({Move(e & MOVE_MASK), quietPlain[0]});
      break;
    }
  }
  killerPairs.push_back({MoveOfText("h8a1"), MoveOfText("a2a1")});

  int legalCount = -1;
  for (Move hash : hashes) {
    for (auto [k1, k2] : killerPairs) {
      SCOPED_TRACE(where + " hash " + std::to_string(hash) + " killers " + std::to_string(k1) + "," +
                   std::to_string(k2));
      currentPly->killer1 = k1;
      currentPly->killer2 = k2;
      MovePicker p = StartPicker(PICK_NORMAL, hash);
      std::vector<Step> got = RunPicker(&p);
      EXPECT_EQ(got, ExpectedNormal(hash, k1, k2));
      EXPECT_EQ(Next(&p), 0u);
      EXPECT_EQ(Next(&p), 0u);
      EXPECT_EQ(p.phase, PICK_BAD_CAPTURES);

      // Each generated move once; the hash move only when it passed the
      // stored-move test; killers only when usable.
      std::vector<uint32_t> handed;
      for (const Step& s : got)
        if (s.entry) handed.push_back(s.entry & MOVE_MASK);
      std::vector<uint32_t> want;
      for (MoveEntry e : caps) want.push_back(e & MOVE_MASK);
      for (MoveEntry e : quiets) want.push_back(e & MOVE_MASK);
      for (Move k : {k1, k2})
        if (k && k != hash && std::find(want.begin(), want.end(), k) == want.end() && PseudoLegal(k))
          want.push_back(k);
      if (hash && !PseudoLegal(hash)) want.erase(std::remove(want.begin(), want.end(), hash), want.end());
      std::sort(handed.begin(), handed.end());
      std::sort(want.begin(), want.end());
      EXPECT_EQ(handed, want);
      EXPECT_TRUE(std::adjacent_find(handed.begin(), handed.end()) == handed.end());

      if (hash == 0 && k1 == 0 && k2 == 0) {
        legalCount = 0;
        for (uint32_t m : handed) legalCount += IsLegal(Move(m));
      }
    }
  }
  currentPly->killer1 = currentPly->killer2 = 0;
  return legalCount;
}

// The stored-move test over every 15-bit move code agrees with "the
// generators list it here", less the king captures of defended pieces.
void CheckStoredMoveTestExhaustively(const std::string& where) {
  std::vector<bool> generated(32768, false);
  for (MoveEntry e : Captures(EnemyPieces())) generated[e & MOVE_MASK] = true;
  for (MoveEntry e : Quiets()) generated[e & MOVE_MASK] = true;
  int mismatches = 0;
  for (uint32_t m = 0; m < 32768; ++m) {
    bool expected = generated[m] && !KnownRefusal(Move(m));
    if (PseudoLegal(Move(m)) != expected && ++mismatches <= 10)
      ADD_FAILURE() << where << ": move " << std::hex << m << " from " << std::dec << MoveFrom(m) << " to "
                    << MoveTo(m) << " kind " << MoveKind(m) << " generated " << generated[m];
  }
  EXPECT_EQ(mismatches, 0) << where;
}

struct CountedFen {
  const char* fen;
  int legalMoves;  // published perft(1), -1 when not used
};

const CountedFen kCorpus[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 20},
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 48},
    {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 14},
    {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 44},
    {"r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 46},
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", 26},
    {"n1n5/PPPk4/8/8/8/8/4Kppp/5N1N w - - 0 1", -1},
    {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3", -1},
    {"r3k2r/1b4bq/8/8/8/8/7B/R3K2R w KQkq - 0 1", -1},
    {"4k3/8/8/8/8/8/8/4K2R w Kq - 0 1", -1},          // rights without the rooks
    {"1r2k2r/8/8/8/8/8/8/R3K2R w KQk - 0 1", -1},
    {"3k4/3p4/8/K1P4r/8/8/8/8 b - - 0 1", -1},
    {"2r3k1/1q1nbppp/r3p3/3pP3/pPpP4/P1Q2N2/2RN1PPP/2R4K b - b3 0 23", -1},
    {"8/1P4k1/8/8/8/8/1p4K1/8 w - - 0 1", -1},
    {"6k1/5q2/8/3Q4/2n1p3/8/1B6/6K1 w - - 0 1", -1},
};

}  // namespace

TEST(StoredMoveTest, AgreesWithGeneratorsOnEveryMoveCode) {
  for (const CountedFen& c : kCorpus) {
    for (const std::string& fen : {std::string(c.fen), MirrorFen(c.fen)}) {
      SetFen(fen);
      if (SideInCheck()) continue;
      CheckStoredMoveTestExhaustively(fen);
    }
  }
}

TEST(MovePickerTest, NormalSequenceOrderAndCompleteness) {
  for (const CountedFen& c : kCorpus) {
    for (const std::string& fen : {std::string(c.fen), MirrorFen(c.fen)}) {
      SetFen(fen);
      if (SideInCheck()) continue;
      int legal = CheckNormalSequences(fen);
      if (c.legalMoves >= 0) {
        EXPECT_EQ(legal, c.legalMoves) << fen;
      }
    }
  }
}

// Random games from the corpus: every position not in check gets the
// exhaustive stored-move test and the picker checks.
TEST(MovePickerTest, RandomPlayouts) {
  std::mt19937 rng(20240611);
  int checked = 0;
  for (const CountedFen& c : kCorpus) {
    for (int game = 0; game < 3; ++game) {
      SetFen(game == 1 ? MirrorFen(c.fen) : std::string(c.fen));
      std::vector<Move> played;
      for (int ply = 0; ply < 40; ++ply) {
        std::vector<MoveEntry> moves = SideInCheck() ? Evasions() : Captures(EnemyPieces());
        if (!SideInCheck()) {
          std::vector<MoveEntry> q = Quiets();
          moves.insert(moves.end(), q.begin(), q.end());
          if (ply % 4 == 3) {
            CheckStoredMoveTestExhaustively(std::string(c.fen) + " ply " + std::to_string(ply));
            CheckNormalSequences(std::string(c.fen) + " ply " + std::to_string(ply));
            ++checked;
          }
        }
        std::vector<Move> legal;
        for (MoveEntry e : moves)
          if (IsLegal(Move(e & MOVE_MASK))) legal.push_back(Move(e & MOVE_MASK));
        if (legal.empty()) break;
        Move m = legal[rng() % legal.size()];
        MakeMoveUncounted(m);
        ComputeAttackMaps();
        played.push_back(m);
      }
      if (::testing::Test::HasFailure()) return;
    }
  }
  EXPECT_GT(checked, 50);
}

TEST(MovePickerTest, FutilityAndGainSequences) {
  for (const CountedFen& c : kCorpus) {
    for (const std::string& fen : {std::string(c.fen), MirrorFen(c.fen)}) {
      SetFen(fen);
      if (SideInCheck()) continue;
      SCOPED_TRACE(fen);
      // Futility: targets are the enemy pieces other than pawns.
      Bitboard targets = EnemyPieces() & ~pieceSets[WhiteToMove() ? BLACK_PAWN : WHITE_PAWN];
      std::vector<MoveEntry> caps = Captures(targets);
      for (Move hash : {Move(0), caps.empty() ? Move(0) : Move(caps[0] & MOVE_MASK)}) {
        std::vector<Step> want;
        if (hash && PseudoLegal(hash)) want.push_back({hash, PICK_FUTILITY_HASH});
        for (MoveEntry e : SortedDescending(caps))
          if (!SameMove(e, hash)) want.push_back({e, PICK_FUTILITY_CAPTURES});
        for (MoveEntry e : QuietChecks(targets)) want.push_back({e, PICK_FUTILITY_CHECKS});
        want.push_back({0, PICK_FUTILITY_CHECKS});
        MovePicker p = StartPicker(PICK_FUTILITY, hash);
        p.targets = targets;
        EXPECT_EQ(RunPicker(&p), want);
        EXPECT_EQ(Next(&p), 0u);
        EXPECT_EQ(p.phase, PICK_FUTILITY_CHECKS);
      }

      // Gain: give a few quiet moves a recorded gain so the last stage has work.
      ClearPositionalGains();
      std::vector<MoveEntry> quiets = Quiets();
      for (size_t i = 0; i < quiets.size(); i += 3) {
        Move m = Move(quiets[i] & MOVE_MASK);
        GainTable[GainIndex(board[MoveFrom(m)], m)] = int16_t(10 + 7 * int(i));
      }
      const int threshold = 30;
      std::vector<MoveEntry> allCaps = Captures(EnemyPieces());
      Move hash = quiets.empty() ? Move(0) : Move(quiets[0] & MOVE_MASK);
      std::vector<Step> want;
      if (hash && PseudoLegal(hash)) want.push_back({hash, PICK_GAIN_HASH});
      for (MoveEntry e : SortedDescending(allCaps))
        if (!SameMove(e, hash)) want.push_back({e, PICK_GAIN_CAPTURES});
      for (MoveEntry e : QuietChecks(EnemyPieces())) want.push_back({e, PICK_GAIN_CHECKS});
      for (MoveEntry e : GainMoves(threshold)) want.push_back({e, PICK_GAIN_MOVES});
      want.push_back({0, PICK_GAIN_MOVES});
      MovePicker p = StartPicker(PICK_GAIN, hash);
      p.gainThreshold = threshold;
      EXPECT_EQ(RunPicker(&p), want);
      EXPECT_EQ(Next(&p), 0u);
      EXPECT_EQ(p.phase, PICK_GAIN_MOVES);
      ClearPositionalGains();
    }
  }
}

TEST(MovePickerTest, CallerFilledListAndPhasesPastTheEnd) {
  SetFen(kCorpus[0].fen);
  MovePicker p = StartPicker(PICK_LIST, 0);
  p.moves[0] = 0x12340000u | MoveOfText("e2e4");
  p.moves[1] = MoveOfText("g1f3");
  p.moves[2] = 0;
  EXPECT_EQ(RunPicker(&p), (std::vector<Step>{{0x12340000u | MoveOfText("e2e4"), PICK_LIST},
                                                {MoveOfText("g1f3"), PICK_LIST},
                                                {0, PICK_LIST}}));
  EXPECT_EQ(Next(&p), 0u);
  for (int32_t phase : {17, 100, -1}) {
    MovePicker q = StartPicker(phase, 0);
    EXPECT_EQ(Next(&q), 0u) << phase;
  }
}

// The Part's own picker examples in one small position: white queen takes a
// defended pawn (class 0, loses), so it must come after every quiet move.
TEST(MovePickerTest, LosingCaptureComesAfterQuietMoves) {
  SetFen("4k3/8/3p4/4p3/8/8/4Q3/4K3 w - - 0 1");
  ASSERT_FALSE(SideInCheck());
  currentPly->killer1 = MoveOfText("e1d1");
  currentPly->killer2 = MoveOfText("e1e2");  // occupied by the own queen: skipped
  MovePicker p = StartPicker(PICK_NORMAL, 0);
  std::vector<Step> got = RunPicker(&p);
  ASSERT_GE(got.size(), 3u);
  EXPECT_EQ(got[0], (Step{MoveOfText("e1d1"), PICK_KILLER1}));
  EXPECT_EQ(got[got.size() - 2].entry & MOVE_MASK, MoveOfText("e2e5"));
  EXPECT_EQ(got[got.size() - 2].phase, PICK_BAD_CAPTURES);
  EXPECT_EQ(got.back(), (Step{0, PICK_BAD_CAPTURES}));
  int quietCount = 0;
  for (const Step& s : got) quietCount += s.phase == PICK_QUIET;
  EXPECT_GT(quietCount, 10);
  for (const Step& s : got)
    if (s.phase == PICK_QUIET) {
      EXPECT_NE(s.entry & MOVE_MASK, uint32_t(MoveOfText("e1d1"))) << "killer repeated";
    }
  currentPly->killer1 = currentPly->killer2 = 0;
}

// ---- SortQuietMovesExcluding --------------------------------------------------

TEST(SortQuietMovesExcludingTest, MatchesRemoveThenSort) {
  std::mt19937 rng(7);
  for (int round = 0; round < 2000; ++round) {
    int n = int(rng() % 12);
    std::vector<MoveEntry> list;
    while (int(list.size()) < n) {
      // Small score range so equal scores occur; distinct moves keep entries distinct.
      MoveEntry e = (uint32_t(rng() % 4) << 16) | (rng() % 2 ? ENTRY_MARK : 0) | (1 + rng() % 40);
      bool dup = false;
      for (MoveEntry x : list) dup |= (x & MOVE_MASK) == (e & MOVE_MASK);
      if (!dup) list.push_back(e);
    }
    uint32_t ex[3];
    for (uint32_t& m : ex) m = rng() % 3 == 0 ? 0 : 1 + rng() % 40;
    std::vector<MoveEntry> want;
    for (MoveEntry e : list)
      if (!SameMove(e, ex[0]) && !SameMove(e, ex[1]) && !SameMove(e, ex[2])) want.push_back(e);
    want = SortedDescending(want);
    want.resize(list.size() + 1, 0);

    std::vector<MoveEntry> buf(list);
    buf.push_back(0);
    SortQuietMovesExcluding(buf.data(), buf.data() + n, ex[0], ex[1], ex[2]);
    ASSERT_EQ(buf, want) << "round " << round;
  }
}

TEST(SortQuietMovesExcludingTest, EmptyAndBackwardRangesAndAllExcluded) {
  MoveEntry list[5] = {0x30000 | 5, 0x10000 | 7, 0x20000 | 9, 0, 0xdead};
  MoveEntry copy[5];
  std::memcpy(copy, list, sizeof list);
  SortQuietMovesExcluding(list + 2, list + 2, 5, 7, 9);
  SortQuietMovesExcluding(list + 2, list + 1, 5, 7, 9);
  EXPECT_EQ(0, std::memcmp(copy, list, sizeof list));

  SortQuietMovesExcluding(list, list + 3, 9, 5, 7);
  EXPECT_EQ(list[0], 0u);
  EXPECT_EQ(list[1], 0u);
  EXPECT_EQ(list[2], 0u);
  EXPECT_EQ(list[4], 0xdeadu);  // nothing past the terminator is touched

  // Equal scores: the larger move value first; a single survivor stays put.
  MoveEntry tie[4] = {0x10000 | 3, 0x10000 | 8, 0x10000 | 6, 0};
  SortQuietMovesExcluding(tie, tie + 3, 0, 0, 0);
  EXPECT_EQ(tie[0], 0x10000u | 8);
  EXPECT_EQ(tie[1], 0x10000u | 6);
  EXPECT_EQ(tie[2], 0x10000u | 3);
  MoveEntry one[3] = {0x10000 | 3, 0x20000 | 4, 0};
  SortQuietMovesExcluding(one, one + 2, 4, 0, 0);
  EXPECT_EQ(one[0], 0x10000u | 3);
  EXPECT_EQ(one[1], 0u);
}

// ---- IsPseudoLegal cases ------------------------------------------------------------

struct StoredCase {
  const char* fen;
  const char* move;
  int kind;
  bool expected;
  const char* why;
};

const StoredCase kStoredCases[] = {
    {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", "d2d4", 0, false, "empty from-square"},
    {"4k3/8/8/8/8/8/3pP3/4K3 w - - 0 1", "d2d1", 0, false, "enemy piece on from"},
    {"4k3/8/8/8/8/8/3PP3/4K3 w - - 0 1", "e1d2", 0, false, "onto own piece"},
    {"8/8/8/8/8/8/3k4/R3K3 w - - 0 1", "e1d2", 0, false, "onto the enemy king"},
    {"8/8/8/8/8/8/R2k4/4K3 w - - 0 1", "a2d2", 0, false, "rook onto the enemy king"},
    {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8", 0, false, "last rank without promotion"},
    {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8", MOVE_PROMOTE_KNIGHT, true, "knight promotion"},
    {"n3k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8", MOVE_PROMOTE_QUEEN, false, "promotion push blocked"},
    {"4k3/8/8/8/8/8/P7/4K3 w - - 0 1", "a2a3", MOVE_PROMOTE_QUEEN, false, "promotion kind off the last rank"},
    {"4k3/8/8/3Pp3/8/8/8/4K3 w - e6 0 1", "d5e6", MOVE_EN_PASSANT, true, "en passant onto epSquare"},
    {"4k3/8/8/3Pp3/8/8/8/4K3 w - - 0 1", "d5e6", MOVE_EN_PASSANT, false, "no epSquare"},
    {"4k3/8/8/3Pp3/8/8/8/4K3 w - e6 0 1", "d5e6", 0, false, "ordinary kind onto the empty e.p. square"},
    {"4k3/8/4n3/3P4/8/8/8/4K3 w - - 0 1", "d5e6", MOVE_EN_PASSANT, false, "e.p. kind onto a piece"},
    {"4k3/8/4n3/3P4/8/8/8/4K3 w - - 0 1", "d5e6", 0, true, "pawn capture"},
    {"4k3/8/8/P6n/8/8/8/4K3 w - - 0 1", "a5h5", 0, false, "pawn 'capture' across the board edge"},
    {"4k3/8/8/8/8/4n3/4P3/4K3 w - - 0 1", "e2e4", 0, false, "double push, e3 held by black"},
    {"4k3/8/8/8/4N3/8/4P3/4K3 w - - 0 1", "e2e4", 0, false, "double push, e4 held by white"},
    {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", "e2e4", 0, true, "double push"},
    {"4k3/8/8/8/8/4P3/8/4K3 w - - 0 1", "e3e5", 0, false, "double push from the third rank"},
    {"4k3/8/8/8/8/8/8/4K1NR w K - 0 1", "g1f3", MOVE_PROMOTE_QUEEN, false, "kind on a knight move"},
    {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", "h1h5", MOVE_EN_PASSANT, false, "kind on a rook move"},
    {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", MOVE_CASTLING, true, "short castling"},
    {"4k3/8/8/8/8/8/8/4K2R w - - 0 1", "e1g1", MOVE_CASTLING, false, "short right gone"},
    {"4k3/8/8/8/8/8/8/4KB1R w K - 0 1", "e1g1", MOVE_CASTLING, false, "f1 occupied"},
    {"4k3/8/8/8/8/8/8/4K1NR w K - 0 1", "e1g1", MOVE_CASTLING, false, "g1 occupied"},
    {"4k3/8/8/8/8/8/6p1/4K2R w K - 0 1", "e1g1", MOVE_CASTLING, false, "f1 attacked"},
    {"4k3/8/8/8/8/8/5p2/4K2R w K - 0 1", "e1g1", MOVE_CASTLING, false, "g1 attacked (e1 too)"},
    {"4k3/8/8/8/8/8/7n/4K2R w K - 0 1", "e1g1", MOVE_CASTLING, false, "f1 attacked by a knight"},
    {"4k2r/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", MOVE_CASTLING, true, "only h1 attacked"},
    {"4k3/8/8/8/8/8/8/r3K2R w K - 0 1", "e1g1", MOVE_CASTLING, false, "king in check"},
    {"4k3/8/8/8/8/8/8/4K3 w K - 0 1", "e1g1", MOVE_CASTLING, false, "no rook on h1"},
    {"4k3/8/8/8/8/8/8/4K2N w K - 0 1", "e1g1", MOVE_CASTLING, false, "knight on h1"},
    {"4k3/8/8/8/8/8/8/3K3R w K - 0 1", "e1g1", MOVE_CASTLING, false, "king not on e1"},
    {"4k3/8/8/8/8/8/8/R3K3 w Q - 0 1", "e1c1", MOVE_CASTLING, true, "long castling"},
    {"4k3/8/8/8/8/8/8/Rn2K3 w Q - 0 1", "e1c1", MOVE_CASTLING, false, "b1 occupied"},
    {"4k3/8/8/8/8/8/8/R3K3 w Q - 0 1", "e1d1", MOVE_CASTLING, false, "castling kind to another square"},
    {"1r2k3/8/8/8/8/8/8/R3K3 w Q - 0 1", "e1c1", MOVE_CASTLING, true, "b1 attacked but empty"},
    {"2r1k3/8/8/8/8/8/8/R3K3 w Q - 0 1", "e1c1", MOVE_CASTLING, false, "c1 attacked"},
    {"3rk3/8/8/8/8/8/8/R3K3 w Q - 0 1", "e1c1", MOVE_CASTLING, false, "d1 attacked"},
    {"4k3/8/8/8/8/8/3p4/4K3 w - - 0 1", "e1d2", 0, true, "king takes undefended pawn"},
    {"4k3/8/8/8/8/2p5/3p4/4K3 w - - 0 1", "e1d2", 0, false, "king takes defended pawn"},
    {"3rk3/8/8/8/8/8/8/4K3 w - - 0 1", "e1d2", 0, false, "king onto an attacked square"},
    {"3rk3/8/8/8/8/8/8/4K3 w - - 0 1", "e1f2", 0, true, "king step"},
    {"3rk3/8/8/8/8/8/8/4K3 w - - 0 1", "e1g3", 0, false, "king two squares"},
    {"4k3/8/p7/8/P7/8/8/R3K3 w - - 0 1", "a1a6", 0, false, "rook through an occupied square"},
    {"4k3/8/p7/8/8/8/8/R3K3 w - - 0 1", "a1a6", 0, true, "rook onto the first enemy piece"},
    {"4k3/8/p7/8/8/8/8/R3K3 w - - 0 1", "a1a7", 0, false, "rook past the first piece"},
    {"4k3/8/8/8/8/8/8/B3K3 w - - 0 1", "a1h8", 0, true, "bishop along the long diagonal"},
    {"4k3/8/8/8/8/8/8/B3K3 w - - 0 1", "a1a8", 0, false, "bishop along a file"},
    {"4k3/8/8/8/8/8/8/Q3K3 w - - 0 1", "a1a8", 0, true, "queen along a file"},
    {"4k3/8/8/8/8/8/8/Q3K3 w - - 0 1", "a1b3", 0, false, "queen a knight's jump"},
    {"4k3/8/8/8/8/8/8/N3K3 w - - 0 1", "a1b3", 0, true, "knight jump"},
    {"4k3/8/8/8/8/8/8/N3K3 w - - 0 1", "a1a1", 0, false, "null move code"},
};

// Each case and its colour mirror (the Black twin must give the same answer).
TEST(StoredMoveTest, Cases) {
  for (const StoredCase& c : kStoredCases) {
    SetFen(c.fen);
    Move m = MoveOfText(c.move, c.kind);
    EXPECT_EQ(IsPseudoLegalWhite(m), c.expected) << c.why << " (" << c.fen << ")";
    SetFen(MirrorFen(c.fen));
    Move mirrored = Move(m ^ ((56 << 6) | 56));
    EXPECT_EQ(IsPseudoLegalBlack(mirrored), c.expected) << c.why << " mirrored (" << MirrorFen(c.fen) << ")";
  }
}

TEST(StoredMoveTest, EnPassantNeedsTheCurrentSquare) {
  SetFen("4k3/8/8/3Pp3/8/8/8/4K3 w - e6 0 1");
  Move m = MoveOfText("d5e6", MOVE_EN_PASSANT);
  EXPECT_TRUE(IsPseudoLegalWhite(m));
  currentPly->epSquare = 0;
  EXPECT_FALSE(IsPseudoLegalWhite(m));
}
