/*
 * Answers whether the side to move reaches beta, with one routine for nodes out of check and one
 * for nodes in check. Cheap exits come first: ply guard, window clamp, draw rule and table probe.
 * The move loop then makes a move, searches the child against 1 - beta, undoes the move and stops
 * at the first score that reaches beta. Both routines take their singular extension from the same
 * helper and store their result as a lower or upper bound.
 */
#include "search/cut_search.h"

#include "board/make_move.h"
#include "board/picker.h"
#include "board/position.h"
#include "board/stored_move.h"
#include "eval/gain.h"
#include "search/all_search.h"
#include "search/evasion_order.h"
#include "search/excluded_search.h"
#include "search/hash_probe.h"
#include "search/history.h"
#include "search/low_depth.h"
#include "search/node_frame.h"
#include "search/node_picker.h"
#include "search/quiescence.h"
#include "search/transposition.h"

namespace {

// The singular extension of a hash move m: 1 (2 near the root) when no other
// move reaches beta - d at the test depth, 1 or 2 more when none reaches
// beta - 2d either. Search is ExcludedSearch or its in-check twin.
template <int32_t (*Search)(int32_t, int32_t, uint32_t)>
int32_t SingularExtension(int32_t beta, int32_t depth, uint32_t m) {
  // Takes off half the depth but at most 12: depth 16 is tested at 8, depth 30 at 18.
  const int32_t t = depth - (depth / 2 < 12 ? depth / 2 : 12);
  const int32_t p = NodePly();
  int32_t ext = 0;
  if (Search(beta - depth, t, m) < beta - depth) {
    // At depth 20 the extra unit needs ply 5 or less here and ply 2 or less in the second test, so
    // the total can reach 4.
    ext = 1 + (4 * p <= depth ? 1 : 0);
    if (Search(beta - 2 * depth, t, m) < beta - 2 * depth) ext += 1 + (8 * p <= depth ? 1 : 0);
  }
  return ext;
}

}  // namespace

template <Color Us> int32_t CutSearch(int32_t beta, int32_t depth) {
  constexpr Color Them = ColorTraits<Us>::Them;
  typedef NodeSide<Us> S;
  if (PlyGuardHit()) return currentPly->staticEval;
  int32_t clamped;
  if (WindowClamped(beta, clamped)) return clamped;
  // A caller deepening at this same node reads the slot after a cut, so no old move may survive;
  // the probe writes its candidates only afterwards.
  ClearChildSlot();
  if (IsDrawByRule()) return 0;
  const HashProbeResult probe = HashProbe<CutProbeRules>(currentPly->key, beta, depth, SideHasPieceBit<Us>());
  if (probe.cut) return probe.value;
  uint32_t hashMove = probe.hashMove;
  const int32_t eval = currentPly->staticEval;

  if (NullMoveAllowed<Us>(beta)) {
    MakeNullMove();
    // Scores are integers, so a child result below 1 - beta negates to at least beta.
    const int32_t v = -SearchChildByDepth<Them, AllSearch<Them>>(1 - beta, NullMoveDepth(depth, eval, beta));
    UndoNullMove();
    if (v >= beta) {
      if (hashMove == 0) HashStoreLower(currentPly->key, 0, depth, v);
      return v;
    }
  }

  // Internal deepening: a shallower search of this position names the move
  // to try first; a cut without a move (null move, early exit) leaves 0.
  if (hashMove == 0 && depth >= 6) {
    // The split keeps CutSearch at its minimum depth of 8: depth 12 recurses with 8, depth 11 goes
    // to the low-depth search with 7.
    const int32_t v = depth >= 12 ? CutSearch<Us>(beta, depth - 4) : LowDepthSearch<Us>(beta, depth - 4);
    if (v >= beta) hashMove = ChildSlot();
  }

  int32_t ext = 0;
  // Table entries match on a 32-bit lock only, so the move may stem from another position and must
  // be playable here first.
  if (depth >= 16 && hashMove != 0 && IsPseudoLegal<Us>(Move(hashMove)))
    ext = SingularExtension<ExcludedSearch<Us>>(beta, depth, hashMove & MOVE_MASK);

  MovePicker picker;
  int32_t count = SetUpDeepPicker<Us>(picker, hashMove, beta, depth, eval, 240);

  uint32_t entry;
  while ((entry = NextMove<Us>(&picker)) != 0) {
    const uint32_t move = entry & MOVE_MASK;
    const int from = MoveFrom(move);
    if (IsReverseMove(move, beta)) {
      // Skipped moves still count, because the total feeds the pruning and reduction formulas and
      // the stalemate test after the loop.
      count++;
      continue;
    }
    // With depth 10, beta 100 and count 6, the move is skipped when gain + 16 + eval < 147. Depth
    // is at least 8 here, so the shift is never negative.
    if (count >= 6 && picker.phase == PICK_QUIET && (entry & ENTRY_MARK_OR_SPECIAL) == 0 &&
        (S::OwnXrayBlockers(currentPly) & SquareBit(from)) == 0 && depth < 20 &&
        GainTable[GainIndex(board[from], entry)] + (1 << (depth - 6)) + eval < beta + 35 + 2 * count) {
      count++;
      continue;
    }
    const bool isHash = move == hashMove;
    const bool recapture = isHash && IsRecapture(move);
    if (!MakeLegalMove<Us>(move, beta - DEEP_EVAL_MARGIN, beta + DEEP_EVAL_MARGIN)) continue;
    // The singular extension belongs to the hash move as handed out first;
    // once another move came, a second delivery of it does not get it back.
    if (!isHash) ext = 0;
    int32_t e = IsPassedPawnPush<Us>(move, isHash ? 3 : 5) ? 1 : 0;
    if (recapture) e++;
    // The larger extension wins; they are not added up.
    const int32_t w = ext > e ? ext : e;
    int32_t v;
    if (ChildInCheck<Us>()) {
      v = -AllSearchInCheck<Them>(1 - beta, depth - 2 + (w > 1 ? w : 1));
    } else {
      // currentPly is now the child's record, so its negated evaluation is ours: with depth 10,
      // beta 100 and count 6, the move is dropped when ours is below 59.
      if (count > 2 && depth < 20 && currentPly->captured == 0 &&
          (2 << (depth - 6)) - currentPly->staticEval < beta + count - 15) {
        UndoMove<Us>(Move(move));
        count++;
        continue;
      }
      if (picker.phase == PICK_QUIET && w == 0) {
        // Depth 20 with count 4 gives 20 - 6 - 3 = 11; a reduced score that reaches beta must be
        // confirmed at depth - 2.
        const int32_t r = depth - 6 - FloorLog2(uint32_t(count + 4));
        v = -SearchChildByDepth<Them, AllSearch<Them>>(1 - beta, r);
        if (v >= beta) v = -SearchChildByDepth<Them, AllSearch<Them>>(1 - beta, depth - 2);
      } else {
        v = -SearchChildByDepth<Them, AllSearch<Them>>(1 - beta, depth - 2 + w);
      }
    }
    // The undo comes first because the statistics and the stored key are read from this node's
    // board and record.
    UndoMove<Us>(Move(move));
    count++;
    if (v >= beta) {
      RecordCutStatistics(move, depth);
      HashStoreLower(currentPly->key, move, depth, v);
      return v;
    }
    RecordFailStatistics(move, depth, beta);
  }
  if (IsStalemate(count, picker.phase)) return 0;
  // Pruned moves have no score and no best is kept, so beta - 1 is the tightest bound to claim.
  HashStoreUpperCut(depth, beta - 1);
  return beta - 1;
}

// There is no null move and no static pruning here; late evasions are only reduced.
template <Color Us> int32_t CutSearchInCheck(int32_t beta, int32_t depth) {
  constexpr Color Them = ColorTraits<Us>::Them;
  if (PlyGuardHit()) return currentPly->staticEval;
  int32_t clamped;
  if (WindowClamped(beta, clamped)) return clamped;
  ClearChildSlot();
  if (IsDrawByRule()) return 0;
  const HashProbeResult probe = HashProbe<CutInCheckProbeRules>(currentPly->key, beta, depth, false);
  if (probe.cut) return probe.value;
  // EvasionSource hands this move out without generating it, so it must be checked beforehand.
  const uint32_t hashMove = HashMoveIfPseudoLegal<Us>(probe.hashMove);
  // With no legal evasion this value stands and is returned as the mate score.
  int32_t best = MatedScore();

  int32_t ext = 0;
  if (depth >= 16 && hashMove != 0) ext = SingularExtension<ExcludedSearchInCheck<Us>>(beta, depth, hashMove);

  // d - 7 >= 2 whenever d > 8, so the logarithm is defined.
  const int32_t lateReduction = depth > 8 ? FloorLog2(uint32_t(depth - 7)) : 0;
  EvasionSource<> source(hashMove);
  int32_t count = 0;
  uint32_t move;
  while ((move = source.Next<Us>()) != 0) {
    if (move != hashMove) ext = 0;
    if (IsReverseMove(move, beta)) {
      count++;
      // The skipped move counts as a draw in hand, so the node is worth at least 0.
      if (best < 0) best = 0;
      continue;
    }
    if (!MakeLegalMove<Us>(move, beta - DEEP_EVAL_MARGIN, beta + DEEP_EVAL_MARGIN)) continue;
    const int32_t heavy = HeavyMaterialExtension(currentPly);
    int32_t v = 0;
    if (ChildInCheck<Us>()) {
      const int32_t nd = depth - 2 + (ext > 1 ? ext : 1);
      v = -(nd <= 7 ? LowDepthSearchInCheck<Them>(1 - beta, nd) : AllSearchInCheck<Them>(1 - beta, nd));
    } else {
      bool full = true;
      if (count >= 1) {
        // Depth 16, count 3 and heavy 0 give 16 - 2 - 1 - 2 - 3 = 8, against 14 for the full
        // search.
        const int32_t r = depth - 2 + heavy - 1 - (count < 2 ? count : 2) - lateReduction;
        v = -SearchChildByDepth<Them, AllSearch<Them>>(1 - beta, r);
        full = v >= beta;
      }
      // Reached by the first move and by later ones whose reduced search got to beta; a singular
      // extension replaces the material one.
      if (full) v = -SearchChildByDepth<Them, AllSearch<Them>>(1 - beta, depth - 2 + (ext > 0 ? ext : heavy));
    }
    UndoMove<Us>(Move(move));
    if (v > best) best = v;
    if (v >= beta) {
      HashStoreLower(currentPly->key, move, StoreDepth(depth), v);
      return v;
    }
    count++;
  }
  HashStoreUpperCut(StoreDepth(depth), best);
  return best;
}

// The bodies are visible only in this source file, so both colours must be instantiated here for
// other callers to link.
template int32_t CutSearch<White>(int32_t, int32_t);
template int32_t CutSearch<Black>(int32_t, int32_t);
template int32_t CutSearchInCheck<White>(int32_t, int32_t);
template int32_t CutSearchInCheck<Black>(int32_t, int32_t);
