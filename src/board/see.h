// Static exchange test: does a move of the side to move lose at most 60
// centipawns on its destination when both sides recapture with their least
// valuable attacker and may stop? Answers only yes or no.
#pragma once

#include <cstdint>

#include "core/color.h"
#include "core/types.h"

// Values of the moving piece and of the victim, by piece code. The king's
// value differs by build; the answers do not.
extern const int32_t SeeValue[16];

// Reads the mover's x-ray blockers of the current record and the matching
// slider table, so the attack maps must be current. Only the from- and
// to-squares of `move` are read.
template <Color Us> bool SeeOk(Move move);
inline bool SeeOkWhite(Move move) { return SeeOk<White>(move); }
inline bool SeeOkBlack(Move move) { return SeeOk<Black>(move); }
