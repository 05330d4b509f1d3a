// perft FEN|startpos DEPTH [divide] [eval]
// Counts the leaf nodes of the legal move tree with the engine's own
// generators, make/take-back and attack maps (or, with "eval", the full
// evaluation's), optionally per root move, and prints the leaf nodes per
// second.
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/capture_gen.h"
#include "board/fen.h"
#include "board/setup.h"
#include "perft_walk.h"
// The start-up table steps, kept in one list with the unit tests'.
#include "../unit/test_support.cpp"

static void PrintMove(Move move) {
  static const char promo[8] = {0, 0, 0, 0, 'n', 'b', 'r', 'q'};
  int from = MoveFrom(move), to = MoveTo(move);
  printf("%c%c%c%c", 'a' + FileOf(from), '1' + RankOf(from), 'a' + FileOf(to), '1' + RankOf(to));
  if (IsPromotion(move)) printf("%c", promo[MoveKind(move)]);
}

template <Color Us, bool UseEvaluate> static uint64_t Divide(int depth) {
  MoveEntry list[MOVE_LIST_SIZE];
  MoveEntry* end = GenerateAllMoves<Us>(list);
  uint64_t total = 0;
  for (MoveEntry* p = list; p < end; p++) {
    Move move = Move(*p & MOVE_MASK);
    if (!MakeIfLegal<Us, UseEvaluate>(move)) continue;
    uint64_t n = depth <= 1 ? 1 : PerftWalk<ColorTraits<Us>::Them, UseEvaluate>(depth - 1);
    UndoMove<Us>(move);
    PrintMove(move);
    printf(": %" PRIu64 "\n", n);
    total += n;
  }
  return total;
}

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: %s FEN|startpos DEPTH [divide] [eval]\n", argv[0]);
    return 2;
  }
  EnsureEngineInitialised();
  positionReportStream = stderr;
  NewGame(true);
  if (strcmp(argv[1], "startpos") != 0) ParseFen(argv[1]);
  if (!positionReady) {
    fprintf(stderr, "position not usable\n");
    return 1;
  }
  ComputeAttackMaps();
  int depth = atoi(argv[2]);
  bool divide = false, evaluate = false;
  for (int i = 3; i < argc; i++) {
    if (strcmp(argv[i], "divide") == 0) divide = true;
    if (strcmp(argv[i], "eval") == 0) evaluate = true;
  }

  auto start = std::chrono::steady_clock::now();
  uint64_t nodes;
  if (divide && depth >= 1) {
    if (evaluate) nodes = sideToMove ? Divide<White, true>(depth) : Divide<Black, true>(depth);
    else nodes = sideToMove ? Divide<White, false>(depth) : Divide<Black, false>(depth);
  } else {
    nodes = evaluate ? Perft<true>(depth) : Perft<false>(depth);
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  printf("nodes %" PRIu64 "\n", nodes);
  printf("time %.3f s, %.0f leaf nodes per second\n", seconds, seconds > 0 ? nodes / seconds : 0.0);
  return 0;
}
