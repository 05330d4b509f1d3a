// Making and taking back moves and null moves on the global position.
// A make pushes one ply record derived from its parent by deltas; a
// take-back restores the board and steps back to the parent record, which
// still holds every key, score and right.
#pragma once

#include "board/position.h"
#include "core/color.h"
#include "core/types.h"

// Plays a pseudo-legal move of side Us (callers strip entry marks and scores).
// White moves count a node and run the periodic check on every 4096th,
// before anything changes.
template <Color Us> void MakeMove(Move move);
inline void MakeMoveWhite(Move move) { MakeMove<White>(move); }
inline void MakeMoveBlack(Move move) { MakeMove<Black>(move); }

// Takes back the last move, which must be `move`, made by side Us.
template <Color Us> void UndoMove(Move move);
inline void UndoMoveWhite(Move move) { UndoMove<White>(move); }
inline void UndoMoveBlack(Move move) { UndoMove<Black>(move); }

// Plays a move for the side to move without counting a node and without
// ever running the periodic check (game replay, output).
void MakeMoveUncounted(Move move);

// Takes back the last move whichever side made it.
void UndoMove(Move move);

// Passes the turn (side to move not in check); UndoNullMove takes it back.
void MakeNullMove();

// Takes back the null move made from the record below, in place: inline, as
// the node searches call it on their hot path.
inline void UndoNullMove() {
  repetitionHeight--;
  sideToMove ^= 1;
  currentPly--;
  currentPly->materialFlags = currentPly->savedMaterialFlags;
}
