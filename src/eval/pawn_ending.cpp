#include "eval/pawn_ending.h"

uint8_t kpkAttackerToMove[KPK_TABLE_SIZE];
uint8_t kpkDefenderToMove[KPK_TABLE_SIZE];

void InitKpkBitbases() {}

template <Color Us> void EvaluatePawnEnding(int materialValue, int scale, PawnHashEntry* pawnEntry) {}
void EvaluatePawnEndingWhite(int materialValue, int scale, PawnHashEntry* pawnEntry) {
  EvaluatePawnEnding<White>(materialValue, scale, pawnEntry);
}
void EvaluatePawnEndingBlack(int materialValue, int scale, PawnHashEntry* pawnEntry) {
  EvaluatePawnEnding<Black>(materialValue, scale, pawnEntry);
}
