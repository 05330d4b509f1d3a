// Staged picker, checked against the generators' lists, published move
// counts and colour-mirrored positions; and the quiet-move sort it uses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "board/make_move.h"
#include "board/picker.h"
#include "board/position.h"
#include "board/see.h"
#include "eval/attacks.h"
#include "eval/gain.h"
#include "fen_text.h"
#include "move_lists.h"

namespace {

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

// A stage of the futility and gain sequences and the moves it hands out.
struct Stage {
  int32_t phase;
  std::vector<MoveEntry> moves;
};

// Runs a futility or gain picker to its end against the sequence built from
// the generators: its hash move when that passes the stored-move test, the
// first stage's captures best first less the hash move, each later stage's
// list as generated, and the end reported in the last stage.
void CheckStagedSequence(MovePicker* p, int32_t hashPhase, const std::vector<Stage>& stages) {
  Move hash = Move(p->hashMove);
  std::vector<Step> want;
  if (hash && PseudoLegal(hash)) want.push_back({hash, hashPhase});
  for (MoveEntry e : SortedDescending(stages[0].moves))
    if (!SameMove(e, hash)) want.push_back({e, stages[0].phase});
  for (size_t i = 1; i < stages.size(); ++i)
    for (MoveEntry e : stages[i].moves) want.push_back({e, stages[i].phase});
  want.push_back({0, stages.back().phase});
  EXPECT_EQ(RunPicker(p), want);
  EXPECT_EQ(Next(p), 0u);
  EXPECT_EQ(p->phase, stages.back().phase);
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

}  // namespace

TEST(MovePickerTest, NormalSequenceOrderAndCompleteness) {
  ForEachMoveListPositionNotInCheck([](const std::string& fen, const CountedFen& c) {
    int legal = CheckNormalSequences(fen);
    if (c.legalMoves >= 0) {
      EXPECT_EQ(legal, c.legalMoves) << fen;
    }
  });
}

// Random games from the corpus: every position not in check gets the
// exhaustive stored-move test and the picker checks.
TEST(MovePickerTest, RandomPlayouts) {
  std::mt19937 rng(20240611);
  int checked = 0;
  for (const CountedFen& c : MOVE_LIST_POSITIONS) {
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
  ForEachMoveListPositionNotInCheck([](const std::string& fen, const CountedFen&) {
    SCOPED_TRACE(fen);
    // Futility: targets are the enemy pieces other than pawns.
    Bitboard targets = EnemyPieces() & ~pieceSets[WhiteToMove() ? BLACK_PAWN : WHITE_PAWN];
    std::vector<MoveEntry> caps = Captures(targets);
    for (Move hash : {Move(0), caps.empty() ? Move(0) : Move(caps[0] & MOVE_MASK)}) {
      MovePicker p = StartPicker(PICK_FUTILITY, hash);
      p.targets = targets;
      CheckStagedSequence(&p, PICK_FUTILITY_HASH,
                          {{PICK_FUTILITY_CAPTURES, caps}, {PICK_FUTILITY_CHECKS, QuietChecks(targets)}});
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
    MovePicker p = StartPicker(PICK_GAIN, hash);
    p.gainThreshold = threshold;
    CheckStagedSequence(&p, PICK_GAIN_HASH,
                        {{PICK_GAIN_CAPTURES, allCaps},
                         {PICK_GAIN_CHECKS, QuietChecks(EnemyPieces())},
                         {PICK_GAIN_MOVES, GainMoves(threshold)}});
    ClearPositionalGains();
  });
}

TEST(MovePickerTest, CallerFilledListAndPhasesPastTheEnd) {
  SetFen(MOVE_LIST_POSITIONS[0].fen);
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

// The picker's order in one small position: white queen takes a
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
