// perft FEN|startpos DEPTH [divide] [eval] [check]
// Counts the leaf nodes of the legal move tree with the engine's own
// generators, make/take-back and attack maps (or, with "eval", the full
// evaluation's), optionally per root move, and prints the leaf nodes per
// second. With "check", every make is compared with the keys and sets
// composed from the board and every take-back with the position before it;
// the exit status is 1 on any mismatch.
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/fen.h"
#include "board/setup.h"
#include "perft_check.h"
#include "perft_walk.h"
#include "test_support.h"

static void PrintMove(Move move) {
  static const char promo[8] = {0, 0, 0, 0, 'n', 'b', 'r', 'q'};
  int from = MoveFrom(move), to = MoveTo(move);
  printf("%c%c%c%c", 'a' + FileOf(from), '1' + RankOf(from), 'a' + FileOf(to), '1' + RankOf(to));
  if (IsPromotion(move)) printf("%c", promo[MoveKind(move)]);
}

template <Color Us, bool UseEvaluate, class Check> static uint64_t Divide(int depth) {
  uint64_t total = 0;
  ForEachLegalMove<Us, UseEvaluate, Check>([&](Move move) {
    const uint64_t n = depth <= 1 ? 1 : PerftWalk<ColorTraits<Us>::Them, UseEvaluate, Check>(depth - 1);
    PrintMove(move);
    printf(": %" PRIu64 "\n", n);
    total += n;
  });
  return total;
}

template <class Check> static uint64_t Count(int depth, bool divide, bool evaluate) {
  if (divide && depth >= 1) {
    if (evaluate) return sideToMove ? Divide<White, true, Check>(depth) : Divide<Black, true, Check>(depth);
    return sideToMove ? Divide<White, false, Check>(depth) : Divide<Black, false, Check>(depth);
  }
  return evaluate ? Perft<true, Check>(depth) : Perft<false, Check>(depth);
}

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: %s FEN|startpos DEPTH [divide] [eval] [check]\n", argv[0]);
    return 2;
  }
  if (!SetUpToolPosition(argv[1])) return 1;
  ComputeAttackMaps();
  int depth = atoi(argv[2]);
  bool divide = false, evaluate = false, check = false;
  for (int i = 3; i < argc; i++) {
    if (strcmp(argv[i], "divide") == 0) divide = true;
    if (strcmp(argv[i], "eval") == 0) evaluate = true;
    if (strcmp(argv[i], "check") == 0) check = true;
  }

  auto start = std::chrono::steady_clock::now();
  uint64_t nodes = check ? Count<PerftStateCheck>(depth, divide, evaluate)
                         : Count<NoPerftCheck>(depth, divide, evaluate);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  printf("nodes %" PRIu64 "\n", nodes);
  printf("time %.3f s, %.0f leaf nodes per second\n", seconds, seconds > 0 ? nodes / seconds : 0.0);
  if (check) {
    printf("checked %" PRIu64 " makes and %" PRIu64 " take-backs, %" PRIu64 " mismatches\n",
           PerftStateCheck::makes, PerftStateCheck::undos, PerftStateCheck::failures);
    if (PerftStateCheck::failures) {
      printf("first mismatch: %s\n", PerftStateCheck::firstFailure);
      return 1;
    }
  }
  return 0;
}
