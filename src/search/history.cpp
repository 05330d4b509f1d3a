/*
 * Holds the quiet-move ordering scores, all zero until ResetHistory first fills them.
 */
#include "search/history.h"

uint16_t HistoryTable[16][64];

void ResetHistory() {
  for (int p = 0; p < 16; ++p)
    for (int s = 0; s < 64; ++s) HistoryTable[p][s] = HISTORY_START;
}
