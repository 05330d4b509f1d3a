// Transposition table: buckets of four 16-byte entries on the heap, each with
// a lower and an upper bound at their own depths, a move and an age. Each
// search reads its bucket itself; the five stores differ in what they may
// update in place.
#pragma once

#include <cstdint>

#include "core/types.h"

enum : uint8_t {
  HASH_LOWER = 1,
  HASH_UPPER = 2,
  HASH_UPPER_CUT = 4,   // upper bound from a cut node: all nodes do not cut on it
  HASH_LOWER_ALL = 8,   // lower bound from an all node: cut nodes do not cut on it
  HASH_EXACT = 16
};

struct HashEntry {
  uint32_t lock;        // key bits 32-63
  uint8_t flags;
  uint8_t age;          // generation at the last store or cutoff
  uint8_t upperDepth;   // half plies; 0 = no upper bound
  uint8_t lowerDepth;   // half plies; 0 = no lower bound
  uint16_t move;        // 15 bits
  int16_t lowerValue;
  int16_t upperValue;
};
static_assert(sizeof(HashEntry) == 16, "HashEntry is 16 bytes");

extern HashEntry* hashTable;
extern uint64_t hashEntryCount;   // a power of two, at least 262144
extern uint64_t hashMask;         // hashEntryCount - 4
extern uint64_t hashGeneration;   // 0..255
extern uint8_t hashAllocated;

// First of the four entries of the key's bucket.
inline HashEntry* HashBucket(uint64_t key) {
  return hashTable + (uint32_t(key) & uint32_t(hashMask));
}
inline uint32_t HashLock(uint64_t key) { return uint32_t(key >> 32); }

// ---- rules both tables keep ----------------------------------------------
// Depths are kept in 8 bits: a deeper search is stored as 255 rather than
// wrapping to a shallow bound or to "no bound", and nothing below 0 is kept.
inline uint8_t StoredDepth(int32_t depth) { return uint8_t(depth < 0 ? 0 : depth > 255 ? 255 : depth); }

// Of a slot stored at generation age with depth: larger is replaced first,
// older generations, then shallower entries.
inline uint32_t ReplacementPriority(uint8_t age, uint32_t depth) {
  return uint32_t(uint8_t(age - uint8_t(hashGeneration))) * 256 + 256 - depth;
}

// Frees the old table, allocates and zeroes one of 2^floor(log2 MB) x 65536
// entries, zeroes the principal-variation table, sets the generation to 0.
// When the allocation fails the size is halved down to 4 MB; when even that
// fails the program says so on standard error and exits with status 1, so a
// table always exists afterwards.
void ResizeHashTable(int32_t megabytes);
// Zeroes every entry and the principal-variation table; generation 0.
void ClearHashTables();
// 255 wraps to 0.
void NextHashGeneration();

void HashStoreLower(uint64_t key, uint32_t move, int32_t depth, int32_t value);
void HashStoreUpper(uint64_t key, int32_t depth, int32_t value);
// These three store under the current record's key.
void HashStoreLowerAll(uint32_t move, int32_t depth, int32_t value);
void HashStoreUpperCut(int32_t depth, int32_t value);
void HashStoreExact(uint32_t move, int32_t depth, int32_t value, uint8_t flags);
