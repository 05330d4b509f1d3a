/*
 * Turns search results into UCI text on stdout. PrintInfoLine has BuildPvText play the principal
 * variation on the real board and undo it, so a call must start at the search root. That walk also
 * sets ponderMove, which PrintBestMove prints later. The text buffers are shared and overwritten
 * by later calls.
 */
#include "protocol/output.h"

#include <cstdio>
#include <cstring>

#include "board/make_move.h"
#include "board/position.h"
#include "board/stored_move.h"
#include "eval/evaluate.h"
#include "platform/platform.h"
#include "protocol/search_control.h"
#include "search/pv_table.h"

char moveText[64];
char scoreText[64];
char boundText[16];

constexpr int MAX_PV_MOVES = 250;

char* MoveToText(uint32_t move, char* buffer) {
  if (move == 0) {
    strcpy(buffer, "NULL");
    return buffer;
  }
  int from = MoveFrom(move), to = MoveTo(move);
  sprintf(buffer, "%c%c%c%c", 'a' + FileOf(from), '1' + RankOf(from), 'a' + FileOf(to), '1' + RankOf(to));
  // The kind indexes the string directly, so kinds 4 to 7 give n, b, r and q. The letter
  // overwrites sprintf's terminator, so a new one follows and the buffer needs six bytes.
  if (MoveKind(move) >= MOVE_PROMOTE_KNIGHT) {
    buffer[4] = "0123nbrq"[MoveKind(move)];
    buffer[5] = 0;
  }
  return buffer;
}

// Plays a move of the walk and refreshes its record's checkers; a move that
// leaves its own king attacked (a stored move can be pseudo-legal only) is
// taken back at once.
static bool PlayWalkMove(Move move) {
  MakeMoveUncounted(move);
  Evaluate(-EVAL_FULL_WINDOW, EVAL_FULL_WINDOW, 0);
  // The move has switched sideToMove: with White to move now, it is Black's king that must not be
  // in check.
  Bitboard ownCheckers = sideToMove ? currentPly->blackKingCheckers : currentPly->whiteKingCheckers;
  if (ownCheckers) {
    UndoMove(move);
    return false;
  }
  return true;
}

// Rebuilds the principal variation from the best root move and the
// principal-variation table into text, then takes the walk back.
static void BuildPvText(char* text) {
  uint64_t keys[MAX_PV_MOVES + 2];
  int keyCount = 0;
  // Cleared first, so a one-move variation leaves no ponder move from an earlier walk.
  ponderMove = 0;
  keys[keyCount++] = currentPly->key;
  char* end = text + strlen(MoveToText(uint32_t(bestMove), text));
  if (bestMove != 0 && PlayWalkMove(Move(bestMove))) {
    int played = 1;
    for (;;) {
      bool repeated = false;
      // Table moves can lead round in a circle; a key already met on this walk, the root's
      // included, ends the line.
      for (int i = 0; i < keyCount; ++i) repeated |= keys[i] == currentPly->key;
      if (repeated) break;
      keys[keyCount++] = currentPly->key;
      if (keyCount > MAX_PV_MOVES) break;
      const PvEntry* entry = PvTableFind(currentPly->key);
      if (!entry || entry->move == 0) break;
      Move next = Move(entry->move);
      if (!(sideToMove ? IsPseudoLegalWhite(next) : IsPseudoLegalBlack(next))) break;
      if (!PlayWalkMove(next)) break;
      if (++played == 2) ponderMove = next;
      *end++ = ' ';
      end += strlen(MoveToText(next, end));
    }
  }
  *end = 0;
  // The walk plays real moves only (never a null move).
  while (currentPly != plyStack + 1) UndoMove(currentPly->lastMove);
}

void PrintInfoLine(int64_t elapsed, int32_t alpha, int32_t score, int32_t beta) {
  uint64_t nodes = whiteNodes + blackNodes + nullNodes;
  // Counted before BuildPvText, whose walk writes ply records of its own.
  int seldepth = 0;
  while (1 + seldepth < PLY_STACK_SIZE && plyStack[1 + seldepth].key != 0) ++seldepth;
  int64_t ms = elapsed / 1000;
  uint64_t speed = ms == 0 ? 0 : nodes / uint64_t(ms);
  static char pvText[MAX_PV_MOVES * 6 + 8];
  BuildPvText(pvText);
  if (score <= alpha) strcpy(boundText, "upperbound");
  else if (score >= beta) strcpy(boundText, "lowerbound");
  else boundText[0] = 0;
  // Mate scores count plies from 30000 but are printed in moves: 29995 gives (30001 - 29995) / 2 =
  // 3, and -29996 gives -2.
  if (score > 28976) sprintf(scoreText, "mate %d", (30001 - score) / 2);
  else if (score < -28976) sprintf(scoreText, "mate %d", (-30000 - score) / 2);
  else sprintf(scoreText, "cp %d", score);
  printf("info depth %d seldepth %d score %s %s time %" INFO_LINE_FORMAT " nodes %" INFO_LINE_FORMAT
         " nps %" INFO_LINE_FORMAT,
         bestDepth / 2, seldepth, scoreText, boundText, uint64_t(ms), nodes, speed * 1000);
  // The load goes before "pv": readers take everything after "pv" as moves.
  if (cpuloadPending && elapsed > 200000) {
    // Per mille of all processors: 500 ms of CPU time in 1000 ms on one processor prints 500. A
    // zero processorCount skips the division.
    unsigned load = 0;
    if (processorCount != 0) {
      load = unsigned(double(uint64_t(ProcessCpuMicros() - cpuTimeMark)) /
                      double(int64_t(processorCount) * elapsed) * 1000.0);
    }
    printf(" cpuload %u", load);
    cpuloadPending = 0;
  }
  printf(" pv %s\n", pvText);
  fflush(stdout);
}

void PrintBestMove() {
  if (bestMove == 0) {
    printf("bestmove NULL\n");
  } else {
    MoveToText(uint32_t(bestMove), moveText);
    if (ponderMove != 0) {
      // Both texts are arguments of one printf and need separate buffers, so scoreText is
      // borrowed.
      printf("bestmove %s ponder %s\n", moveText, MoveToText(uint32_t(ponderMove), scoreText));
    } else {
      printf("bestmove %s\n", moveText);
    }
  }
  fflush(stdout);
}
