// Pawn structure and the pawn table: everything the evaluation knows that
// depends only on the pawns, both king squares and the castling rights
// (exactly what pawnKey covers), cached one entry per slot.
#pragma once

#include <cstdint>

#include "core/types.h"

struct PawnHashEntry {
  uint64_t key;              // the full pawnKey the entry was computed for
  uint8_t whiteLightPawns;   // PawnSquareWeight sums by square colour, a
  uint8_t whiteDarkPawns;    // pawn counted twice when an enemy pawn
  uint8_t blackLightPawns;   // stands directly in front of it
  uint8_t blackDarkPawns;
  uint8_t whitePassedFiles;  // bit f: a passed pawn of that colour on file f
  uint8_t blackPassedFiles;
  uint8_t whiteDrawWeight;   // 0..36, pull of a white advantage toward 0
  uint8_t blackDrawWeight;
  int32_t whiteShelter;      // shelter penalty in the opening half (x 65536)
  int32_t blackShelter;
  PackedScore pawnScore;     // white minus black
  uint8_t whitePawnFiles;    // files holding a pawn of that colour
  uint8_t blackPawnFiles;
};
static_assert(sizeof(PawnHashEntry) == 32, "the pawn table is 65536 x 32 bytes = 2 MiB");

constexpr int PAWN_HASH_SIZE = 65536;
constexpr uint64_t PAWN_HASH_SLOT_MASK = 0xffff;

// The heap table; null until AllocatePawnHashTable has run.
extern PawnHashEntry* pawnHashTable;

// Allocates and zero-fills the table once (the start-up's first step);
// returns false when the memory is not available. A second call keeps the
// table it already has.
bool AllocatePawnHashTable();

// Overwrites every field of *entry from the current position and record.
void EvaluatePawns(PawnHashEntry* entry);

// The slot of the current pawnKey, refilled when its key differs.
PawnHashEntry* CurrentPawnEntry();
