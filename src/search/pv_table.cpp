/*
 * Keeps exact results in buckets of four, where a store reuses the entry with the same key or else
 * replaces the one of highest priority, and a lookup compares whole keys.
 */
#include "search/pv_table.h"

#include <cstring>

#include "board/position.h"
#include "search/transposition.h"

PvEntry pvTable[PV_TABLE_SIZE];

void ClearPvTable() { memset(pvTable, 0, sizeof pvTable); }

void PvTableStore(uint32_t move, int32_t depth, int32_t value) {
  const uint64_t key = currentPly->key;
  // The mask clears the low two bits, so low key bits 0x1237 select entries 0x1234 to 0x1237.
  PvEntry* bucket = pvTable + (key & PV_BUCKET_MASK);
  const uint8_t generation = uint8_t(hashGeneration);
  const uint8_t storedDepth = StoredDepth(depth);
  PvEntry* target = nullptr;
  uint32_t best = 0;
  for (int i = 0; i < 4; i++) {
    PvEntry* e = bucket + i;
    if (e->key == key) {
      // The latest exact result wins, whatever its depth.
      target = e;
      break;
    }
    uint32_t priority = ReplacementPriority(e->age, e->depth);
    // The strict comparison keeps the earlier entry on a tie.
    if (priority > best) {
      best = priority;
      target = e;
    }
  }
  target->key = key;
  target->depth = storedDepth;
  target->move = uint16_t(move & MOVE_MASK);
  target->value = value;
  target->age = generation;
}

const PvEntry* PvTableFind(uint64_t key) {
  const PvEntry* bucket = pvTable + (key & PV_BUCKET_MASK);
  for (int i = 0; i < 4; i++)
    if (bucket[i].key == key) return bucket + i;
  return nullptr;
}
