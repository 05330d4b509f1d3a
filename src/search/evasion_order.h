// Ordering of check evasions and the move source of the in-check node
// kinds: the hash move alone first, then the ordered evasions.
#pragma once

#include <cstdint>

#include "board/capture_gen.h"
#include "board/position.h"
#include "core/color.h"
#include "core/types.h"
#include "search/hash_move_mark.h"
#include "search/history.h"

// Rescoring masks of the history term: the low-depth in-check kind keeps the
// generator's interposition bit (bit 15) by masking the shifted history.
constexpr uint32_t EVASION_HISTORY_MASK_ALL = 0xffffffffu;
constexpr uint32_t EVASION_HISTORY_MASK_KEEP_BIT15 = 0xffff0000u;

// What the ordering does with the hash move's entry: the kinds that search
// it apart drop it (0 sinks and ends the list); the principal-variation
// search keeps it in the list, lifted to the top.
enum EvasionHashRule { EVASION_HASH_DROPPED, EVASION_HASH_FIRST };

// Orders [list, end) in place: each entry, from the last to the first, is
// rescored and inserted into the ordered tail behind it (largest first,
// unsigned; it moves only past strictly greater entries). The hash move's
// entry follows HashRule; capture scores (above 0x80000000) stay; killer1,
// killer2 and then history order the rest.
template <uint32_t HistoryMask, EvasionHashRule HashRule = EVASION_HASH_DROPPED>
inline void OrderEvasions(MoveEntry* list, MoveEntry* end, uint32_t hashMove) {
  const Move k1 = currentPly->killer1, k2 = currentPly->killer2;
  // Counted down from end, so no pointer before the array is ever formed.
  for (MoveEntry* p = end; p != list;) {
    --p;
    uint32_t e = *p;
    const uint32_t m = e & MOVE_MASK;
    if (m == hashMove) {
      e = HashRule == EVASION_HASH_FIRST ? e | HASH_TOP_MARK : 0;
    } else if (e <= EVASION_CAPTURE_FLOOR) {
      if (m == k1)
        e |= EVASION_KILLER1_MARK;
      else if (m == k2)
        e |= EVASION_KILLER2_MARK;
      else
        e |= (uint32_t(HistoryTable[board[(m >> 6) & 63]][m & 63]) << 15) & HistoryMask;
    }
    MoveEntry* q = p;
    while (q + 1 < end && q[1] > e) {
      q[0] = q[1];
      ++q;
    }
    *q = e;
  }
}

// All evasions of the side to move (in check), ordered as above. Returns the
// terminator; the list ends at the first 0 entry.
template <Color Us, uint32_t HistoryMask = EVASION_HISTORY_MASK_ALL>
inline MoveEntry* GenerateOrderedEvasions(MoveEntry* list, uint32_t hashMove) {
  MoveEntry* end = GenerateEvasions<Us>(list, ~Bitboard(0));
  OrderEvasions<HistoryMask>(list, end, hashMove);
  return end;
}

// Move source of the in-check kinds: the hash move alone first, then the
// ordered evasions up to the first 0 entry. The evasions are generated only
// after the hash move was searched, so their history order sees what that
// search learnt, and a cut by the hash move generates nothing.
template <uint32_t HistoryMask = EVASION_HISTORY_MASK_ALL> struct EvasionSource {
  uint32_t hashMove;
  MoveEntry* next;   // null until the evasions are generated
  bool hashDone;
  MoveEntry list[MOVE_LIST_SIZE];

  explicit EvasionSource(uint32_t hash) : hashMove(hash), next(nullptr), hashDone(hash == 0) {}

  // Next entry (the hash move bare, evasions with their order marks), 0 when
  // none is left.
  template <Color Us> uint32_t NextEntry() {
    if (!hashDone) {
      hashDone = true;
      return hashMove;
    }
    if (next == nullptr) {
      GenerateOrderedEvasions<Us, HistoryMask>(list, hashMove);
      next = list;
    }
    const MoveEntry e = *next;
    if (e != 0) ++next;
    return e;
  }
  // Next move (low 15 bits), 0 when none is left.
  template <Color Us> uint32_t Next() { return NextEntry<Us>() & MOVE_MASK; }
};

