// Capture-order table, capture generation and evasion generation.
#pragma once

#include <cstdint>

#include "board/move_list.h"  // the lists it fills
#include "core/color.h"
#include "core/types.h"

// Ordering score of a move by mover and victim: index 16 * (mover - 1) +
// victim. Bits 24-31 order byte (most valuable victim, then least valuable
// mover), bits 20-21 capture class (2 victim worth more, 1 equal, 0 less or
// king mover), bit 15 set on the no-capture entries of non-king movers.
extern uint32_t CaptureOrderTable[240];
// The capture-class bits of a capture entry: non-zero when the victim is worth
// at least the mover, so that no exchange test is needed.
constexpr uint32_t CAPTURE_CLASS_BITS = 0x300000;

inline uint32_t CaptureOrderScore(int mover, int victim) { return CaptureOrderTable[16 * (mover - 1) + victim]; }

void InitCaptureOrderScores();

// Captures of the pieces in targets (enemy pieces only), every en passant
// capture, queen promotions and checking knight promotions. Returns the
// address of the 0 terminator.
template <Color Us> MoveEntry* GenerateCaptures(MoveEntry* list, Bitboard targets);
inline MoveEntry* GenerateCapturesWhite(MoveEntry* list, Bitboard targets) { return GenerateCaptures<White>(list, targets); }
inline MoveEntry* GenerateCapturesBlack(MoveEntry* list, Bitboard targets) { return GenerateCaptures<Black>(list, targets); }

// Replies to check, destinations limited to targets (all bits set for the
// complete list). Only when the side to move is in check.
template <Color Us> MoveEntry* GenerateEvasions(MoveEntry* list, Bitboard targets);
inline MoveEntry* GenerateEvasionsWhite(MoveEntry* list, Bitboard targets) { return GenerateEvasions<White>(list, targets); }
inline MoveEntry* GenerateEvasionsBlack(MoveEntry* list, Bitboard targets) { return GenerateEvasions<Black>(list, targets); }

// By the side to move; the capture dispatcher masks targets with the enemy
// pieces, the evasion dispatcher passes them unchanged.
MoveEntry* GenerateCaptures(MoveEntry* list, Bitboard targets);
MoveEntry* GenerateEvasions(MoveEntry* list, Bitboard targets);
