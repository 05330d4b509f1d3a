// Principal-variation table: exact results under the whole 64-bit key, kept
// apart from the transposition table's replacement so that the printed line
// survives a busy search. Written only through the exact store.
#pragma once

#include <cstdint>

#include "core/types.h"

struct PvEntry {
  uint64_t key;     // the whole position key; all zero = empty
  int32_t value;
  uint16_t move;    // 15 bits
  uint8_t depth;    // half plies, low 8 bits
  uint8_t age;      // hashGeneration at the store
};
static_assert(sizeof(PvEntry) == 16, "PvEntry is 16 bytes");

constexpr int PV_TABLE_SIZE = 65536;
constexpr uint64_t PV_BUCKET_MASK = 0xfffc;   // key bits 2-15 pick one of 16384 buckets
extern PvEntry pvTable[PV_TABLE_SIZE];

// Stores for the current record's key; move already masked to 15 bits.
void PvTableStore(uint32_t move, int32_t depth, int32_t value);
// Zeroes the whole table (the resize and the table clear call it).
void ClearPvTable();
// Reading rule: the first entry of the key's bucket whose key equals it, or
// null. The walk that prints the line still tests the move (0 or not
// pseudo-legal ends the line).
const PvEntry* PvTableFind(uint64_t key);
