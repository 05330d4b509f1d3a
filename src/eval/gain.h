// Positional-gain table: per piece code and from-to pair, the largest recent
// change of the positional score a quiet move caused, fading by one point
// for each later update that gained less.
#pragma once

#include <cstdint>

#include "core/color.h"
#include "core/types.h"

// Row stride 4095: slot (p, h8h8) aliases (p + 1, a1a1), neither a real move.
// One spare entry keeps the unused last slot of row 15 inside the array.
constexpr int GAIN_ROW = 4095;
extern int16_t GainTable[16 * GAIN_ROW + 1];

inline int GainIndex(int piece, uint32_t move) { return piece * GAIN_ROW + int(move & 0xfff); }

// Called by the evaluation after side Us made `move` and the child was fully
// evaluated (or found in the cache) from a fully evaluated parent.
template <Color Us> void UpdatePositionalGain(Move move);
inline void UpdatePositionalGainWhite(Move move) { UpdatePositionalGain<White>(move); }
inline void UpdatePositionalGainBlack(Move move) { UpdatePositionalGain<Black>(move); }

void ClearPositionalGains();
