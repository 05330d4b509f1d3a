// The root of a search: the legal root moves in their first order, the
// instant move, iterative deepening with aspiration windows, and the loop
// over the root moves of one iteration.
#pragma once

#include <cstdint>

#include "board/capture_gen.h"
#include "core/color.h"
#include "core/types.h"

// The legal moves of the root, ended by a 0 entry. While the list is built an
// entry holds the move and an ordering score; once the root move loop has
// searched a move, bits 16-31 hold its score + 32768 (0 when not reached).
// Room for a whole generated list, so that an odd set-up with very many
// pieces cannot overrun it.
typedef MoveEntry RootMoveList[MOVE_LIST_SIZE];
extern RootMoveList rootMoves;

// Set once rootMoves holds the complete, ordered legal list of the current
// search; clear while the list is being built (an abort then leaves it
// half filtered).
extern uint8_t rootListReady;

// The root of a search with that side to move. Results in bestMove,
// bestScore, bestDepth and rootMoves. Normally left by the abort jump;
// returns by itself after an instant move, with no legal move, or after the
// last iteration.
template <Color Us> void RootSearch();
inline void RootSearchWhite() { RootSearch<White>(); }
inline void RootSearchBlack() { RootSearch<Black>(); }

// One pass over rootMoves at depth (half plies) inside (alpha, beta); returns
// the best value, SCORE_NONE (search/scores.h) for an empty list.
template <Color Us> int32_t RootMoveLoop(int32_t alpha, int32_t beta, int32_t depth);
inline int32_t RootMoveLoopWhite(int32_t alpha, int32_t beta, int32_t depth) {
  return RootMoveLoop<White>(alpha, beta, depth);
}
inline int32_t RootMoveLoopBlack(int32_t alpha, int32_t beta, int32_t depth) {
  return RootMoveLoop<Black>(alpha, beta, depth);
}

// Rebuilds rootMoves for the side to move without counting nodes or running
// the periodic check, and returns its first move (0 when there is none). The
// driver's answer when a search was stopped before any root move was found.
uint32_t FirstLegalRootMove();

// Scores above this print as mates; a bound the aspiration windows widen
// past it is kept at it, so a stopped re-search never reports a mate it did
// not find.
constexpr int32_t ROOT_BOUND_LIMIT = 28976;
