// Deriving the whole position from a filled-in board, reporting placements
// that cannot arise in a game, and starting a new game.
#pragma once

#include <cstdint>
#include <cstdio>

// Builds the piece sets, layouts, king squares, keys, material signature and
// square-score sum from board, sideToMove and the current record's castling,
// reversibleCount and epSquare, prints an "error positional: " line per
// oddity, and leaves positionReady set only when the position is safe to use.
void SetUpPosition();

// The start position in record 0, the game-level search state reset, and the
// learned tables cleared when clear is true.
void NewGame(bool clear);

// Where the set-up reports go: standard output in the engine; a tool that
// prints its own results on standard output may point it elsewhere.
extern FILE* positionReportStream;
