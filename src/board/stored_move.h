// Stored-move test: can the side to move play a move that did not come from
// this position's generators (hash move, killer, principal-variation move)?
#pragma once

#include <cstdint>

#include "core/color.h"
#include "core/types.h"

// True exactly when the generators of the current position could produce
// `move` (low 16 bits; callers skip 0): own piece on from, destination
// reachable and not own or the enemy king, kind conditions met. King steps
// and castling squares are tested against the enemy attack set of the
// current record, which must be current. Whether the mover's king is left in
// check is not asked. No side effects.
template <Color Us> bool IsPseudoLegal(Move move);
inline bool IsPseudoLegalWhite(Move move) { return IsPseudoLegal<White>(move); }
inline bool IsPseudoLegalBlack(Move move) { return IsPseudoLegal<Black>(move); }

// By the side to move, for callers that do not know it.
bool IsPseudoLegal(Move move);
