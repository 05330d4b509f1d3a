#include "search/quiescence.h"

#include "board/capture_gen.h"
#include "board/picker.h"
#include "board/quiet_gen.h"
#include "board/see.h"
#include "eval/gain.h"
#include "search/hash_move_mark.h"
#include "search/hash_probe.h"
#include "search/history.h"
#include "search/node_frame.h"
#include "search/scores.h"

namespace {

// Ply guard, draw tests, clamp and probe shared by both forms; true when
// the node is answered (result set), else hashMove is the probe's move.
inline bool QuiescenceEntry(int32_t beta, int32_t& result, uint32_t& hashMove) {
  if (PlyGuardHit()) {
    result = currentPly->staticEval;
    return true;
  }
  if (IsDrawByRule()) {
    result = 0;
    return true;
  }
  if (WindowClamped(beta, result)) return true;
  // Any stored bound is deep enough here: depth 1 with presence tests.
  HashProbeResult probe = HashProbe<QuiescenceProbeRules>(currentPly->key, beta, 1, false);
  if (probe.cut) {
    result = probe.value;
    return true;
  }
  hashMove = probe.hashMove;
  return false;
}

// Makes, tests and searches one move and raises best by its value; true
// when the move reached beta (stored as a lower bound, best holds its value).
// An illegal move changes nothing.
template <Color Us> inline bool QuiescenceMoveCuts(uint32_t move, int32_t beta, int32_t childDepth, int32_t& best) {
  constexpr Color Them = ColorTraits<Us>::Them;
  if (!MakeLegalMove<Us>(move, beta - SHALLOW_EVAL_MARGIN, beta + SHALLOW_EVAL_MARGIN)) return false;
  int32_t v;
  if (ChildInCheck<Us>())
    v = -QuiescenceInCheck<Them>(1 - beta, childDepth);
  else
    v = -Quiescence<Them>(1 - beta, childDepth);
  UndoMove<Us>(Move(move));
  if (v <= best) return false;
  best = v;
  if (v < beta) return false;
  HashStoreLower(currentPly->key, move, 1, v);
  return true;
}

}  // namespace

template <Color Us> int32_t Quiescence(int32_t beta, int32_t depth) {
  typedef NodeSide<Us> S;
  int32_t result;
  uint32_t hashMove = 0;
  if (QuiescenceEntry(beta, result, hashMove)) return result;

  const int32_t eval = currentPly->staticEval;
  int32_t best = eval + 5;
  if (best >= beta) return best;

  Bitboard targets = S::EnemyPieces();
  if (best < beta - 160) {
    targets &= ~S::EnemyPawns();
    if (best < beta - 500) {
      targets &= ~S::EnemyMinors();
      if (best < beta - 800) targets &= ~S::EnemyRooks();
    }
    if (S::OwnAttacks(currentPly) & S::EnemyPawns()) best = eval + 165;
  }

  MoveEntry list[MOVE_LIST_SIZE];
  GenerateCaptures<Us>(list, targets);
  MarkHashMove(list, hashMove, HASH_CAPTURE_MARK);
  const Bitboard xray = S::OwnXrayBlockers(currentPly);
  for (MoveEntry* p = list;; ++p) {
    const MoveEntry e = SelectLargest(p);
    if (e == 0) break;
    const uint32_t move = e & MOVE_MASK;
    if (!((e & CAPTURE_CLASS_BITS) != 0 || move == hashMove || (xray & SquareBit(MoveFrom(move))) != 0 ||
          SeeOk<Us>(Move(move))))
      continue;
    if (QuiescenceMoveCuts<Us>(move, beta, depth - 1, best)) return best;
  }

  // The shift is evaluated only once the depth test has passed.
  if (depth >= -1 && eval >= beta - (12 << (depth + 4)) - 100) {
    GenerateQuietChecks<Us>(list, targets);
    for (MoveEntry* p = list; *p != 0; ++p) {
      const uint32_t move = *p & MOVE_MASK;
      if (QuiescenceMoveCuts<Us>(move, beta, depth - 1, best)) return best;
    }
  }

  HashStoreUpper(currentPly->key, 1, best);
  return best;
}

template <Color Us> int32_t QuiescenceInCheck(int32_t beta, int32_t depth) {
  typedef NodeSide<Us> S;
  int32_t result;
  uint32_t hashMove = 0;
  if (QuiescenceEntry(beta, result, hashMove)) return result;

  const int32_t eval = currentPly->staticEval;
  Bitboard targets;
  int32_t best;
  if (eval + 10 >= beta) {
    targets = ~Bitboard(0);
    best = MatedScore();
  } else {
    // Far below beta only capturing evasions can help.
    targets = S::EnemyPieces();
    best = eval + 10;
    if (eval + 10 < beta - 200) {
      targets &= ~S::EnemyPawns();
      best = eval + 210;
      if (best < beta - 500) targets &= ~S::EnemyMinors();
    }
  }

  MoveEntry list[MOVE_LIST_SIZE];
  MoveEntry* end = GenerateEvasions<Us>(list, targets);
  const int32_t childDepth = end - list >= 2 ? depth - 1 : depth;
  MarkHashMove(list, hashMove, HASH_EVASION_MARK);

  const bool prunesActive = beta > PRUNE_BETA_FLOOR;
  const bool pieceBit = SideHasPieceBit<Us>();
  int pruned = 0;
  for (MoveEntry* p = list;; ++p) {
    const MoveEntry e = SelectLargest(p);
    if (e == 0) break;
    const uint32_t move = e & MOVE_MASK;
    if (prunesActive && move != hashMove) {
      if ((e & ENTRY_MARK) != 0 && !SeeOk<Us>(Move(move))) {
        pruned++;
        continue;
      }
      if (IsQuietMove(move) && pieceBit &&
          GainTable[GainIndex(board[MoveFrom(move)], move)] + eval < beta + 25) {
        pruned++;
        continue;
      }
    }
    if (QuiescenceMoveCuts<Us>(move, beta, childDepth, best)) return best;
  }

  // A pruned evasion might have saved the king: claim no mate then.
  if (pruned != 0 && best < PRUNE_BETA_FLOOR) best = beta - 1;
  HashStoreUpper(currentPly->key, 1, best);
  return best;
}

template int32_t Quiescence<White>(int32_t, int32_t);
template int32_t Quiescence<Black>(int32_t, int32_t);
template int32_t QuiescenceInCheck<White>(int32_t, int32_t);
template int32_t QuiescenceInCheck<Black>(int32_t, int32_t);
