// The root of a search: building and ordering the legal root moves, the
// instant move, iterative deepening with aspiration windows, and the root
// move loop with its progress lines.
#include "search/root.h"

#include <cstdio>

#include "board/gen_side.h"
#include "board/make_move.h"
#include "board/move_list.h"
#include "board/position.h"
#include "board/quiet_gen.h"
#include "board/stored_move.h"
#include "eval/evaluate.h"
#include "platform/platform.h"
#include "protocol/output.h"
#include "protocol/search_control.h"
#include "search/cut_search.h"
#include "search/excluded_search.h"
#include "search/hash_move_mark.h"
#include "search/pv_search.h"
#include "search/scores.h"
#include "search/transposition.h"
#include "search/low_depth.h"

RootMoveList rootMoves;
uint8_t rootListReady;

namespace {

// Ordering values of the pieces by code, the same for both colours: pawn 1,
// knight 3, king 0, bishops 3, rook 5, queen 9.
constexpr uint32_t ORDER_VALUE[16] = {0, 1, 3, 0, 3, 3, 5, 9, 0, 1, 3, 0, 3, 3, 5, 9};

// The opponent's zero-window test of a root move.
template <Color Them> int32_t ChildZeroWindow(int32_t beta, int32_t depth, int32_t check) {
  if (depth > 7) return check ? CutSearchInCheck<Them>(beta, depth) : CutSearch<Them>(beta, depth);
  return check ? LowDepthSearchInCheck<Them>(beta, depth) : LowDepthSearch<Them>(beta, depth);
}

// The legal root moves in their first order: the hash move marked first,
// then captures by victim and attacker, then the rest by move number. With
// Counted clear the moves are made without counting nodes, so the periodic
// check can never run (the driver's rebuild after a search).
template <Color Us, bool Counted> void BuildRootList(bool inCheck, uint32_t hashMove) {
  constexpr int E = ColorTraits<Us>::enemyOffset;
  MoveEntry* end;
  if (inCheck) {
    end = GenerateEvasions<Us>(rootMoves, ~Bitboard(0));
  } else {
    end = GenerateCaptures<Us>(rootMoves, pieceSets[E]);
    end = GenerateQuietMoves<Us>(end);
  }
  *end = 0;

  // Keep the legal moves, compacting in place.
  MoveEntry* kept = rootMoves;
  for (MoveEntry* e = rootMoves; *e; ++e) {
    Move move = Move(*e & MOVE_MASK);
    if constexpr (Counted) MakeMove<Us>(move);
    else MakeMoveUncounted(move);
    Evaluate(-EVAL_FULL_WINDOW, EVAL_FULL_WINDOW, 0);
    if (!GenSide<Us>::OwnCheckers(currentPly)) *kept++ = move;
    UndoMove<Us>(move);
  }
  *kept = 0;

  for (MoveEntry* e = rootMoves; *e; ++e) {
    int from = MoveFrom(*e), to = MoveTo(*e);
    if (board[to] != EMPTY) {
      *e |= ((ORDER_VALUE[board[to]] + 4080) << 20) - (ORDER_VALUE[board[from]] << 16);
    }
    // A capture already carries its score and so never equals the bare
    // move: only a quiet hash move is lifted to the top.
    if (*e == hashMove) *e = HASH_TOP_MARK | hashMove;
  }

  SortEntriesDescending(rootMoves, kept);
}

struct RootProbe {
  int32_t exactValue = 0;
  int32_t exactDepth = 0;
  uint32_t exactMove = 0;
  uint32_t hashMove = 0;
};

// Reads the root's bucket without taking a cut or refreshing an age.
RootProbe ProbeRoot() {
  RootProbe probe;
  uint64_t key = currentPly->key;
  const HashEntry* slot = HashBucket(key);
  uint32_t lock = HashLock(key);
  int bestLowerDepth = -1;
  for (int i = 0; i < 4; ++i, ++slot) {
    if (slot->lock != lock) continue;
    if (slot->flags & HASH_EXACT) {
      probe.exactValue = slot->upperValue;
      probe.exactDepth = slot->lowerDepth;
      probe.exactMove = slot->move;
    }
    if (slot->move != 0 && int(slot->lowerDepth) > bestLowerDepth) {
      bestLowerDepth = slot->lowerDepth;
      probe.hashMove = slot->move;
    }
  }
  return probe;
}

// A stored move can be pseudo-legal only (a lock collision): the instant move
// is played only when it does not leave the own king attacked. The node
// counters are kept as they were.
template <Color Us> bool LeavesKingSafe(Move move) {
  uint64_t w = whiteNodes, b = blackNodes;
  MakeMoveUncounted(move);
  Evaluate(-EVAL_FULL_WINDOW, EVAL_FULL_WINDOW, 0);
  bool safe = !GenSide<Us>::OwnCheckers(currentPly);
  UndoMove<Us>(move);
  whiteNodes = w;
  blackNodes = b;
  return safe;
}

template <Color Us> bool RootInCheck() {
  return Us == White ? (currentPly->blackAttacks & pieceSets[WHITE_KING]) != 0
                     : (currentPly->whiteAttacks & pieceSets[BLACK_KING]) != 0;
}

int32_t ClampedBound(int32_t bound) {
  if (bound > ROOT_BOUND_LIMIT) return ROOT_BOUND_LIMIT;
  if (bound < -ROOT_BOUND_LIMIT) return -ROOT_BOUND_LIMIT;
  return bound;
}

}  // namespace

template <Color Us> int32_t RootMoveLoop(int32_t alpha, int32_t beta, int32_t depth) {
  constexpr Color Them = ColorTraits<Us>::Them;
  if (beta > MATE_VALUE) beta = MATE_VALUE;
  if (alpha < -MATE_VALUE) alpha = -MATE_VALUE;
  const int32_t entryAlpha = alpha;

  if (depth >= 9 && depth <= 70 && timeBudget > 500000) {
    printf("info depth %d\n", depth / 2);
    fflush(stdout);
  }

  int count = 0;
  for (; rootMoves[count]; ++count) rootMoves[count] &= MOVE_MASK;

  int32_t best = SCORE_NONE;
  for (int i = 0; i < count; ++i) {
    const int number = i + 1;
    const Move move = Move(rootMoves[i]);
    int32_t nd = depth - 2;
    MakeMove<Us>(move);
    Evaluate(-EVAL_FULL_WINDOW, EVAL_FULL_WINDOW, move);
    const int32_t check = GenSide<Them>::OwnCheckers(currentPly) ? 1 : 0;
    nd += check;

    if (depth > 18 && WallClockMicros() - searchStartTime > 4000000) {
      printf("info currmove %s currmovenumber %d\n", MoveToText(move, moveText), number);
      fflush(stdout);
    }

    int32_t v;
    if (best == SCORE_NONE || depth <= 2) {
      v = -PvSearch<Them>(-beta, -alpha, nd, check);
    } else {
      v = -ChildZeroWindow<Them>(-alpha, nd, check);
      if (v <= alpha) {
        v = alpha;
      } else {
        // Another move may beat the first: the time checks must not stop on
        // a settled best move now.
        rootFailHigh = 1;
        easyMove = 0;
        v = -PvSearch<Them>(-alpha - 1, -alpha, nd, check);
        if (v <= alpha) {
          v = alpha;
        } else {
          v = -PvSearch<Them>(-beta, -alpha, nd, check);
          if (v <= alpha) v = alpha;
        }
      }
    }
    UndoMove<Us>(move);

    const int32_t s = v > alpha ? v : entryAlpha;
    rootMoves[i] |= (uint32_t(s) << 16) + 0x80000000u;

    if (v > best) {
      best = v;
      if (v > alpha) {
        bestMove = move;
        bestScore = v;
        bestDepth = depth;
        bool printLine = (depth >= 11 && depth <= 70 && timeBudget > 500000) ||
                         (depth >= 19 && depth <= 70 && timeBudget > 50000) ||
                         (depth > 70 && timeBudget > 30000000) || analysisMode;
        if (printLine) {
          PrintInfoLine(WallClockMicros() - searchStartTime, entryAlpha, v < beta ? v : beta, beta);
        }
        if (v < previousIterationScore - 25) {
          scoreDropped = 1;
          easyMove = 0;
        } else {
          scoreDropped = 0;
        }
      }
    }
    if (v > alpha) {
      alpha = v;
    } else if (number == 1) {
      scoreDropped = 1;
      easyMove = 0;
    }
    if (v >= beta) break;
  }

  // Stable insertion sort by the score bits, descending: an entry moves
  // forward only past entries whose score is strictly greater.
  for (int i = count - 2; i >= 0; --i) {
    MoveEntry x = rootMoves[i];
    int j = i;
    while (j + 1 < count && (rootMoves[j + 1] >> 16) > (x >> 16)) {
      rootMoves[j] = rootMoves[j + 1];
      ++j;
    }
    rootMoves[j] = x;
  }

  bestDepth = depth;
  return best;
}

template <Color Us> void RootSearch() {
  rootListReady = 0;
  Evaluate(-EVAL_FULL_WINDOW, EVAL_FULL_WINDOW, 0);
  const bool inCheck = RootInCheck<Us>();
  const RootProbe probe = ProbeRoot();

  if (probe.exactDepth >= previousSearchDepth - 6 && probe.exactMove == probe.hashMove &&
      probe.exactMove != 0 && instantMoveAllowed != 0 && previousSearchDepth >= 18 &&
      IsPseudoLegal<Us>(Move(probe.exactMove)) && probe.exactValue > -MATE_SCORE_BOUND &&
      probe.exactValue < MATE_SCORE_BOUND && !analysisMode && !pondering &&
      LeavesKingSafe<Us>(Move(probe.exactMove))) {
    bestScore = probe.exactValue;
    bestMove = int32_t(probe.exactMove);
    bestDepth = probe.exactDepth;
    instantMoveAllowed = 0;
    // Played at once only when no other move comes within 50 of it.
    const int32_t margin = probe.exactValue - 50;
    const int32_t v = inCheck
                          ? ExcludedSearchInCheck<Us>(margin, previousSearchDepth - 6, probe.exactMove)
                          : ExcludedSearch<Us>(margin, previousSearchDepth - 6, probe.exactMove);
    if (v < margin && double(timeRatio) < 1.05) return;
  }
  instantMoveAllowed = 1;

  BuildRootList<Us, true>(inCheck, probe.hashMove);
  rootListReady = 1;

  if (rootMoves[0] == 0) {
    bestMove = 0;
    bestDepth = 0;
    bestScore = inCheck ? -MATE_VALUE : 0;
    return;
  }

  for (int32_t depth = 2; depth <= 250; depth += 2) {
    scoreDropped = 0;
    rootFailHigh = 0;
    if (depth >= 14 && bestScore >= -MATE_SCORE_BOUND && bestScore <= MATE_SCORE_BOUND) {
      int32_t alpha = bestScore - 8;
      if (alpha < -MATE_SCORE_BOUND) alpha = -MATE_VALUE;
      int32_t beta = bestScore + 8;
      if (beta > MATE_SCORE_BOUND) beta = MATE_VALUE;
      int32_t delta = 8;
      for (;;) {
        const int32_t v = RootMoveLoop<Us>(alpha, beta, depth);
        if (v <= alpha) {
          alpha -= delta;
          bestScore = ClampedBound(alpha);
        } else if (v >= beta) {
          beta += delta;
          bestScore = ClampedBound(beta);
        } else {
          break;
        }
        delta += delta / 2;
      }
    } else {
      RootMoveLoop<Us>(-MATE_VALUE, MATE_VALUE, depth);
    }
    if (depth == 2) {
      if (rootMoves[1] == 0 || uint32_t(rootMoves[0] - rootMoves[1]) >= 0xc80000u) easyMove = 1;
    }
    previousIterationScore = bestScore;
    CheckTimeAndInput(depth / 2);
  }
}

template void RootSearch<White>();
template void RootSearch<Black>();
template int32_t RootMoveLoop<White>(int32_t, int32_t, int32_t);
template int32_t RootMoveLoop<Black>(int32_t, int32_t, int32_t);

uint32_t FirstLegalRootMove() {
  const uint64_t w = whiteNodes, b = blackNodes, n = nullNodes;
  Evaluate(-EVAL_FULL_WINDOW, EVAL_FULL_WINDOW, 0);
  const uint32_t hashMove = ProbeRoot().hashMove;
  if (sideToMove) BuildRootList<White, false>(RootInCheck<White>(), hashMove);
  else BuildRootList<Black, false>(RootInCheck<Black>(), hashMove);
  rootListReady = 1;
  whiteNodes = w;
  blackNodes = b;
  nullNodes = n;
  return rootMoves[0] & MOVE_MASK;
}
