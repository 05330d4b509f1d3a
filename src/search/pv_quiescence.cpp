/*
 * Settles captures, quiet checks and some other quiet moves with an open window, so that a
 * principal-variation line ends in a stable value. Both forms first ask a shared entry step for an
 * early answer, then keep window, best value and best move in one PvNode while moves are made,
 * searched and undone. They call each other according to whether the child is in check, with the
 * window negated and swapped. Bounds are stored under the current record's key, so a move must be
 * undone before its result is recorded.
 */
#include "search/pv_quiescence.h"

#include "board/capture_gen.h"
#include "board/picker.h"
#include "board/quiet_gen.h"
#include "board/see.h"
#include "search/hash_move_mark.h"
#include "search/hash_probe.h"
#include "search/node_frame.h"

namespace {

// Ply guard, draw tests, clamp and the full-window probe shared by both
// forms; true when the node is answered (result set), else hashMove is the
// probe's move.
inline bool PvQuiescenceEntry(int32_t alpha, int32_t beta, int32_t& result, uint32_t& hashMove) {
  if (PlyGuardHit()) {
    result = currentPly->staticEval;
    return true;
  }
  if (IsDrawByRule()) {
    result = 0;
    return true;
  }
  if (PvWindowClamped(alpha, beta, result)) return true;
  const uint64_t key = currentPly->key;
  HashEntry* bucket = HashBucket(key);
  const uint32_t lock = HashLock(key);
  int bestLowerDepth = 0;
  for (int i = 0; i < 4; i++) {
    const HashEntry& e = bucket[i];
    if (e.lock != lock) continue;
    // An exact entry of any depth ends the node, in analysis too.
    if (e.flags & HASH_EXACT) {
      result = e.upperValue;
      return true;
    }
    // Depth 0 marks a side of the entry without a bound. Any other depth is enough, as this search
    // itself stores at depth 1.
    if (e.lowerDepth != 0 && e.lowerValue >= beta) {
      result = e.lowerValue;
      return true;
    }
    if (e.upperDepth != 0 && e.upperValue <= alpha) {
      result = e.upperValue;
      return true;
    }
    ConsiderHashCandidate(e, hashMove, bestLowerDepth);
  }
  return false;
}

// The running state of a node: update U and end E work on it.
struct PvNode {
  int32_t alpha, beta, best;
  uint32_t bestMove;
};

// Makes, tests and searches one move with the running window; true with v
// set when it was legal.
template <Color Us> inline bool SearchPvMove(uint32_t move, const PvNode& n, int32_t childDepth, int32_t& v) {
  constexpr Color Them = ColorTraits<Us>::Them;
  if (!MakeLegalMove<Us>(move, -EVAL_FULL_WINDOW, EVAL_FULL_WINDOW)) return false;
  if (ChildInCheck<Us>())
    v = -PvQuiescenceInCheck<Them>(-n.beta, -n.alpha, childDepth);
  else
    v = -PvQuiescence<Them>(-n.beta, -n.alpha, childDepth);
  UndoMove<Us>(Move(move));
  return true;
}

// Update U: true when v reached beta (stored, the node returns v).
inline bool UpdatePv(PvNode& n, uint32_t move, int32_t v) {
  // best follows v even below alpha, but only a value above alpha names a best move and narrows
  // the window for later moves. Only a beta cut is stored here; a smaller raise waits for EndPv.
  if (v > n.best) {
    n.best = v;
    if (v > n.alpha) {
      n.alpha = v;
      n.bestMove = move;
      if (v >= n.beta) {
        HashStoreLower(currentPly->key, move, 1, v);
        return true;
      }
    }
  }
  return false;
}

// End E: exact only when a move (not the stand pat) raised alpha.
inline int32_t EndPv(const PvNode& n) {
  // With alpha 0 and a stand pat of 40, a node whose moves all stay at or below 40 arrives with
  // bestMove 0, and 40 is stored as an upper bound.
  if (n.bestMove != 0)
    HashStoreExact(n.bestMove, 1, n.best, HASH_EXACT);
  else
    HashStoreUpper(currentPly->key, 1, n.best);
  return n.best;
}

}  // namespace

// The counter opens the stages: losing captures need depth above 0, gain moves at least 0 and
// quiet checks at least -2, while the other captures are tried at any depth.
template <Color Us> int32_t PvQuiescence(int32_t alpha, int32_t beta, int32_t depth) {
  typedef NodeSide<Us> S;
  constexpr Color Them = ColorTraits<Us>::Them;
  int32_t result;
  uint32_t hashMove = 0;
  if (PvQuiescenceEntry(alpha, beta, result, hashMove)) return result;

  const int32_t eval = currentPly->staticEval;
  const int32_t standPat = eval + 5;
  if (standPat >= beta) return standPat;
  PvNode n{alpha, beta, 0, 0};
  Bitboard targets = S::EnemyPieces();
  // Three bands. With alpha 100 and eval -450, stand pat is -445: below -60 and -400, so pawns and
  // minors are dropped as targets, but not below -700, so rooks stay. best becomes -285, which is
  // stand pat + 160 and therefore still under alpha.
  if (standPat > alpha) {
    n.alpha = standPat;
    n.best = standPat;
  } else if (standPat >= alpha - 160) {
    n.best = standPat;
  } else {
    targets &= ~S::EnemyPawns();
    if (standPat < alpha - 500) targets &= ~S::EnemyMinors();
    if (standPat < alpha - 800) targets &= ~S::EnemyRooks();
    n.best = eval + 165;
  }

  MoveEntry list[MOVE_LIST_SIZE];
  // Captures that fail the exchange test, in the order met.
  MoveEntry deferred[MOVE_LIST_SIZE];
  int deferredCount = 0;
  GenerateCaptures<Us>(list, targets);
  MarkHashMove(list, hashMove, HASH_CAPTURE_MARK);
  for (MoveEntry* p = list;; ++p) {
    const MoveEntry e = SelectLargest(p);
    if (e == 0) break;
    const uint32_t move = e & MOVE_MASK;
    // The exchange test comes last, so it runs only for entries without class bits, and the hash
    // move is never deferred.
    if (!((e & CAPTURE_CLASS_BITS) != 0 || move == hashMove || SeeOk<Us>(Move(move)))) {
      deferred[deferredCount++] = e;
      continue;
    }
    int32_t v;
    if (SearchPvMove<Us>(move, n, depth - 1, v) && UpdatePv(n, move, v)) return v;
  }

  // A lone evasion passes its depth on unchanged, so depth 1 can occur again below an in-check
  // node.
  if (depth > 0) {
    for (int i = 0; i < deferredCount; i++) {
      const uint32_t move = deferred[i] & MOVE_MASK;
      int32_t v;
      if (SearchPvMove<Us>(move, n, depth - 1, v) && UpdatePv(n, move, v)) return v;
    }
  }

  // The shift is evaluated only once the depth test has passed.
  const bool checksTried = depth >= -2 && eval >= n.alpha - (12 << (depth + 5)) - 100;
  // The margin shrinks with the counter: 868 at depth 1, 484 at 0, 292 at -1 and 196 at -2,
  // measured from the alpha already raised by captures.
  if (checksTried) {
    GenerateQuietChecks<Us>(list, targets);
    for (MoveEntry* p = list; *p != 0; ++p) {
      const uint32_t move = *p & MOVE_MASK;
      int32_t v;
      if (SearchPvMove<Us>(move, n, depth - 1, v) && UpdatePv(n, move, v)) return v;
    }
  }

  if (checksTried && depth >= 0 && eval + 150 >= n.alpha) {
    // The second argument is what eval lacks to reach alpha. It lies between 5 and 150: alpha is
    // at least eval + 5 after the stand pat step, and the test above caps the gap.
    GenerateGainMoves<Us>(list, n.alpha - eval);
    for (MoveEntry* p = list; *p != 0; ++p) {
      const uint32_t move = *p & MOVE_MASK;
      if (!MakeLegalMove<Us>(move, -EVAL_FULL_WINDOW, EVAL_FULL_WINDOW)) continue;
      // The current record is now the child's, hence the negated eval. Moves that still fall short
      // of alpha are dropped, and so are checks, which had their own stage above.
      if (-currentPly->staticEval < n.alpha || ChildInCheck<Us>()) {
        UndoMove<Us>(Move(move));
        continue;
      }
      // The gain child restarts the counter at 0.
      const int32_t v = -PvQuiescence<Them>(-n.beta, -n.alpha, 0);
      UndoMove<Us>(Move(move));
      if (v > n.best) {
        n.best = v;
        if (v > n.alpha) {
          n.alpha = v;
          n.bestMove = move;
          // Unlike UpdatePv, this stage stores a lower bound at each alpha raise, not just at a
          // cut.
          HashStoreLower(currentPly->key, move, 1, v);
          if (v >= n.beta) return v;
        }
      }
    }
  }

  return EndPv(n);
}

template <Color Us> int32_t PvQuiescenceInCheck(int32_t alpha, int32_t beta, int32_t depth) {
  typedef NodeSide<Us> S;
  int32_t result;
  uint32_t hashMove = 0;
  if (PvQuiescenceEntry(alpha, beta, result, hashMove)) return result;

  const int32_t eval = currentPly->staticEval;
  PvNode n{alpha, beta, 0, 0};
  Bitboard targets;
  // With all evasions allowed, best may start at the mated score. Once targets are narrowed, an
  // empty list proves no mate, so best starts from eval instead: for alpha 0 and eval -1000, pawns
  // and minors are dropped and best is -790, still below alpha.
  if (eval + 10 >= alpha) {
    targets = ~Bitboard(0);
    n.best = MatedScore();
  } else {
    targets = S::EnemyPieces();
    n.best = eval + 10;
    if (eval + 10 < alpha - 200) {
      targets &= ~S::EnemyPawns();
      n.best = eval + 210;
      if (n.best < alpha - 500) targets &= ~S::EnemyMinors();
    }
  }

  MoveEntry list[MOVE_LIST_SIZE];
  MoveEntry* end = GenerateEvasions<Us>(list, targets);
  // A forced reply costs no depth. The count is taken before the legality test and after any
  // narrowing of targets.
  const int32_t childDepth = end - list == 1 ? depth : depth - 1;
  MarkHashMove(list, hashMove, HASH_EVASION_MARK);
  for (MoveEntry* p = list;; ++p) {
    const MoveEntry e = SelectLargest(p);
    if (e == 0) break;
    const uint32_t move = e & MOVE_MASK;
    int32_t v;
    if (!SearchPvMove<Us>(move, n, childDepth, v)) continue;
    if (v > n.best) {
      n.best = v;
      if (v > n.alpha) {
        HashStoreLower(currentPly->key, move, 1, v);
        if (v >= n.beta) return v;
        n.alpha = v;
        n.bestMove = move;
      }
    }
  }
  return EndPv(n);
}

// The template bodies live in this source file, so both colours must be instantiated here for the
// header's wrappers to link.
template int32_t PvQuiescence<White>(int32_t, int32_t, int32_t);
template int32_t PvQuiescence<Black>(int32_t, int32_t, int32_t);
template int32_t PvQuiescenceInCheck<White>(int32_t, int32_t, int32_t);
template int32_t PvQuiescenceInCheck<Black>(int32_t, int32_t, int32_t);
