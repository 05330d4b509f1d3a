// King-safety, threat and passed-pawn terms: the second half of the full
// evaluation, run after the piece terms. Completes the attack sets and
// checkers with the kings.
#pragma once

#include <cstdint>

#include "core/types.h"
#include "eval/pawns.h"
#include "eval/pieces.h"

// Returns the sum of these terms (white minus black) as a packed score, to
// be added to the accumulator after the piece terms.
PackedScore EvaluateKingSafetyAndPassers(const PawnHashEntry* pawnEntry,
                                         const PieceTermsState* state);
