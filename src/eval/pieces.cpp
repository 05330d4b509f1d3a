#include "eval/pieces.h"

PackedScore EvaluatePieceTerms(const PawnHashEntry* pawnEntry, PieceTermsState* state) {
  *state = PieceTermsState{};
  return 0;
}
