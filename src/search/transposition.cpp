#include "search/transposition.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/position.h"
#include "search/pv_table.h"

HashEntry* hashTable = nullptr;
uint64_t hashEntryCount = 0;
uint64_t hashMask = 0;
uint64_t hashGeneration = 0;
uint8_t hashAllocated = 0;

namespace {

constexpr uint64_t ENTRIES_PER_MEGABYTE = 65536;
constexpr uint64_t MIN_HASH_MEGABYTES = 4;
// A bucket is one 64-byte cache line: the block is allocated one bucket
// larger and the table starts at its first line boundary.
constexpr uintptr_t BUCKET_BYTES = 4 * sizeof(HashEntry);

void* hashBlock = nullptr;     // what calloc returned, for free
// True while the table holds only the zeros calloc gave it, so the clear of
// a new game need not write them again (and the pages stay untouched until
// the search uses them).
bool hashTableZero = false;

inline uint32_t DeeperBound(const HashEntry& e) {
  return e.upperDepth > e.lowerDepth ? e.upperDepth : e.lowerDepth;
}

// The bucket scan of the stores: the first same-lock slot that inPlace(slot,
// index) takes ends it; otherwise replace(slot, lock) writes the slot of
// largest replacement priority (the first of equals).
template <class InPlace, class Replace>
inline void StoreInBucket(uint64_t key, InPlace inPlace, Replace replace) {
  hashTableZero = false;
  HashEntry* bucket = HashBucket(key);
  const uint32_t lock = HashLock(key);
  HashEntry* target = bucket;
  uint32_t best = 0;
  for (int i = 0; i < 4; i++) {
    HashEntry& e = bucket[i];
    if (e.lock == lock && inPlace(e, i)) return;
    uint32_t priority = ReplacementPriority(e.age, DeeperBound(e));
    if (priority > best) {
      best = priority;
      target = &e;
    }
  }
  replace(*target, lock);
}

void StoreLower(uint64_t key, uint32_t move, int32_t depth, int32_t value, bool allNode) {
  const uint8_t age = uint8_t(hashGeneration);
  StoreInBucket(
      key,
      [&](HashEntry& e, int) {
        bool allowed = allNode ? (e.lowerDepth == 0 || (e.flags & HASH_LOWER_ALL)) : !(e.flags & HASH_EXACT);
        if (!allowed || int32_t(e.lowerDepth) > depth) return false;
        e.lowerDepth = StoredDepth(depth);
        e.move = uint16_t(move & MOVE_MASK);
        e.lowerValue = int16_t(value);
        e.age = age;
        if (allNode) e.flags |= HASH_LOWER | HASH_LOWER_ALL;
        else e.flags = uint8_t((e.flags & ~HASH_LOWER_ALL) | HASH_LOWER);
        return true;
      },
      [&](HashEntry& e, uint32_t lock) {
        e.lock = lock;
        e.lowerDepth = StoredDepth(depth);
        e.move = uint16_t(move & MOVE_MASK);
        e.lowerValue = int16_t(value);
        e.age = age;
        e.upperDepth = 0;
        e.upperValue = 0;
        e.flags = allNode ? uint8_t(HASH_LOWER | HASH_LOWER_ALL) : uint8_t(HASH_LOWER);
      });
}

void StoreUpper(uint64_t key, int32_t depth, int32_t value, bool cutNode) {
  const uint8_t age = uint8_t(hashGeneration);
  StoreInBucket(
      key,
      [&](HashEntry& e, int) {
        bool allowed = cutNode ? (e.upperDepth == 0 || (e.flags & HASH_UPPER_CUT)) : !(e.flags & HASH_EXACT);
        if (!allowed || int32_t(e.upperDepth) > depth) return false;
        e.upperDepth = StoredDepth(depth);
        e.upperValue = int16_t(value);
        e.age = age;
        if (cutNode) e.flags |= HASH_UPPER | HASH_UPPER_CUT;
        else e.flags = uint8_t((e.flags & ~HASH_UPPER_CUT) | HASH_UPPER);
        return true;
      },
      [&](HashEntry& e, uint32_t lock) {
        e.lock = lock;
        e.upperDepth = StoredDepth(depth);
        e.upperValue = int16_t(value);
        e.age = age;
        e.lowerDepth = 0;
        e.move = 0;
        e.lowerValue = 0;
        e.flags = cutNode ? uint8_t(HASH_UPPER | HASH_UPPER_CUT) : uint8_t(HASH_UPPER);
      });
}

void WriteExact(HashEntry& e, uint32_t move, int32_t depth, int32_t value, uint8_t flags) {
  e.upperDepth = e.lowerDepth = StoredDepth(depth);
  e.move = uint16_t(move & MOVE_MASK);
  e.lowerValue = e.upperValue = int16_t(value);
  e.age = uint8_t(hashGeneration);
  e.flags = flags;
}

}  // namespace

void ResizeHashTable(int32_t megabytes) {
  hashGeneration = 0;
  uint64_t mb = megabytes < int32_t(MIN_HASH_MEGABYTES) ? MIN_HASH_MEGABYTES : uint64_t(megabytes);
  uint64_t power = 1;
  while (power * 2 <= mb) power *= 2;
  if (hashAllocated) {
    free(hashBlock);
    hashBlock = nullptr;
    hashTable = nullptr;
  }
  hashAllocated = 1;
  // Halve until the table fits the memory (and, on 32-bit builds, the address space).
  for (;;) {
    uint64_t entries = power * ENTRIES_PER_MEGABYTE;
    uint64_t bytes = entries * sizeof(HashEntry);
    void* block = nullptr;
    if (bytes <= uint64_t(SIZE_MAX) - BUCKET_BYTES) block = calloc(size_t(entries + 4), sizeof(HashEntry));
    if (block) {
      hashBlock = block;
      hashTableZero = true;
      const uintptr_t at = (reinterpret_cast<uintptr_t>(block) + BUCKET_BYTES - 1) & ~(BUCKET_BYTES - 1);
      hashTable = reinterpret_cast<HashEntry*>(at);
      hashEntryCount = entries;
      hashMask = entries - 4;
      break;
    }
    if (power <= MIN_HASH_MEGABYTES) {
      fprintf(stderr, "cannot allocate the transposition table\n");
      fflush(stderr);
      exit(1);
    }
    power /= 2;
  }
  ClearPvTable();
  hashGeneration = 0;
}

void ClearHashTables() {
  if (hashTable && !hashTableZero) memset(hashTable, 0, size_t(hashEntryCount) * sizeof(HashEntry));
  hashTableZero = hashTable != nullptr;
  ClearPvTable();
  hashGeneration = 0;
}

// A search may refresh ages in place: from here on the table counts as written.
void NextHashGeneration() {
  hashGeneration = (hashGeneration + 1) & 255;
  hashTableZero = false;
}

void HashStoreLower(uint64_t key, uint32_t move, int32_t depth, int32_t value) {
  StoreLower(key, move, depth, value, false);
}

void HashStoreLowerAll(uint32_t move, int32_t depth, int32_t value) {
  StoreLower(currentPly->key, move, depth, value, true);
}

void HashStoreUpper(uint64_t key, int32_t depth, int32_t value) { StoreUpper(key, depth, value, false); }

void HashStoreUpperCut(int32_t depth, int32_t value) { StoreUpper(currentPly->key, depth, value, true); }

void HashStoreExact(uint32_t move, int32_t depth, int32_t value, uint8_t flags) {
  PvTableStore(move & MOVE_MASK, depth, value);
  const uint64_t key = currentPly->key;
  StoreInBucket(
      key,
      [&](HashEntry& e, int i) {
        if (int32_t(DeeperBound(e)) > depth) return false;
        WriteExact(e, move, depth, value, flags);
        // Shallower copies of the same position later in the bucket are now
        // redundant; they become the oldest-looking slots but one.
        HashEntry* const bucket = HashBucket(key);
        for (int j = i + 1; j < 4; j++) {
          HashEntry& later = bucket[j];
          if (later.lock == e.lock && int32_t(DeeperBound(later)) <= depth) {
            memset(&later, 0, sizeof later);
            later.age = uint8_t(hashGeneration ^ 128);
          }
        }
        return true;
      },
      [&](HashEntry& e, uint32_t lock) {
        e.lock = lock;
        WriteExact(e, move, depth, value, flags);
      });
}
