// The frame shared by every node search below the root. Each rule below is
// written once and used by all kinds; the kinds differ only in the order
// they call these rules, in the probe rules they pass (hash_probe.h), and in
// their own thresholds and prunes.
//
// How a node search uses this header (Us = side to move, Them = opponent):
//
//   if (PlyGuardHit()) return currentPly->staticEval;    // first, always
//   int32_t clamped;
//   if (WindowClamped(beta, clamped)) return clamped;     // window clamp
//   ClearChildSlot();                                     // child slot := 0
//   if (IsDrawByRule()) return 0;                         // fifty moves, repetition
//   ... probe (hash_probe.h), then the null move: MakeNullMove(); v = -child; UndoNullMove();
//   ... moves: if (IsReverseMove(move, beta)) ...; if (!MakeLegalMove<Us>(move,
//       beta - 300, beta + 300)) continue; bool check = ChildInCheck<Us>();
//       v = -SearchChildByDepth<Them, AllSearch<Them>>(1 - beta, nd); UndoMove<Us>(move);
//   ... results: MatedScore(), IsStalemate(count, phase), StoreDepth(depth),
//       and the move statistics of history.h.
#pragma once

#include <cstdint>

#include "board/capture_gen.h"
#include "board/gen_side.h"
#include "board/make_move.h"
#include "board/position.h"
#include "board/tables.h"
#include "core/color.h"
#include "core/types.h"
#include "eval/evaluate.h"
#include "eval/material.h"
#include "search/low_depth.h"
#include "search/quiescence.h"
#include "search/scores.h"
#include "search/transposition.h"

// ---- mirrored constants of the node searches --------------------------------
template <Color Us> struct NodeSide : GenSide<Us> {
  // materialFlags bit that allows this side a null move (it has a piece).
  static constexpr uint8_t PIECE_BIT = Us == White ? MATERIAL_WHITE_PIECES : MATERIAL_BLACK_PIECES;
  static Bitboard EnemyCheckers(const PlyState* p) {
    return Us == White ? p->blackKingCheckers : p->whiteKingCheckers;
  }
  static Bitboard PassedMask(int sq) { return Us == White ? WhitePassedMask[sq] : BlackPassedMask[sq]; }
  // Enemy knights and both enemy bishop codes.
  static Bitboard EnemyMinors() {
    constexpr int E = ColorTraits<Us>::enemyOffset;
    return pieceSets[E + KNIGHT] | pieceSets[E + BISHOP_LIGHT] | pieceSets[E + BISHOP_DARK];
  }
  static Bitboard EnemyPawns() { return pieceSets[ColorTraits<Us>::enemyOffset + PAWN]; }
  static Bitboard EnemyRooks() { return pieceSets[ColorTraits<Us>::enemyOffset + ROOK]; }
  static Bitboard EnemyPieces() { return pieceSets[ColorTraits<Us>::enemyOffset]; }
  // The side has a knight, bishop, rook or queen on the board (by occupancy).
  static bool HasPieceByOccupancy() {
    constexpr int O = ColorTraits<Us>::pieceOffset;
    return (pieceSets[O] & ~(pieceSets[O + PAWN] | pieceSets[O + KING])) != 0;
  }
};

// ---- ply guard ----------------------------------------------------------------
// A chain of extensions that never reduces depth must not run off the ply
// records or the repetition keys; below these caps no search is affected.
constexpr int SEARCH_RECORD_CAP = PLY_STACK_SIZE - 24;        // record index
constexpr int REPETITION_HEIGHT_CAP = REPETITION_STACK_SIZE - 24;

inline bool PlyGuardHit() {
  return (currentPly - plyStack) >= SEARCH_RECORD_CAP || repetitionHeight >= REPETITION_HEIGHT_CAP;
}

// Ply of the current node: its record index less one (the root, record 1, is ply 0).
inline int32_t NodePly() { return int32_t(currentPly - plyStack) - 1; }

// Score of being checkmated at the current node.
inline int32_t MatedScore() { return NodePly() - MATE_VALUE; }

// ---- window clamp ---------------------------------------------------------------
// True when beta lies outside the zero-window range; result is the answer.
inline bool WindowClamped(int32_t beta, int32_t& result) {
  if (beta < -ZERO_WINDOW_LIMIT) {
    result = -ZERO_WINDOW_LIMIT;
    return true;
  }
  if (beta > ZERO_WINDOW_LIMIT) {
    result = ZERO_WINDOW_LIMIT;
    return true;
  }
  return false;
}

// The full-window form: beta below -30000 or alpha above 30000.
inline bool PvWindowClamped(int32_t alpha, int32_t beta, int32_t& result) {
  if (beta < -PV_WINDOW_LIMIT) {
    result = -PV_WINDOW_LIMIT;
    return true;
  }
  if (alpha > PV_WINDOW_LIMIT) {
    result = PV_WINDOW_LIMIT;
    return true;
  }
  return false;
}

// ---- draw tests -------------------------------------------------------------------
// Fifty-move rule, then a repetition at an even distance within the
// reversible window (4, 6, 8, ... plies back; one earlier occurrence is enough).
inline bool IsDrawByRule() {
  const int rc = currentPly->reversibleCount;
  if (rc >= 100) return true;
  if (rc >= 4) {
    const uint64_t key = currentPly->key;
    for (int i = 4; i <= rc; i += 2) {
      if (i > repetitionHeight) break;
      if (repetitionKeys[repetitionHeight - i] == key) return true;
    }
  }
  return false;
}

// ---- child slot ---------------------------------------------------------------------
// The lastMove of the record above: hands a move back to a caller that
// searched this same position.
inline Move& ChildSlot() { return (currentPly + 1)->lastMove; }
inline void ClearChildSlot() { (currentPly + 1)->lastMove = 0; }

// ---- null move ------------------------------------------------------------------------
template <Color Us> inline bool SideHasPieceBit() {
  return (currentPly->materialFlags & NodeSide<Us>::PIECE_BIT) != 0;
}

// Null move allowed: static score at or above beta and a piece to move.
template <Color Us> inline bool NullMoveAllowed(int32_t beta) {
  return currentPly->staticEval >= beta && SideHasPieceBit<Us>();
}

// Depth after a null move: 8 to 11 half plies less, more the further the
// static score stands above beta.
inline int32_t NullMoveDepth(int32_t depth, int32_t staticEval, int32_t beta) {
  int32_t margin = staticEval - beta;
  return depth - 8 - (margin < 96 ? margin : 96) / 32;
}

// ---- making and testing a move ------------------------------------------------------------
// Makes move, evaluates the child with (low, high) and takes it back again
// when it left the own king in check; true when the move is legal and on
// the board.
template <Color Us> inline bool MakeLegalMove(uint32_t move, int32_t low, int32_t high) {
  MakeMove<Us>(Move(move));
  // The child probes its bucket first: fetch it while the evaluation runs.
  __builtin_prefetch(HashBucket(currentPly->key));
  Evaluate(low, high, move);
  if (GenSide<Us>::OwnCheckers(currentPly) != 0) {
    UndoMove<Us>(Move(move));
    return false;
  }
  return true;
}

// While a move of Us is on the board: does it give check?
template <Color Us> inline bool ChildInCheck() { return NodeSide<Us>::EnemyCheckers(currentPly) != 0; }

// ---- reverse-move skip ------------------------------------------------------------------
// The side's own previous move played backwards onto an empty square, when
// beta is positive: it stands for a draw-ish 0 and is not searched.
inline bool IsReverseMove(uint32_t move, int32_t beta) {
  if (beta <= 0 || currentPly->reversibleCount < 2) return false;
  const uint32_t from = (move >> 6) & 63, to = move & 63;
  return ((to << 6) | from) == (currentPly - 1)->lastMove && board[to] == 0;
}

// ---- extension building blocks ---------------------------------------------------------------
// While the move is on the board: an own pawn on to, at least minRelativeRank
// (the sixth rank is 5), and no enemy pawn in its passed-pawn mask.
template <Color Us> inline bool IsPassedPawnPush(uint32_t move, int minRelativeRank) {
  const int to = int(move & 63);
  return board[to] == GenSide<Us>::PAWN_CODE && ColorTraits<Us>::RelativeRank(to) >= minRelativeRank &&
         (NodeSide<Us>::PassedMask(to) & NodeSide<Us>::EnemyPawns()) == 0;
}

// At the node (move not on the board): the move lands where the last move
// captured something.
inline bool IsRecapture(uint32_t move) {
  return int(move & 63) == int(currentPly->lastMove & 63) && currentPly->captured != 0;
}

constexpr int HEAVY_MATERIAL_PHASE = 18;

// 1 when the material phase of the record r is heavy; read the child's
// record while the move is on the board (currentPly) or after (currentPly + 1).
inline int32_t HeavyMaterialExtension(const PlyState* r) {
  return GamePhaseOf(r->materialSignature) >= HEAVY_MATERIAL_PHASE ? 1 : 0;
}

// ---- child kind by depth ------------------------------------------------------------------------------
// A child not in check at depth nd: quiescence at 1 or less, the low-depth
// search up to 7, the deep kind given (a search of Them) above.
template <Color Them, int32_t (*DeepSearch)(int32_t, int32_t)>
inline int32_t SearchChildByDepth(int32_t beta, int32_t depth) {
  if (depth <= 1) return Quiescence<Them>(beta, 0);
  if (depth <= 7) return LowDepthSearch<Them>(beta, depth);
  return DeepSearch(beta, depth);
}

// ---- results ----------------------------------------------------------------------------------
// No move handled by a picker that ran the full sequence.
inline bool IsStalemate(int moveCount, int32_t pickerPhase) { return moveCount == 0 && pickerPhase <= 7; }

// Store depth of the in-check kinds, whose depth can fall to 0 or below.
inline int32_t StoreDepth(int32_t depth) { return depth > 1 ? depth : 1; }
