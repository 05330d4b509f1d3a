// The one body of the all-node search and of the excluded-move search, each
// in a plain and an in-check form. The excluded kind differs only in the
// left-out move, its own table key, its gain-prune margins, its stores and
// the missing stalemate test; all_search.cpp and excluded_search.cpp each
// instantiate their kind from here.
#pragma once

#include <cstdint>
#include <type_traits>

#include "board/make_move.h"
#include "board/picker.h"
#include "board/position.h"
#include "board/see.h"
#include "board/stored_move.h"
#include "core/color.h"
#include "core/types.h"
#include "eval/gain.h"
#include "search/cut_search.h"
#include "search/evasion_order.h"
#include "search/excluded_search.h"
#include "search/hash_probe.h"
#include "search/history.h"
#include "search/low_depth.h"
#include "search/node_frame.h"
#include "search/node_picker.h"
#include "search/quiescence.h"
#include "search/transposition.h"

// Tries a null move first, then the picker's moves, each with a zero window at beta. A fail high
// returns the child's value at once; a fail low returns beta - 1, since pruned moves have no
// score. Depth is in half plies, and the shifts by depth - 6 need it to be at least 6.
template <Color Us, bool Excluded> int32_t AllNode(int32_t beta, int32_t depth, uint32_t excluded) {
  constexpr Color Them = ColorTraits<Us>::Them;
  typedef NodeSide<Us> S;
  typedef typename std::conditional<Excluded, ExcludedProbeRules, AllProbeRules>::type Rules;
  // Gain-prune margins: the excluded kind drops fewer moves.
  constexpr int32_t GAIN_FACTOR = Excluded ? 6 : 5;
  constexpr int32_t GAIN_BASE = Excluded ? 30 : 35;

  if (PlyGuardHit()) return currentPly->staticEval;
  int32_t clamped;
  if (WindowClamped(beta, clamped)) return clamped;
  ClearChildSlot();
  if (IsDrawByRule()) return 0;
  // The separate key keeps results found without the excluded move from answering for the whole
  // node.
  const uint64_t key = Excluded ? ExcludedMoveKey<Us>(currentPly->key, excluded) : currentPly->key;
  const HashProbeResult probe = HashProbe<Rules>(key, beta, depth, SideHasPieceBit<Us>());
  if (probe.cut) return probe.value;
  const uint32_t hashMove = probe.hashMove;
  const int32_t eval = currentPly->staticEval;

  if (NullMoveAllowed<Us>(beta)) {
    MakeNullMove();
    const int32_t v = -SearchChildByDepth<Them, CutSearch<Them>>(1 - beta, NullMoveDepth(depth, eval, beta));
    UndoNullMove();
    if (v >= beta) {
      // A null-move cutoff has no move to store, so it is written only when the probe gave no hash
      // move.
      if (hashMove == 0) {
        if (Excluded)
          HashStoreLower(key, 0, depth, v);
        else
          HashStoreLowerAll(0, depth, v);
      }
      return v;
    }
  }

  MovePicker picker;
  int32_t count = SetUpDeepPicker<Us>(picker, hashMove, beta, depth, eval, 192);

  uint32_t entry;
  while ((entry = NextMove<Us>(&picker)) != 0) {
    const uint32_t move = entry & MOVE_MASK;
    if (Excluded && move == excluded) continue;
    if (IsReverseMove(move, beta)) {
      // Skipped and pruned moves still count: count drives later prunes and reductions and goes
      // into the stalemate test.
      count++;
      continue;
    }
    const int from = MoveFrom(move);
    if (depth < 20 && picker.phase == PICK_QUIET && (S::OwnXrayBlockers(currentPly) & SquareBit(from)) == 0) {
      // At depth 10 with count 8 the plain kind drops a move when gain + 80 + eval < beta + 51,
      // the excluded kind when gain + 96 + eval < beta + 46.
      if (count >= 6 && (entry & ENTRY_MARK_OR_SPECIAL) == 0 &&
          GainTable[GainIndex(board[from], entry)] + (GAIN_FACTOR << (depth - 6)) + eval < beta + GAIN_BASE + 2 * count) {
        count++;
        continue;
      }
      // The margin doubles with each half ply: at depth 10 the exchange test needs eval < beta +
      // 93, at depth 12 eval < beta - 3.
      if ((2 << (depth - 6)) + eval < beta + 125 && from != S::OwnKingSquare() && (entry & ENTRY_MARK) == 0 &&
          !SeeOk<Us>(Move(move))) {
        count++;
        continue;
      }
    }
    if (!MakeLegalMove<Us>(move, beta - DEEP_EVAL_MARGIN, beta + DEEP_EVAL_MARGIN)) continue;
    const int32_t e = IsPassedPawnPush<Us>(move, 5) ? 1 : 0;
    int32_t v;
    if (ChildInCheck<Us>()) {
      v = -CutSearchInCheck<Them>(1 - beta, depth - 1);
    } else {
      // The child's staticEval is from the opponent's side, hence the minus. At depth 10 with
      // count 6, a non-capture is dropped when the evaluation for Us is below beta - 41. The move
      // is already made, so it must be undone before going on.
      if (count > 5 && depth < 20 && currentPly->captured == 0 &&
          (2 << (depth - 6)) - currentPly->staticEval < beta + count - 15) {
        UndoMove<Us>(Move(move));
        count++;
        continue;
      }
      if (picker.phase == PICK_QUIET && count >= 3) {
        // The reduction grows with the logarithm of count: at depth 12 with count 7 and e = 0, the
        // first search gets 10 - 3 = 7 half plies. A fail high there must be confirmed at the full
        // 10.
        const int32_t r = depth - 2 + e - FloorLog2(uint32_t(count + 1));
        v = -SearchChildByDepth<Them, CutSearch<Them>>(1 - beta, r);
        if (v >= beta) v = -SearchChildByDepth<Them, CutSearch<Them>>(1 - beta, depth - 2 + e);
      } else {
        v = -SearchChildByDepth<Them, CutSearch<Them>>(1 - beta, depth - 2 + e);
      }
    }
    UndoMove<Us>(Move(move));
    count++;
    if (v >= beta) {
      RecordCutStatistics(move, depth);
      if (Excluded)
        HashStoreLower(key, move, depth, v);
      else
        HashStoreLowerAll(move, depth, v);
      return v;
    }
    RecordFailStatistics(move, depth, beta);
  }
  // The excluded move exists, so an excluded search never claims stalemate.
  if (!Excluded && IsStalemate(count, picker.phase)) return 0;
  HashStoreUpper(key, depth, beta - 1);
  return beta - 1;
}

// In check there is no null move and no margin pruning. A fail low returns the best value found,
// not beta - 1; without a legal evasion that is still the mated score best started from.
template <Color Us, bool Excluded> int32_t AllNodeInCheck(int32_t beta, int32_t depth, uint32_t excluded) {
  constexpr Color Them = ColorTraits<Us>::Them;
  typedef typename std::conditional<Excluded, ExcludedInCheckProbeRules, AllInCheckProbeRules>::type Rules;

  if (PlyGuardHit()) return currentPly->staticEval;
  int32_t clamped;
  if (WindowClamped(beta, clamped)) return clamped;
  const uint64_t key = Excluded ? ExcludedMoveKey<Us>(currentPly->key, excluded) : currentPly->key;
  ClearChildSlot();
  if (IsDrawByRule()) return 0;
  const HashProbeResult probe = HashProbe<Rules>(key, beta, depth, false);
  if (probe.cut) return probe.value;
  // The stored move is tested against this board before EvasionSource gets it.
  const uint32_t hashMove = HashMoveIfPseudoLegal<Us>(probe.hashMove);
  int32_t best = MatedScore();

  EvasionSource<> source(hashMove);
  int32_t count = 0;
  uint32_t move;
  while ((move = source.Next<Us>()) != 0) {
    if (Excluded && move == excluded) continue;
    if (IsReverseMove(move, beta)) {
      count++;
      // A reverse move is valued as a draw without a search, so best is at least 0.
      if (best < 0) best = 0;
      continue;
    }
    if (!MakeLegalMove<Us>(move, beta - DEEP_EVAL_MARGIN, beta + DEEP_EVAL_MARGIN)) continue;
    const int32_t heavy = HeavyMaterialExtension(currentPly);
    int32_t v = 0;
    if (ChildInCheck<Us>()) {
      const int32_t nd = depth - 1;
      v = -(nd <= 7 ? LowDepthSearchInCheck<Them>(1 - beta, nd) : CutSearchInCheck<Them>(1 - beta, nd));
    } else {
      bool full = true;
      if (count >= 1) {
        // Count 1 loses one half ply, higher counts two: at depth 12 with heavy = 0 the searches
        // get 10, 9, then 8. Only a fail high is repeated at 10.
        const int32_t r = depth - 2 + heavy - (count < 2 ? count : 2);
        v = -SearchChildByDepth<Them, CutSearch<Them>>(1 - beta, r);
        full = v >= beta;
      }
      if (full) v = -SearchChildByDepth<Them, CutSearch<Them>>(1 - beta, depth - 2 + heavy);
    }
    UndoMove<Us>(Move(move));
    if (v > best) best = v;
    if (v >= beta) {
      if (Excluded)
        HashStoreLower(key, move, StoreDepth(depth), v);
      else
        HashStoreLowerAll(move, StoreDepth(depth), v);
      return v;
    }
    count++;
  }
  HashStoreUpper(key, StoreDepth(depth), best);
  return best;
}
