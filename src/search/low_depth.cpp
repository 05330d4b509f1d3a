/*
 * Searches shallow nodes with a zero window, pruning far more boldly than the deeper searches. Out
 * of check, static margins and a null move may answer at once; otherwise the distance from
 * evaluation to beta decides which moves the picker offers. Checking moves continue in
 * LowDepthSearchInCheck, which hands back to LowDepthSearch once the check is answered, and both
 * drop into Quiescence when too little depth is left. Scores that fail low are kept as the best
 * value found, not just beta - 1.
 */
#include "search/low_depth.h"

#include "board/capture_gen.h"
#include "board/picker.h"
#include "board/see.h"
#include "eval/gain.h"
#include "search/evasion_order.h"
#include "search/hash_probe.h"
#include "search/history.h"
#include "search/node_frame.h"
#include "search/scores.h"
#include "search/node_picker.h"

template <Color Us> int32_t LowDepthSearch(int32_t beta, int32_t depth) {
  typedef NodeSide<Us> S;
  constexpr Color Them = ColorTraits<Us>::Them;
  const int32_t d = depth;
  if (PlyGuardHit()) return currentPly->staticEval;
  int32_t result;
  if (WindowClamped(beta, result)) return result;
  // CutSearch reads this slot after deepening through here; the static exit below can return beta
  // or more without a move and must leave it empty.
  ClearChildSlot();
  const int32_t eval = currentPly->staticEval;
  // Hopeless: even a large gain would not reach beta.
  if (eval + 1125 < beta) return beta - 1;
  if (IsDrawByRule()) return 0;
  const uint64_t key = currentPly->key;
  HashProbeResult probe = HashProbe<LowDepthProbeRules>(key, beta, d, false);
  if (probe.cut) return probe.value;
  const uint32_t hashMove = probe.hashMove;

  // At d 4 the margin is 110, so an evaluation of 210 answers beta 100 without a search.
  if (eval - (10 * d + 70) >= beta) return eval;
  // The evaluation is the floor of the result, capped below beta because no move has proved a cut
  // yet.
  int32_t best = eval < beta - 1 ? eval : beta - 1;

  if (NullMoveAllowed<Us>(beta)) {
    MakeNullMove();
    const int32_t v = -Quiescence<Them>(1 - beta, 0);
    UndoNullMove();
    if (v >= beta) {
      HashStoreLower(key, hashMove, d, v);
      return v;
    }
  }

  MovePicker picker;
  SetUpPicker(picker, hashMove, S::EnemyPieces());
  if (eval + 8 * d + 50 < beta) {
    // Futility: only captures of pieces that could still lift the score.
    picker.phase = PICK_FUTILITY;
    // At d 4 this starts 203 below beta. The additions to best allow for the captures dropped from
    // the targets; from d 2 up they stay short of beta, as 125 is less than 64 + 75.
    if (beta >= eval + 32 * d + 75) {
      picker.targets &= ~S::EnemyPawns();
      if (S::OwnAttacks(currentPly) & S::EnemyPawns()) best += 125;
      if (d <= 3 && beta >= eval + 32 * d + 400) {
        best += 300;
        picker.targets &= ~S::EnemyMinors();
        if (beta >= eval + 32 * d + 600) {
          picker.targets &= ~S::EnemyRooks();
          best += 200;
        }
      }
    }
  } else if (d <= 3 && eval + 4 * d < beta) {
    // With d 3, eval 0 and beta 40, the threshold becomes 12 + 40 + 5 = 57.
    picker.phase = PICK_GAIN;
    picker.gainThreshold = 4 * d - eval + beta + 5;
  }

  // Taken before the loop, while currentPly is still this node's record.
  const Bitboard xray = S::OwnXrayBlockers(currentPly);
  const bool hasPiece = S::HasPieceByOccupancy();
  int count = 0;
  for (;;) {
    const uint32_t e = NextMove<Us>(&picker);
    if (e == 0) break;
    const uint32_t move = e & MOVE_MASK;
    const int from = MoveFrom(move), to = MoveTo(move);
    if (IsReverseMove(move, beta)) {
      count++;
      if (best < 0) best = 0;
      continue;
    }
    // With d 4, eval 0, beta 100 and count 5, a quiet move is skipped when its gain entry is below
    // 142.
    if (count >= d && picker.phase == PICK_QUIET && (e & ENTRY_MARK_OR_SPECIAL) == 0 && (xray & SquareBit(from)) == 0 &&
        hasPiece && GainTable[GainIndex(board[from], move)] + 2 * d + eval < beta + 40 + 2 * count) {
      count++;
      continue;
    }
    // These moves skip the exchange test. A king move cannot lose the king in an exchange, since
    // stepping onto an attacked square is illegal.
    const bool exchangeExempt = (board[to] != 0 && (d > 5 || (e & CAPTURE_CLASS_BITS) != 0)) ||
                                (xray & SquareBit(from)) != 0 || board[from] == S::KING_CODE ||
                                MoveKind(move) == MOVE_EN_PASSANT || move == hashMove;
    if (!exchangeExempt && !SeeOk<Us>(Move(move))) {
      count++;
      continue;
    }
    if (!MakeLegalMove<Us>(move, beta - SHALLOW_EVAL_MARGIN, beta + SHALLOW_EVAL_MARGIN)) continue;
    const bool check = ChildInCheck<Us>();
    int32_t v;
    if (check) {
      // Quiet checks had their own stage before the gain moves.
      if (picker.phase == PICK_GAIN_MOVES) {
        UndoMove<Us>(Move(move));
        continue;
      }
      // A checking move costs one half ply instead of two, so forcing lines are followed further.
      v = -LowDepthSearchInCheck<Them>(1 - beta, d - 1);
    } else {
      // The negated child evaluation is our score after the move: with d 4, beta 100 and count 6
      // it must be at least 98 to be searched.
      if (count >= d && 2 * d - currentPly->staticEval < beta + count) {
        UndoMove<Us>(Move(move));
        count++;
        continue;
      }
      // At d 3 or less, taking off two would leave at most 1, so quiescence takes over.
      v = d <= 3 ? -Quiescence<Them>(1 - beta, 0) : -LowDepthSearch<Them>(1 - beta, d - 2);
    }
    count++;
    // The board must be restored before the statistics below look up the moving piece and the
    // target square.
    UndoMove<Us>(Move(move));
    if (v >= beta) {
      RecordCutStatistics(move, d);
      HashStoreLower(key, move, d, v);
      return v;
    }
    if (v > best) best = v;
    RecordFailStatistics(move, d, beta);
  }

  // Count includes pruned moves, so a node whose moves were merely skipped is not mistaken for one
  // without moves.
  if (IsStalemate(count, picker.phase)) return 0;
  HashStoreUpper(key, d, best);
  return best;
}

// Searches the evasions of a checked side. Depth can fall to 0 or below along a run of checks,
// which is why its probe rules demand a present depth byte.
template <Color Us> int32_t LowDepthSearchInCheck(int32_t beta, int32_t depth) {
  constexpr Color Them = ColorTraits<Us>::Them;
  const int32_t d = depth;
  if (PlyGuardHit()) return currentPly->staticEval;
  if (IsDrawByRule()) return 0;
  int32_t result;
  if (WindowClamped(beta, result)) return result;
  const uint64_t key = currentPly->key;
  HashProbeResult probe = HashProbe<LowDepthInCheckProbeRules>(key, beta, d, false);
  if (probe.cut) return probe.value;
  const uint32_t hashMove = HashMoveIfPseudoLegal<Us>(probe.hashMove);

  // Stays as the mate score if no evasion proves legal.
  int32_t best = MatedScore();
  int pruned = 0;
  // The hash move goes first, on its own (bare, so never an interposition);
  // the evasions keep the generator's interposition bit through the ordering.
  EvasionSource<EVASION_HISTORY_MASK_KEEP_BIT15> source(hashMove);
  // Against a beta at or below the floor nothing is pruned, so each legal evasion except a reverse
  // move is searched.
  const bool prunesActive = beta > PRUNE_BETA_FLOOR;
  uint32_t e;
  while ((e = source.NextEntry<Us>()) != 0) {
    const uint32_t move = e & MOVE_MASK;
    if (IsReverseMove(move, beta)) {
      if (best < 0) best = 0;
      continue;
    }
    // A losing interposition is dropped; killer1 carries the mark too.
    if ((e & ENTRY_MARK) != 0 && prunesActive && move != hashMove && !SeeOk<Us>(Move(move))) {
      // Counted so that the end of the routine knows the mate score may be unproven.
      pruned++;
      continue;
    }
    if (!MakeLegalMove<Us>(move, beta - SHALLOW_EVAL_MARGIN, beta + SHALLOW_EVAL_MARGIN)) continue;
    const int32_t heavy = HeavyMaterialExtension(currentPly);
    int32_t v;
    if (ChildInCheck<Us>()) {
      v = -LowDepthSearchInCheck<Them>(1 - beta, d - 1 + heavy);
    } else {
      // With d 3 and no material extension nd is 1, which goes to quiescence; an extension of 1
      // keeps it in this search at 2.
      const int32_t nd = d - 2 + heavy;
      v = nd <= 1 ? -Quiescence<Them>(1 - beta, 0) : -LowDepthSearch<Them>(1 - beta, nd);
    }
    UndoMove<Us>(Move(move));
    if (v > best) {
      best = v;
      if (v >= beta) {
        HashStoreLower(key, move, StoreDepth(d), v);
        return v;
      }
    }
  }

  // A pruned interposition might have saved the king: claim no mate then.
  if (pruned != 0 && best < PRUNE_BETA_FLOOR) best = beta - 1;
  HashStoreUpper(key, StoreDepth(d), best);
  return best;
}

// Other source files see only declarations, so both colours are instantiated here.
template int32_t LowDepthSearch<White>(int32_t, int32_t);
template int32_t LowDepthSearch<Black>(int32_t, int32_t);
template int32_t LowDepthSearchInCheck<White>(int32_t, int32_t);
template int32_t LowDepthSearchInCheck<Black>(int32_t, int32_t);
