#include "eval/gain.h"

#include <cstring>

#include "board/position.h"

int16_t GainTable[16 * GAIN_ROW + 1];

template <Color Us> void UpdatePositionalGain(Move move) {
  const PlyState* ply = currentPly;
  // Captures on the destination do not teach anything positional.
  if (ply->captured != 0) return;
  int piece = board[move & 63];
  int index = GainIndex(piece, move);
  // positionalEval is white's view; the gain is the mover's.
  int32_t delta = Us == White ? ply->positionalEval - (ply - 1)->positionalEval
                              : (ply - 1)->positionalEval - ply->positionalEval;
  int32_t g = GainTable[index];
  if (g < delta)
    GainTable[index] = int16_t(uint16_t(uint32_t(delta)));  // kept wrapped to 16 bits
  else if (g > delta)
    GainTable[index] = int16_t(g - 1);
}

template void UpdatePositionalGain<White>(Move);
template void UpdatePositionalGain<Black>(Move);

void ClearPositionalGains() { std::memset(GainTable, 0, sizeof(GainTable)); }
