// Perft through the engine's own generators and legality protocol: make,
// attack maps, reject when the mover's king is attacked, take back.
#pragma once

#include <cstdint>

#include "board/capture_gen.h"
#include "board/gen_side.h"
#include "board/make_move.h"
#include "board/position.h"
#include "board/quiet_gen.h"
#include "eval/attacks.h"
#include "eval/evaluate.h"

// Every pseudo-legal move of side Us, covering the position exactly once:
// evasions in check, otherwise all captures and then the quiet moves.
template <Color Us> MoveEntry* GenerateAllMoves(MoveEntry* list) {
  typedef GenSide<Us> S;
  if (S::OwnCheckers(currentPly)) return GenerateEvasions<Us>(list, ~Bitboard(0));
  return GenerateQuietMoves<Us>(GenerateCaptures<Us>(list, pieceSets[S::ENEMY_SET]));
}

// What a walk may verify around its moves: Enter at every node before its
// first move, AfterMake after every make, AfterUndo after every take-back.
// The default checks nothing and costs nothing.
struct NoPerftCheck {
  static void Enter() {}
  static void AfterMake(Move) {}
  static void AfterUndo(Move) {}
};

// Makes the move; returns false (with the move taken back) when it leaves
// the mover's king in check. The attack maps of the new record are current,
// from the full evaluation when UseEvaluate is set.
template <Color Us, bool UseEvaluate = false, class Check = NoPerftCheck> bool MakeIfLegal(Move move) {
  MakeMove<Us>(move);
  Check::AfterMake(move);
  if (UseEvaluate) Evaluate(-EVAL_FULL_WINDOW, EVAL_FULL_WINDOW, move);
  else ComputeAttackMaps();
  if (GenSide<Us>::OwnCheckers(currentPly)) {
    UndoMove<Us>(move);
    Check::AfterUndo(move);
    return false;
  }
  return true;
}

// Calls visit(move) with each legal move of side Us on the board, in
// generation order, and takes it back afterwards.
template <Color Us, bool UseEvaluate = false, class Check = NoPerftCheck, class Visit>
void ForEachLegalMove(Visit visit) {
  Check::Enter();
  MoveEntry list[MOVE_LIST_SIZE];
  MoveEntry* end = GenerateAllMoves<Us>(list);
  for (MoveEntry* p = list; p < end; p++) {
    Move move = Move(*p & MOVE_MASK);
    if (!MakeIfLegal<Us, UseEvaluate, Check>(move)) continue;
    visit(move);
    UndoMove<Us>(move);
    Check::AfterUndo(move);
  }
}

template <Color Us, bool UseEvaluate = false, class Check = NoPerftCheck> uint64_t PerftWalk(int depth) {
  uint64_t nodes = 0;
  ForEachLegalMove<Us, UseEvaluate, Check>([&](Move) {
    nodes += depth <= 1 ? 1 : PerftWalk<ColorTraits<Us>::Them, UseEvaluate, Check>(depth - 1);
  });
  return nodes;
}

// Perft of the current position, whose attack maps must be current.
template <bool UseEvaluate = false, class Check = NoPerftCheck> uint64_t Perft(int depth) {
  if (depth <= 0) return 1;
  return sideToMove ? PerftWalk<White, UseEvaluate, Check>(depth) : PerftWalk<Black, UseEvaluate, Check>(depth);
}
