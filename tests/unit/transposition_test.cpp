// Transposition and principal-variation tables: sizes, the five stores'
// in-place and replacement rules, generations, clearing.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "board/position.h"
#include "search/pv_table.h"
#include "search/transposition.h"

namespace {

// Keys of one bucket: the same low 32 bits, locks 1, 2, 3, ...
constexpr uint64_t LOW = 0x00001230;
uint64_t Key(uint32_t lock) { return (uint64_t(lock) << 32) | LOW; }

class HashTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedPly = currentPly;
    savedKey = plyStack[0].key;
    currentPly = plyStack;
    ResizeHashTable(4);
    NextHashGeneration();  // the first search after a clear runs at 1
  }
  void TearDown() override {
    plyStack[0].key = savedKey;
    currentPly = savedPly;
    ClearHashTables();
  }
  // The current record's key, for the stores that use it.
  void At(uint64_t key) { currentPly->key = key; }
  HashEntry* Slot(int i) { return HashBucket(Key(1)) + i; }

  PlyState* savedPly;
  uint64_t savedKey;
};

TEST(HashSizes, PowerOfTwoEntriesPerMegabyte) {
  const struct {
    int32_t mb;
    uint64_t entries;
  } cases[] = {{4, 262144}, {5, 262144}, {7, 262144}, {8, 524288}, {64, 4194304}, {100, 4194304}, {1000, 33554432}};
  for (const auto& c : cases) {
    pvTable[5].key = 99;
    hashGeneration = 17;
    ResizeHashTable(c.mb);
    EXPECT_EQ(hashEntryCount, c.entries) << c.mb;
    EXPECT_EQ(hashMask, c.entries - 4) << c.mb;
    EXPECT_EQ(hashGeneration, 0u);
    EXPECT_EQ(pvTable[5].key, 0u);
    EXPECT_EQ(hashAllocated, 1);
    // Zeroed, both ends.
    EXPECT_EQ(hashTable[0].lock, 0u);
    EXPECT_EQ(hashTable[hashEntryCount - 1].lowerDepth, 0);
    // The bucket index stays within the table for any key.
    EXPECT_LE(HashBucket(~uint64_t(0)) + 3, hashTable + hashEntryCount - 1);
  }
  // The largest size may not fit this machine: it then falls back by
  // halving, and the count and mask stay true to what was allocated.
  ResizeHashTable(16384);
  EXPECT_GE(hashEntryCount, 262144u);
  EXPECT_LE(hashEntryCount, 1073741824u);
  EXPECT_EQ(hashEntryCount & (hashEntryCount - 1), 0u);
  EXPECT_EQ(hashMask, hashEntryCount - 4);
  hashTable[hashEntryCount - 1].lock = 1;  // the last entry is really there
  ResizeHashTable(4);
  EXPECT_EQ(hashEntryCount, 262144u);
}

TEST_F(HashTableTest, FieldsRoundTrip) {
  HashStoreLower(Key(7), 0xffff, 300, -30000);  // move to 15 bits, depth capped at 255
  HashEntry* e = HashBucket(Key(7));
  EXPECT_EQ(e->lock, 7u);
  EXPECT_EQ(e->flags, HASH_LOWER);
  EXPECT_EQ(e->age, 1);
  EXPECT_EQ(e->lowerDepth, 255);
  EXPECT_EQ(e->upperDepth, 0);
  EXPECT_EQ(e->move, 0x7fff);
  EXPECT_EQ(e->lowerValue, -30000);
  // A capped bound can still be raised in place by a deep search.
  HashStoreLower(Key(7), 0x123, 256, 29999);
  EXPECT_EQ(e->move, 0x123);
  EXPECT_EQ(e->lowerValue, 29999);
  HashStoreUpper(Key(7), 12, -5);
  EXPECT_EQ(e->flags, HASH_LOWER | HASH_UPPER);
  EXPECT_EQ(e->upperDepth, 12);
  EXPECT_EQ(e->upperValue, -5);
  EXPECT_EQ(e->move, 0x123);
  EXPECT_EQ(e[1].lock, 0u);
}

TEST_F(HashTableTest, EmptySlotsFillInOrderThenShallowestGoes) {
  const int depths[] = {10, 4, 12, 8};
  for (int i = 0; i < 4; i++) HashStoreLower(Key(i + 1), 100 + i, depths[i], i);
  for (int i = 0; i < 4; i++) EXPECT_EQ(Slot(i)->lock, uint32_t(i + 1));
  HashStoreUpper(Key(9), 6, 50);
  EXPECT_EQ(Slot(1)->lock, 9u);  // depth 4 was the shallowest
  EXPECT_EQ(Slot(1)->move, 0);
  EXPECT_EQ(Slot(1)->lowerDepth, 0);
  EXPECT_EQ(Slot(1)->flags, HASH_UPPER);
  // An older generation goes first, whatever its depth.
  NextHashGeneration();
  HashStoreLower(Key(9), 1, 6, 0);   // refreshes slot 1 in place (age 2)
  HashStoreLower(Key(10), 1, 1, 0);  // slots 0, 2, 3 are at age 1: the shallowest, slot 3
  EXPECT_EQ(Slot(3)->lock, 10u);
  // On equal priority the lowest slot is chosen.
  ClearHashTables();
  NextHashGeneration();
  for (int i = 0; i < 4; i++) HashStoreLower(Key(i + 1), 1, 5, 0);
  HashStoreLower(Key(20), 1, 5, 0);
  EXPECT_EQ(Slot(0)->lock, 20u);
}

TEST_F(HashTableTest, GenerationWrapsAndAgesEntries) {
  hashGeneration = 255;
  HashStoreLower(Key(1), 1, 200, 0);  // age 255
  NextHashGeneration();
  EXPECT_EQ(hashGeneration, 0u);
  // The deep entry of generation 255 now looks 255 searches old, older
  // than the never-written slots (age 0, the current generation).
  HashStoreLower(Key(9), 1, 1, 0);
  EXPECT_EQ(Slot(0)->lock, 9u);
  EXPECT_EQ(Slot(1)->lock, 0u);
  ClearHashTables();
  EXPECT_EQ(hashGeneration, 0u);
  EXPECT_EQ(Slot(0)->lock, 0u);
}

TEST_F(HashTableTest, InPlaceRulesOfTheBoundStores) {
  // A deeper lower bound is kept; the store writes a second same-lock entry.
  HashStoreLower(Key(1), 11, 10, 40);
  HashStoreLower(Key(1), 22, 6, 50);
  EXPECT_EQ(Slot(0)->move, 11);
  EXPECT_EQ(Slot(1)->lock, 1u);
  EXPECT_EQ(Slot(1)->move, 22);

  // An all node does not overwrite a general lower bound, even a shallower one.
  ClearHashTables();
  HashStoreLower(Key(1), 11, 4, 40);
  At(Key(1));
  HashStoreLowerAll(33, 8, 60);
  EXPECT_EQ(Slot(0)->move, 11);
  EXPECT_EQ(Slot(1)->flags, HASH_LOWER | HASH_LOWER_ALL);
  EXPECT_EQ(Slot(1)->move, 33);
  // ...but updates its own bound, and a general store then clears the mark.
  HashStoreLowerAll(34, 9, 61);
  EXPECT_EQ(Slot(0)->move, 11);  // still not in place on slot 0
  EXPECT_EQ(Slot(1)->move, 34);
  HashStoreLower(Key(1), 44, 5, 70);  // slot 0 (depth 4) is the first that may take it
  EXPECT_EQ(Slot(0)->move, 44);
  ClearHashTables();
  At(Key(1));
  HashStoreLowerAll(33, 8, 60);
  HashStoreLower(Key(1), 44, 8, 70);
  EXPECT_EQ(Slot(0)->flags, HASH_LOWER);
  EXPECT_EQ(Slot(0)->move, 44);

  // The upper-bound twins: a cut node keeps away from a general upper bound.
  ClearHashTables();
  HashStoreUpper(Key(1), 4, -10);
  HashStoreUpperCut(8, -20);
  EXPECT_EQ(Slot(0)->upperValue, -10);
  EXPECT_EQ(Slot(1)->flags, HASH_UPPER | HASH_UPPER_CUT);
  HashStoreUpper(Key(1), 9, -30);  // slot 0 first
  EXPECT_EQ(Slot(0)->upperValue, -30);
  EXPECT_EQ(Slot(0)->flags, HASH_UPPER);
  // A cut node may add its bound where there is none, keeping the move.
  ClearHashTables();
  HashStoreLower(Key(1), 55, 6, 10);
  HashStoreUpperCut(3, 5);
  EXPECT_EQ(Slot(0)->flags, HASH_LOWER | HASH_UPPER | HASH_UPPER_CUT);
  EXPECT_EQ(Slot(0)->move, 55);
  HashStoreUpper(Key(1), 3, 4);
  EXPECT_EQ(Slot(0)->flags, HASH_LOWER | HASH_UPPER);
}

TEST_F(HashTableTest, ExactStoreUpdatesAndCleansLaterCopies) {
  At(Key(1));
  // Build the bucket by hand: the rules of the stores are tested above.
  HashEntry* b = HashBucket(Key(1));
  b[0] = HashEntry{1, HASH_LOWER, 1, 0, 30, 7, 100, 0};   // deeper than the store
  b[1] = HashEntry{1, HASH_LOWER_ALL | HASH_LOWER, 1, 0, 6, 8, 50, 0};
  b[2] = HashEntry{2, HASH_UPPER, 1, 9, 0, 0, 0, 40};
  b[3] = HashEntry{1, HASH_UPPER, 1, 10, 0, 0, 0, -40};
  HashStoreExact(0x1abc, 10, 25, HASH_EXACT);
  EXPECT_EQ(b[0].move, 7);  // untouched
  EXPECT_EQ(b[0].lowerDepth, 30);
  EXPECT_EQ(b[1].flags, HASH_EXACT);
  EXPECT_EQ(b[1].lowerDepth, 10);
  EXPECT_EQ(b[1].upperDepth, 10);
  EXPECT_EQ(b[1].lowerValue, 25);
  EXPECT_EQ(b[1].upperValue, 25);
  EXPECT_EQ(b[1].move, 0x1abc);
  EXPECT_EQ(b[2].lock, 2u);   // another position
  EXPECT_EQ(b[3].lock, 0u);   // same lock, not deeper: cleared
  EXPECT_EQ(b[3].flags, 0);
  EXPECT_EQ(b[3].upperDepth, 0);
  EXPECT_EQ(b[3].upperValue, 0);
  EXPECT_EQ(b[3].age, 1 ^ 128);
  // The exact store also went to the principal-variation table.
  const PvEntry* pv = PvTableFind(Key(1));
  ASSERT_NE(pv, nullptr);
  EXPECT_EQ(pv->move, 0x1abc);
  EXPECT_EQ(pv->depth, 10);
  EXPECT_EQ(pv->value, 25);
  EXPECT_EQ(pv->age, 1);

  // General stores never change an exact entry in place.
  HashStoreLower(Key(1), 5, 12, 99);
  EXPECT_EQ(b[1].flags, HASH_EXACT);
  EXPECT_EQ(b[3].lock, 1u);  // the cleared slot was the oldest-looking one
  EXPECT_EQ(b[3].move, 5);

  // An exact store onto deeper slots only: replacement, nothing cleared.
  ClearHashTables();
  NextHashGeneration();
  b[0] = HashEntry{1, HASH_EXACT, 1, 30, 30, 7, 1, 1};
  b[1] = HashEntry{1, HASH_LOWER, 1, 0, 31, 8, 1, 0};
  HashStoreExact(9, 10, 3, HASH_EXACT);
  EXPECT_EQ(b[0].move, 7);
  EXPECT_EQ(b[1].move, 8);
  EXPECT_EQ(b[2].move, 9);
  EXPECT_EQ(b[2].lock, 1u);
}

// ---- principal-variation table ---------------------------------------------

uint64_t PvKey(uint32_t n) { return (uint64_t(n) << 16) | 0x1234; }  // one bucket

TEST_F(HashTableTest, PvStoreAndRead) {
  At(PvKey(1));
  PvTableStore(0x111, 10, 50);
  At(PvKey(2));
  PvTableStore(0x222, 3, -50);
  // A later store of the same position wins whatever its depth.
  At(PvKey(1));
  PvTableStore(0x333, 2, 7);
  const PvEntry* e = PvTableFind(PvKey(1));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e, pvTable + (PvKey(1) & 0xfffc));
  EXPECT_EQ(e->move, 0x333);
  EXPECT_EQ(e->depth, 2);
  EXPECT_EQ(e->value, 7);
  EXPECT_EQ(PvTableFind(PvKey(2))->move, 0x222);
  EXPECT_EQ(PvTableFind(PvKey(3)), nullptr);
  // The whole key tells entries apart.
  EXPECT_EQ(PvTableFind(PvKey(1) ^ (uint64_t(1) << 40)), nullptr);

  // Full bucket: slot 0 depth 2, slot 1 depth 3, slot 2 depth 9, slot 3
  // depth 2. A fifth position replaces the greatest priority: the
  // shallowest of the current generation, the lowest slot on ties.
  At(PvKey(3));
  PvTableStore(1, 9, 0);
  At(PvKey(4));
  PvTableStore(2, 2, 0);
  PvEntry* bucket = pvTable + (PvKey(1) & 0xfffc);
  EXPECT_EQ(bucket[3].key, PvKey(4));
  At(PvKey(5));
  PvTableStore(3, 5, 0);
  EXPECT_EQ(bucket[0].key, PvKey(5));
  EXPECT_EQ(bucket[3].key, PvKey(4));
  // A search later, every entry is one generation old: the shallowest goes.
  NextHashGeneration();
  At(PvKey(6));
  PvTableStore(4, 1, 0);
  EXPECT_EQ(bucket[3].key, PvKey(6));
  EXPECT_EQ(bucket[3].age, 2);
  // The entry of the current search stays; the shallowest old one goes.
  At(PvKey(7));
  PvTableStore(5, 1, 0);
  EXPECT_EQ(bucket[1].key, PvKey(7));
  EXPECT_EQ(bucket[3].key, PvKey(6));

  // Clearing empties it; key 0 then matches an empty entry with no move.
  ClearHashTables();
  EXPECT_EQ(PvTableFind(PvKey(1)), nullptr);
  ASSERT_NE(PvTableFind(0), nullptr);
  EXPECT_EQ(PvTableFind(0)->move, 0);
  At(PvKey(1));
  PvTableStore(5, 5, 5);
  ClearPvTable();
  EXPECT_EQ(PvTableFind(PvKey(1)), nullptr);
}

}  // namespace
