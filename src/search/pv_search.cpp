/*
 * Searches a principal-variation node by trying the hash move with the full window and testing
 * most other moves with a zero window first. It settles cheap exits and the table probe, may
 * search itself at lower depth to find a hash move, and may extend that move when the alternatives
 * look clearly worse. The move loop then raises alpha until a cut or the end of the list. Parent
 * and child share the child slot, through which the best move travels upward, and table stores
 * need the current record to be this node's again.
 */
#include "search/pv_search.h"

#include "board/capture_gen.h"
#include "board/make_move.h"
#include "board/picker.h"
#include "board/position.h"
#include "board/stored_move.h"
#include "eval/evaluate.h"
#include "eval/material.h"
#include "protocol/search_control.h"
#include "search/cut_search.h"
#include "search/evasion_order.h"
#include "search/excluded_search.h"
#include "search/hash_probe.h"
#include "search/history.h"
#include "search/low_depth.h"
#include "search/node_frame.h"
#include "search/node_picker.h"
#include "search/pv_quiescence.h"
#include "search/scores.h"
#include "search/transposition.h"

template <Color Us> int32_t PvSearch(int32_t alpha, int32_t beta, int32_t depth, int32_t inCheck) {
  constexpr Color Them = ColorTraits<Us>::Them;
  typedef NodeSide<Us> S;
  if (PlyGuardHit()) return currentPly->staticEval;
  int32_t clamped;
  if (PvWindowClamped(alpha, beta, clamped)) return clamped;
  // This comes before the draw test because quiescence makes its own.
  if (depth <= 1) return inCheck ? PvQuiescenceInCheck<Us>(alpha, beta, 1) : PvQuiescence<Us>(alpha, beta, 1);
  if (IsDrawByRule()) return 0;
  ClearChildSlot();

  // Probe: only an exact entry ends the node (never in analysis mode); the
  // deepest bound of any same-lock slot decides whether to deepen internally.
  uint32_t hashMove = 0;
  int bestLowerDepth = 0;
  int32_t probeDepth = 0;
  {
    HashEntry* bucket = HashBucket(currentPly->key);
    const uint32_t lock = HashLock(currentPly->key);
    for (int i = 0; i < 4; i++) {
      HashEntry& e = bucket[i];
      if (e.lock != lock) continue;
      if (ConsiderHashCandidate(e, hashMove, bestLowerDepth)) ChildSlot() = Move(e.move);
      const bool lowerDeeper = e.lowerDepth > e.upperDepth;
      // The deeper of the two bounds stands for the slot, and an exact return takes its value from
      // that same side.
      const int32_t slotDepth = lowerDeeper ? e.lowerDepth : e.upperDepth;
      if (slotDepth > probeDepth) probeDepth = slotDepth;
      if ((e.flags & HASH_EXACT) && slotDepth >= depth) {
        e.age = uint8_t(hashGeneration);
        if (!analysisMode) return lowerDeeper ? e.lowerValue : e.upperValue;
      }
    }
  }

  // Internal deepening: the same node with a window widened by depth; a
  // success hands its final move back through the child slot.
  {
    const int32_t lo = alpha - depth, hi = beta + depth;
    // At depth 12 this searches at 4 and then, if that beat lo, at 8; at depths 6 to 9 only the
    // second search runs.
    if (hashMove == 0 && depth >= 6) {
      bool ok = true;
      if (depth >= 10) {
        ok = PvSearch<Us>(lo, hi, depth - 8, inCheck) > lo;
        if (ok) hashMove = ChildSlot();
      }
      if (ok && PvSearch<Us>(lo, hi, depth - 4, inCheck) > lo) hashMove = ChildSlot();
    } else if (depth >= 10 && depth > probeDepth + 8) {
      // A hash move exists but comes from a much shallower entry: depth 20 with probeDepth 10
      // searches at 12, then 16, while probeDepth 12 would not qualify. If the first search fails
      // low, the stored move is kept.
      if (PvSearch<Us>(lo, hi, depth - 8, inCheck) > lo) {
        hashMove = ChildSlot();
        if (PvSearch<Us>(lo, hi, depth - 4, inCheck) > lo) hashMove = ChildSlot();
      }
    }
  }

  MovePicker picker;
  // Set up only now, since internal deepening may have replaced hashMove.
  SetUpPicker(picker, hashMove, S::EnemyPieces());
  int32_t preExtension = 0;
  if (inCheck) {
    MoveEntry* end = GenerateEvasions<Us>(picker.moves, ~Bitboard(0));
    OrderEvasions<EVASION_HISTORY_MASK_ALL, EVASION_HASH_FIRST>(picker.moves, end, hashMove);
    picker.phase = PICK_LIST;
    const int32_t generated = int32_t(end - picker.moves);
    // Few replies make the node forcing. This counts generated evasions, before any legality test.
    preExtension = generated <= 1 ? 2 : generated == 2 ? 1 : 0;
  }

  // Singular test: the hash move's own value at depth - 10 against what the
  // other moves reach without it.
  if (depth >= 16 && hashMove != 0 && preExtension < 2 && IsPseudoLegal<Us>(Move(hashMove))) {
    if (MakeLegalMove<Us>(hashMove, -EVAL_FULL_WINDOW, EVAL_FULL_WINDOW)) {
      const int32_t v = -PvSearch<Them>(-beta, -alpha, depth - 10, ChildInCheck<Us>());
      UndoMove<Us>(Move(hashMove));
      // At depth 20, h is 10 and xd is 10. If the hash move scored 30, the others failing to reach
      // 20 gives extension 1, and failing to reach 10 as well gives 2. From depth 24 on the
      // reduction stays at 12.
      const int32_t h = depth / 2;
      const int32_t xd = depth - (h < 12 ? h : 12);
      const uint32_t m = hashMove & MOVE_MASK;
      if (inCheck) {
        if (ExcludedSearchInCheck<Us>(v - h, xd, m) < v - h) {
          preExtension = 1;
          if (ExcludedSearchInCheck<Us>(v - depth, xd, m) < v - depth) preExtension = 2;
        }
      } else {
        if (ExcludedSearch<Us>(v - h, xd, m) < v - h) {
          preExtension = 1;
          if (ExcludedSearch<Us>(v - depth, xd, m) < v - depth) preExtension = 2;
        }
      }
    }
  }

  int32_t best = SCORE_NONE;
  uint32_t bestMove = 0;
  uint32_t entry;
  while ((entry = NextMove<Us>(&picker)) != 0) {
    const uint32_t move = entry & MOVE_MASK;
    // Such a move is worth a draw without being searched. Lifting best to 0 also keeps the node
    // from being taken for one without legal moves.
    if (IsReverseMove(move, alpha)) {
      if (best < 0) best = 0;
      continue;
    }
    if (!MakeLegalMove<Us>(move, -EVAL_FULL_WINDOW, EVAL_FULL_WINDOW)) continue;
    const bool check = ChildInCheck<Us>();
    int32_t x;
    if (IsPassedPawnPush<Us>(move, 5))
      x = 2;
    else if (currentPly->captured != 0 || check ||
             (inCheck && GamePhaseOf(currentPly->materialSignature) >= HEAVY_MATERIAL_PHASE) ||
             IsPassedPawnPush<Us>(move, 3))
      x = 1;
    else
      x = 0;
    // The pre-extension reaches only the hash move, and is lost once a different move gets here
    // first.
    if (move == hashMove) {
      if (preExtension > x) x = preExtension;
    } else {
      preExtension = 0;
    }
    // A move normally costs 2 half plies; x = 1 halves that and x = 2 keeps the full depth.
    const int32_t nd = depth - 2 + x;
    int32_t v;
    // At nd of 1 or less the child goes straight to quiescence. Without a hash move even the first
    // move takes the zero-window path.
    if (move == hashMove || nd <= 1) {
      v = -PvSearch<Them>(-beta, -alpha, nd, check);
    } else {
      int32_t r;
      if (nd > 7)
        r = check ? CutSearchInCheck<Them>(-alpha, nd) : CutSearch<Them>(-alpha, nd);
      else
        r = check ? LowDepthSearchInCheck<Them>(-alpha, nd) : LowDepthSearch<Them>(-alpha, nd);
      v = -r;
      // The zero-window result only shows that the move beats alpha; the full window finds its
      // value.
      if (v > alpha) v = -PvSearch<Them>(-beta, -alpha, nd, check);
    }
    UndoMove<Us>(Move(move));
    if (v <= alpha) RecordFailStatistics(move, depth, alpha);
    if (v > best) {
      best = v;
      if (v > alpha) {
        HashStoreLower(currentPly->key, move, depth, v);
        alpha = v;
        bestMove = move;
        if (v >= beta) {
          RecordCutStatistics(move, depth);
          return v;
        }
      }
    }
  }
  ChildSlot() = Move(bestMove);
  if (best == SCORE_NONE) {
    // A node without a legal move stores nothing and makes no move, so the
    // internal deepening repeats it at every smaller depth, a number of
    // calls that grows exponentially with the depth, and the check made on
    // counted moves never runs; these returns are counted the same way.
    static uint32_t movelessReturns;
    // One return in 4096 triggers the check; each colour's instantiation has its own counter.
    if ((++movelessReturns & 0xfff) == 0) CheckTimeAndInput(0);
    return inCheck ? MatedScore() : 0;
  }
  // No move raised alpha, so best is only an upper bound.
  if (bestMove == 0) {
    HashStoreUpper(currentPly->key, depth, best);
    return best;
  }
  RecordCutStatistics(bestMove, depth);
  HashStoreExact(bestMove, depth, best, HASH_EXACT);
  return best;
}

template int32_t PvSearch<White>(int32_t, int32_t, int32_t, int32_t);
template int32_t PvSearch<Black>(int32_t, int32_t, int32_t, int32_t);
