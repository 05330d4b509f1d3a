// Test harness for the node searches: sets up a position the way a "go"
// finds it (game records rebuilt into the repetition stack, the current
// record copied to the search root, record 1, and evaluated there), and
// snapshots everything a search must leave as it found it.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "board/fen.h"
#include "board/make_move.h"
#include "board/position.h"
#include "board/setup.h"
#include "eval/evaluate.h"
#include "protocol/search_control.h"
#include "search/transposition.h"
#include "test_support.h"

namespace search_test {

// text: what follows "position ", e.g. "fen <FEN> moves e2e4" or "startpos moves g1f3".
// clear: empty every learned table; otherwise only the transposition table
// is emptied and the evaluation cache, history and gains are kept.
inline void SetUpSearch(const std::string& text, bool clear = true) {
  EnsureEngineInitialised();
  static bool tableReady = false;
  if (!tableReady) {
    ResizeHashTable(16);
    tableReady = true;
  }
  NewGame(clear);  // each case starts alike
  // The searches read the analysis flag; an earlier "go" in the same test
  // binary may have left it set.
  analysisMode = 0;
  if (!clear) ClearHashTables();
  PositionCommand(text.c_str());
  const int n = int(currentPly - plyStack);
  repetitionHeight = -1;
  for (int i = 0; i <= n; i++) repetitionKeys[++repetitionHeight] = plyStack[i].key;
  whiteNodes = blackNodes = nullNodes = 0;
  const PlyState root = plyStack[n];
  std::memset(plyStack, 0, 256 * sizeof(PlyState));
  plyStack[1] = root;
  currentPly = plyStack + 1;
  Evaluate(-EVAL_FULL_WINDOW, EVAL_FULL_WINDOW, 0);
}

inline void SetUpFen(const std::string& fen, bool clear = true) { SetUpSearch("fen " + fen, clear); }

// Makes a move from the current node as a search does (counted make, then
// the child's evaluation), so that the next search runs one ply deeper.
inline bool PlayAndEvaluate(Move move) {
  if (sideToMove)
    MakeMoveWhite(move);
  else
    MakeMoveBlack(move);
  Evaluate(-EVAL_FULL_WINDOW, EVAL_FULL_WINDOW, move);
  return true;
}

// Everything a node search must restore. The current record's killers and
// its saved material flags (the null move's scratch copy) may change.
struct Snapshot {
  uint8_t boardCopy[64];
  Bitboard sets[16];
  Bitboard occ, occFile, occAnti, occDiag;
  uint8_t side, wk, bk;
  PlyState* ply;
  int32_t height;
  uint64_t keys[REPETITION_STACK_SIZE];
  PlyState records[PLY_STACK_SIZE];
  uint64_t nodes[3];

  void Take() {
    std::memcpy(boardCopy, board, sizeof board);
    std::memcpy(sets, pieceSets, sizeof pieceSets);
    occ = occupied;
    occFile = occupiedByFile;
    occAnti = occupiedByAntiDiagonal;
    occDiag = occupiedByDiagonal;
    side = sideToMove;
    wk = whiteKingSquare;
    bk = blackKingSquare;
    ply = currentPly;
    height = repetitionHeight;
    std::memcpy(keys, repetitionKeys, sizeof(uint64_t) * size_t(height + 1));
    std::memcpy(records, plyStack, sizeof(PlyState) * size_t(ply - plyStack + 1));
    nodes[0] = whiteNodes;
    nodes[1] = blackNodes;
    nodes[2] = nullNodes;
  }

  // Empty when the state matches, else the name of the first difference.
  std::string Compare() const {
    if (std::memcmp(boardCopy, board, sizeof board)) return "board";
    if (std::memcmp(sets, pieceSets, sizeof pieceSets)) return "pieceSets";
    if (occ != occupied || occFile != occupiedByFile || occAnti != occupiedByAntiDiagonal ||
        occDiag != occupiedByDiagonal)
      return "occupancy";
    if (side != sideToMove) return "sideToMove";
    if (wk != whiteKingSquare || bk != blackKingSquare) return "king squares";
    if (ply != currentPly) return "currentPly";
    if (height != repetitionHeight) return "repetitionHeight";
    if (std::memcmp(keys, repetitionKeys, sizeof(uint64_t) * size_t(height + 1))) return "repetitionKeys";
    const int n = int(ply - plyStack);
    if (std::memcmp(records, plyStack, sizeof(PlyState) * size_t(n))) return "records below the node";
    // Byte copies, so that padding compares too.
    PlyState before, after;
    std::memcpy(&before, &records[n], sizeof before);
    std::memcpy(&after, &plyStack[n], sizeof after);
    before.killer1 = after.killer1 = 0;
    before.killer2 = after.killer2 = 0;
    before.savedMaterialFlags = after.savedMaterialFlags = 0;
    if (std::memcmp(&before, &after, sizeof before)) return "node record";
    // Counters only grow; the null count grows only by null moves made.
    if (whiteNodes < nodes[0] || blackNodes < nodes[1] || nullNodes < nodes[2]) return "node counters";
    return "";
  }
};

}  // namespace search_test
