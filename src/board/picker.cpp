#include "board/picker.h"

#include <algorithm>
#include <cstddef>
#include <functional>

#include "board/position.h"
#include "board/quiet_gen.h"
#include "board/see.h"
#include "board/stored_move.h"

namespace {

// Next entry of a capture stage, largest first. The hash move was already
// tried and is dropped here. Returns 0 at the end, leaving index on the
// terminator.
inline MoveEntry NextCapture(MovePicker* p) {
  for (;;) {
    const MoveEntry e = SelectLargest(p->moves + p->index);
    if (e == 0) return 0;
    p->index++;
    if ((e & MOVE_MASK) != p->hashMove) return e;
  }
}

// Next entry of a plain list; stays on the terminator once there.
inline MoveEntry ReadList(MovePicker* p, const MoveEntry* list) {
  MoveEntry e = list[p->index];
  if (e != 0) p->index++;
  return e;
}

// Killers are quiet moves of a sibling; they come here only onto an empty
// square and only when this position allows them.
template <Color Us> inline bool KillerUsable(const MovePicker* p, Move k) {
  return k != 0 && k != p->hashMove && board[k & 63] == 0 && IsPseudoLegal<Us>(k);
}

}  // namespace

template <Color Us> uint32_t NextMove(MovePicker* p) {
  constexpr int enemy = ColorTraits<Us>::enemyOffset;
  MoveEntry e;
  switch (p->phase) {
    // ---- normal sequence ----
    case PICK_NORMAL:
      p->phase = PICK_HASH;
      if (p->hashMove != 0 && IsPseudoLegal<Us>(Move(p->hashMove))) return p->hashMove;
      [[fallthrough]];
    case PICK_HASH:
      p->phase = PICK_GOOD_CAPTURES;
      p->index = 0;
      GenerateCaptures<Us>(p->moves, pieceSets[enemy]);
      [[fallthrough]];
    case PICK_GOOD_CAPTURES:
      while ((e = NextCapture(p)) != 0) {
        if ((e & CAPTURE_CLASS_BITS) != 0 || SeeOk<Us>(Move(e & MOVE_MASK))) return e;
        p->badMoves[p->badCount++] = e;
      }
      p->phase = PICK_KILLER1;
      if (KillerUsable<Us>(p, currentPly->killer1)) return currentPly->killer1;
      [[fallthrough]];
    case PICK_KILLER1:
      p->phase = PICK_KILLER2;
      if (KillerUsable<Us>(p, currentPly->killer2)) return currentPly->killer2;
      [[fallthrough]];
    case PICK_KILLER2: {
      p->phase = PICK_QUIET;
      p->index = 0;
      MoveEntry* end = GenerateQuietMoves<Us>(p->moves);
      SortQuietMovesExcluding(p->moves, end, p->hashMove, currentPly->killer1, currentPly->killer2);
    }
      [[fallthrough]];
    case PICK_QUIET:
      e = p->moves[p->index];
      if (e != 0) {
        p->index++;
        return e;
      }
      p->phase = PICK_BAD_CAPTURES;
      p->badMoves[p->badCount] = 0;
      p->index = 0;
      [[fallthrough]];
    case PICK_BAD_CAPTURES:
      return ReadList(p, p->badMoves);

    // ---- futility sequence ----
    case PICK_FUTILITY:
      p->phase = PICK_FUTILITY_HASH;
      if (p->hashMove != 0 && IsPseudoLegal<Us>(Move(p->hashMove))) return p->hashMove;
      [[fallthrough]];
    case PICK_FUTILITY_HASH:
      p->phase = PICK_FUTILITY_CAPTURES;
      p->index = 0;
      GenerateCaptures<Us>(p->moves, p->targets);
      [[fallthrough]];
    case PICK_FUTILITY_CAPTURES:
      if ((e = NextCapture(p)) != 0) return e;
      p->index = 0;
      p->phase = PICK_FUTILITY_CHECKS;
      GenerateQuietChecks<Us>(p->moves, p->targets);
      [[fallthrough]];
    case PICK_FUTILITY_CHECKS:
      return ReadList(p, p->moves);

    // ---- caller-filled list ----
    case PICK_LIST:
      return ReadList(p, p->moves);

    // ---- low-depth gain sequence ----
    case PICK_GAIN:
      p->phase = PICK_GAIN_HASH;
      if (p->hashMove != 0 && IsPseudoLegal<Us>(Move(p->hashMove))) return p->hashMove;
      [[fallthrough]];
    case PICK_GAIN_HASH:
      p->phase = PICK_GAIN_CAPTURES;
      p->index = 0;
      GenerateCaptures<Us>(p->moves, pieceSets[enemy]);
      [[fallthrough]];
    case PICK_GAIN_CAPTURES:
      if ((e = NextCapture(p)) != 0) return e;
      p->index = 0;
      p->phase = PICK_GAIN_CHECKS;
      GenerateQuietChecks<Us>(p->moves, pieceSets[enemy]);
      [[fallthrough]];
    case PICK_GAIN_CHECKS:
      e = p->moves[p->index];
      if (e != 0) {
        p->index++;
        return e;
      }
      p->index = 0;
      p->phase = PICK_GAIN_MOVES;
      GenerateGainMoves<Us>(p->moves, p->gainThreshold);
      [[fallthrough]];
    case PICK_GAIN_MOVES:
      return ReadList(p, p->moves);

    default:
      return 0;
  }
}

template uint32_t NextMove<White>(MovePicker*);
template uint32_t NextMove<Black>(MovePicker*);

// The excluded entries are cut out first (order kept), the rest is sorted
// descending and the freed tail zeroed. Entries are distinct (each holds
// its move), so the order is the same for any correct sort.
void SortQuietMovesExcluding(MoveEntry* begin, MoveEntry* end, uint32_t m1, uint32_t m2, uint32_t m3) {
  const ptrdiff_t n = end - begin;
  if (n <= 0) return;
  auto excluded = [=](MoveEntry entry) {
    uint32_t m = entry & MOVE_MASK;
    return (m1 != 0 && m == m1) || (m2 != 0 && m == m2) || (m3 != 0 && m == m3);
  };
  ptrdiff_t kept = 0;
  for (ptrdiff_t i = 0; i < n; ++i)
    if (!excluded(begin[i])) begin[kept++] = begin[i];
  std::sort(begin, begin + kept, std::greater<MoveEntry>());
  for (ptrdiff_t i = kept; i < n; ++i) begin[i] = 0;
}
