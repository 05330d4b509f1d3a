// perft FEN|startpos DEPTH [divide]
// Counts the leaf nodes of the legal move tree with the engine's own
// generators, make/take-back and attack maps, optionally per root move, and
// prints the leaf nodes per second.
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

template <Color Us> static uint64_t Divide(int depth) {
  MoveEntry list[MOVE_LIST_SIZE];
  MoveEntry* end = GenerateAllMoves<Us>(list);
  uint64_t total = 0;
  for (MoveEntry* p = list; p < end; p++) {
    Move move = Move(*p & MOVE_MASK);
    if (!MakeIfLegal<Us>(move)) continue;
    uint64_t n = depth <= 1 ? 1 : PerftWalk<ColorTraits<Us>::Them>(depth - 1);
    UndoMove<Us>(move);
    PrintMove(move);
    printf(": %" PRIu64 "\n", n);
    total += n;
  }
  return total;
}

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: %s FEN|startpos DEPTH [divide]\n", argv[0]);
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
  bool divide = argc > 3 && strcmp(argv[3], "divide") == 0;

  auto start = std::chrono::steady_clock::now();
  uint64_t nodes;
  if (divide && depth >= 1)
    nodes = sideToMove ? Divide<White>(depth) : Divide<Black>(depth);
  else
    nodes = Perft(depth);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  printf("nodes %" PRIu64 "\n", nodes);
  printf("time %.3f s, %.0f leaf nodes per second\n", seconds, seconds > 0 ? nodes / seconds : 0.0);
  return 0;
}
