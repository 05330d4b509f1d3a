#include "eval/king_safety.h"

PackedScore EvaluateKingSafetyAndPassers(const PawnHashEntry* pawnEntry,
                                         const PieceTermsState* state) {
  return 0;
}
