#include "board/zobrist.h"

uint64_t zobristSeed = 1;
uint64_t sideKey;
uint64_t castlingKeys[16];
uint64_t pieceKeys[16][64];
uint64_t epKeys[8];

namespace {

// One generator step: the next state's bits 32..47.
uint64_t NextYield() {
  zobristSeed = zobristSeed * 0x79a51220a173d66dULL + 0x499602d3ULL;
  return (zobristSeed >> 32) & 0xffff;
}

// Four yields, the first in the top 16 bits.
uint64_t NextKey() {
  uint64_t key = 0;
  for (int i = 0; i < 4; ++i) key = (key << 16) | NextYield();
  return key;
}

}  // namespace

void InitZobristKeys() {
  castlingKeys[0] = 0;
  sideKey = NextKey();
  for (int right = 1; right <= 8; right <<= 1) castlingKeys[right] = NextKey();
  for (int rights = 1; rights < 16; ++rights) {
    uint64_t k = 0;
    for (int right = 1; right <= 8; right <<= 1)
      if (rights & right) k ^= castlingKeys[right];
    castlingKeys[rights] = k;
  }
  // Rows 0 and 8 (the colour-set codes) are drawn too: the later keys depend
  // on the full draw order.
  for (int code = 0; code < 16; ++code)
    for (int sq = 0; sq < 64; ++sq) pieceKeys[code][sq] = NextKey();
  for (int file = 0; file < 8; ++file) epKeys[file] = NextKey();
}
