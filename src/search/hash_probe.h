// The zero-window probe of the transposition table by the node searches:
// one bucket walk, parametrised by a rule record per node kind, and the
// candidate step that the full-window kinds share.
#pragma once

#include <cstdint>

#include "board/position.h"
#include "board/stored_move.h"
#include "core/color.h"
#include "core/types.h"
#include "search/node_frame.h"
#include "search/transposition.h"

// What the probe leaves in the child slot.
enum ChildSlotRule { SLOT_EACH_CANDIDATE, SLOT_LOWER_CUT_MOVE, SLOT_UNTOUCHED };

// Per-kind probe rules. Each struct gives: whether the hash-move candidate
// step comes before the bound tests, whether a cut refreshes the age, what
// goes into the child slot, whether a bound needs its depth byte present
// (kinds whose depth can be 0 or below), and the extra conditions of each cut.
struct CutProbeRules {
  static constexpr bool candidateFirst = true, refresh = true, needPresence = false;
  static constexpr ChildSlotRule slot = SLOT_EACH_CANDIDATE;
  static bool LowerOk(const HashEntry& e, bool pieceBit) {
    return !(e.flags & HASH_LOWER_ALL) && (pieceBit || e.move != 0);
  }
  static bool UpperOk(const HashEntry&) { return true; }
};
struct CutInCheckProbeRules : CutProbeRules {
  static bool LowerOk(const HashEntry& e, bool) { return !(e.flags & HASH_LOWER_ALL); }
};
struct AllProbeRules : CutProbeRules {
  static bool LowerOk(const HashEntry& e, bool pieceBit) { return pieceBit || e.move != 0; }
  static bool UpperOk(const HashEntry& e) { return !(e.flags & HASH_UPPER_CUT); }
};
struct AllInCheckProbeRules : AllProbeRules {
  static bool LowerOk(const HashEntry&, bool) { return true; }
};
struct ExcludedProbeRules : AllProbeRules {
  static bool UpperOk(const HashEntry&) { return true; }
};
struct ExcludedInCheckProbeRules : CutProbeRules {
  static bool LowerOk(const HashEntry&, bool) { return true; }
};
struct LowDepthProbeRules {
  static constexpr bool candidateFirst = false, refresh = false, needPresence = false;
  static constexpr ChildSlotRule slot = SLOT_LOWER_CUT_MOVE;
  static bool LowerOk(const HashEntry&, bool) { return true; }
  static bool UpperOk(const HashEntry&) { return true; }
};
struct LowDepthInCheckProbeRules : LowDepthProbeRules {
  static constexpr bool needPresence = true;
  static constexpr ChildSlotRule slot = SLOT_UNTOUCHED;
};
// The zero-window quiescence probe, called with depth 1: any stored bound is
// then deep enough. The same rules as the low-depth in-check kind, written
// out on their own so that a change to either kind leaves the other alone.
struct QuiescenceProbeRules {
  static constexpr bool candidateFirst = false, refresh = false, needPresence = true;
  static constexpr ChildSlotRule slot = SLOT_UNTOUCHED;
  static bool LowerOk(const HashEntry&, bool) { return true; }
  static bool UpperOk(const HashEntry&) { return true; }
};

struct HashProbeResult {
  bool cut;           // value answers the node
  int32_t value;
  uint32_t hashMove;  // candidate move (0 = none) when there was no cut
};

// The candidate step: a slot's move becomes the hash move only with a
// strictly deeper lower bound than the best so far (which starts at 0).
inline bool ConsiderHashCandidate(const HashEntry& e, uint32_t& hashMove, int& bestLowerDepth) {
  if (e.move != 0 && int(e.lowerDepth) > bestLowerDepth) {
    bestLowerDepth = e.lowerDepth;
    hashMove = e.move;
    return true;
  }
  return false;
}

template <class Rules>
inline HashProbeResult HashProbe(uint64_t key, int32_t beta, int32_t depth, bool pieceBit) {
  HashProbeResult r{false, 0, 0};
  HashEntry* bucket = HashBucket(key);
  const uint32_t lock = HashLock(key);
  int bestLowerDepth = 0;
  for (int i = 0; i < 4; i++) {
    HashEntry& e = bucket[i];
    if (e.lock != lock) continue;
    if (Rules::candidateFirst && ConsiderHashCandidate(e, r.hashMove, bestLowerDepth) &&
        Rules::slot == SLOT_EACH_CANDIDATE)
      ChildSlot() = Move(e.move);
    if ((!Rules::needPresence || e.lowerDepth != 0) && int32_t(e.lowerDepth) >= depth &&
        e.lowerValue >= beta && Rules::LowerOk(e, pieceBit)) {
      if (Rules::refresh) e.age = uint8_t(hashGeneration);
      if (Rules::slot == SLOT_LOWER_CUT_MOVE) ChildSlot() = Move(e.move);
      r.cut = true;
      r.value = e.lowerValue;
      return r;
    }
    if ((!Rules::needPresence || e.upperDepth != 0) && int32_t(e.upperDepth) >= depth &&
        e.upperValue < beta && Rules::UpperOk(e)) {
      if (Rules::refresh) e.age = uint8_t(hashGeneration);
      r.cut = true;
      r.value = e.upperValue;
      return r;
    }
    if (!Rules::candidateFirst) ConsiderHashCandidate(e, r.hashMove, bestLowerDepth);
  }
  return r;
}

// The in-check kinds search their hash move only when it could be played here.
template <Color Us> inline uint32_t HashMoveIfPseudoLegal(uint32_t move) {
  return move != 0 && IsPseudoLegal<Us>(Move(move)) ? move : 0;
}
