// static_eval FEN|startpos
// Prints the static evaluation of a position, from the side to move's view
// and from white's, as the set-up's full-window evaluation leaves it.
#include <cstdio>
#include <cstring>

#include "board/fen.h"
#include "test_support.h"
#include "board/position.h"
#include "board/setup.h"
#include "eval/evaluate.h"
#include "eval/pawns.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: %s FEN|startpos\n", argv[0]);
    return 2;
  }
  if (!SetUpToolPosition(argv[1])) return 1;
  ClearEvalCache();
  Evaluate(-EVAL_FULL_WINDOW, EVAL_FULL_WINDOW, 0);
  const int32_t score = currentPly->staticEval;
  printf("static eval %d\n", score);
  printf("white view %d\n", sideToMove ? score : -score);
  printf("positional %d\n", currentPly->positionalEval);
  return 0;
}
