// History table and killer rules that order quiet moves.
#pragma once

#include <cstdint>

#include "board/position.h"
#include "core/types.h"

// [moving piece code][destination]; rows 0 and 8 unused.
extern uint16_t HistoryTable[16][64];

constexpr int HISTORY_START = 2048;
constexpr int HISTORY_MAX = 65280;
// Depths above this would let an entry wrap through 16 bits.
constexpr int HISTORY_DEPTH_CAP = 256;

// Every entry back to 2048 (start-up and a clearing new game).
void ResetHistory();

// A quiet move reached beta at depth `depth` (half plies).
inline void RaiseHistory(int piece, int to, int depth) {
  int d = depth < HISTORY_DEPTH_CAP ? depth : HISTORY_DEPTH_CAP;
  int32_t e = HistoryTable[piece][to];
  HistoryTable[piece][to] = uint16_t(e + (((HISTORY_MAX - e) * d) >> 8));
}

// A quiet move failed where the node looked good enough.
inline void LowerHistory(int piece, int to, int depth) {
  int d = depth < HISTORY_DEPTH_CAP ? depth : HISTORY_DEPTH_CAP;
  int32_t e = HistoryTable[piece][to];
  HistoryTable[piece][to] = uint16_t(e - ((e * d) >> 8));
}

// Killer rule on a node's own record: a new move becomes killer1 and the old
// killer1 moves down; a move already killer1 changes nothing.
inline void UpdateKillers(PlyState* ply, Move move) {
  if (move != ply->killer1) {
    ply->killer2 = ply->killer1;
    ply->killer1 = move;
  }
}

// ---- move statistics of the node searches ----------------------------------
// No capture, en passant or promotion: read at the node, with the move taken
// back. The statistics keep only such moves.
inline bool IsQuietMove(uint32_t move) { return board[move & 63] == 0 && (move & MOVE_SPECIAL_KINDS) == 0; }

// A searched move reached beta.
inline void RecordCutStatistics(uint32_t move, int32_t depth) {
  if (!IsQuietMove(move)) return;
  RaiseHistory(board[(move >> 6) & 63], int(move & 63), depth);
  UpdateKillers(currentPly, Move(move & MOVE_MASK));
}

// A searched move failed below beta.
inline void RecordFailStatistics(uint32_t move, int32_t depth, int32_t beta) {
  if (IsQuietMove(move) && currentPly->staticEval > beta - 50)
    LowerHistory(board[(move >> 6) & 63], int(move & 63), depth);
}
