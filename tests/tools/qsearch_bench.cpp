// qsearch_bench [rounds]
// Runs the zero-window and full-window quiescence searches over a fixed list
// of positions and windows and prints the nodes made and nodes per second.
// The node total is a signature: it changes only when the search does.
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/fen.h"
#include "test_support.h"
#include "board/position.h"
#include "board/setup.h"
#include "eval/evaluate.h"
#include "eval/pawns.h"
#include "search/pv_quiescence.h"
#include "search/quiescence.h"
#include "search/transposition.h"

static const char* const POSITIONS[] = {
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "r2q1rk1/pp2bppp/2n1bn2/2pp4/3P4/2NBPN2/PP1B1PPP/R2QK2R w KQ - 4 9",
    "2rq1rk1/pb1nbppp/1p2pn2/2pp4/2PP4/1PN1PN2/PB2BPPP/2RQ1RK1 b - - 3 11",
    "r1b2rk1/2q1bppp/p2p1n2/np2p3/3PP3/5N1P/PPBN1PP1/R1BQR1K1 b - - 0 13",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "rnbqkbnr/ppp2ppp/3p4/1B2p3/4P3/8/PPPP1PPP/RNBQK1NR b KQkq - 1 3",
    "r1bqk2r/pp1nbppp/2p1pn2/3p4/2PP4/2N1PN2/PPQ2PPP/R1B1KB1R w KQkq - 2 7",
    "3r1rk1/p4ppp/1pq1pn2/2b5/2P5/1P2PN2/PB2QPPP/3R1RK1 w - - 0 17",
    "6k1/5p2/6p1/8/7p/8/6PP/6K1 b - - 0 1",
};

static void SetUpRoot(const char* fen) {
  char text[256];
  snprintf(text, sizeof text, "fen %s", fen);
  PositionCommand(text);
  const int n = int(currentPly - plyStack);
  repetitionHeight = -1;
  for (int i = 0; i <= n; i++) repetitionKeys[++repetitionHeight] = plyStack[i].key;
  const PlyState root = plyStack[n];
  memset(plyStack, 0, 256 * sizeof(PlyState));
  plyStack[1] = root;
  currentPly = plyStack + 1;
  Evaluate(-EVAL_FULL_WINDOW, EVAL_FULL_WINDOW, 0);
}

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? atoi(argv[1]) : 2000;
  EnsureEngineInitialised();
  ResizeHashTable(4);
  NewGame(true);

  uint64_t nodes = 0;
  double seconds = 0;
  for (int r = 0; r < rounds; r++) {
    // Each round starts cold, so every round searches the same trees.
    ClearHashTables();
    ClearEvalCache();
    for (const char* fen : POSITIONS) {
      SetUpRoot(fen);
      const bool white = sideToMove != 0;
      const bool check = (white ? currentPly->whiteKingCheckers : currentPly->blackKingCheckers) != 0;
      const int32_t eval = currentPly->staticEval;
      whiteNodes = blackNodes = nullNodes = 0;
      auto start = std::chrono::steady_clock::now();
      // Windows every 8 points from 600 below to 600 above the static value;
      // the earlier windows' table entries serve the later ones.
      for (int off = -600; off <= 600; off += 8) {
        const int32_t beta = eval + off;
        if (check) {
          white ? QuiescenceInCheckWhite(beta, 0) : QuiescenceInCheckBlack(beta, 0);
          white ? PvQuiescenceInCheckWhite(beta - 30, beta + 30, 1) : PvQuiescenceInCheckBlack(beta - 30, beta + 30, 1);
        } else {
          white ? QuiescenceWhite(beta, 0) : QuiescenceBlack(beta, 0);
          white ? PvQuiescenceWhite(beta - 30, beta + 30, 1) : PvQuiescenceBlack(beta - 30, beta + 30, 1);
        }
      }
      seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      nodes += whiteNodes + blackNodes + nullNodes;
    }
  }
  printf("positions %d rounds %d\n", int(sizeof POSITIONS / sizeof POSITIONS[0]), rounds);
  printf("nodes %" PRIu64 "\n", nodes);
  printf("time %.3f s\n", seconds);
  printf("nps %.0f\n", seconds > 0 ? double(nodes) / seconds : 0.0);
  return 0;
}
