// The frame shared by every node search below the root. Each rule below is
// written once and used by all kinds; the kinds differ only in the order
// they call these rules, in the probe rules they pass, and in their own
// thresholds and prunes.
//
// How a node search uses this header (Us = side to move, Them = opponent):
//
//   if (PlyGuardHit()) return currentPly->staticEval;    // first, always
//   int32_t clamped;
//   if (WindowClamped(beta, clamped)) return clamped;     // window clamp
//   ClearChildSlot();                                     // child slot := 0
//   if (IsDrawByRule()) return 0;                         // fifty moves, repetition
//   HashProbeResult probe = HashProbe<CutProbeRules>(currentPly->key, beta,
//                                                    depth, SideHasPieceBit<Us>());
//   if (probe.cut) return probe.value;                    // probe.hashMove otherwise
//   ... null move: MakeNullMove(); v = -child; UndoNullMove();
//   ... moves: if (IsReverseMove(move, beta)) ...; if (!MakeLegalMove<Us>(move,
//       beta - 300, beta + 300)) continue; bool check = ChildInCheck<Us>();
//       v = -SearchChildByDepth<Them, AllSearch<Them>>(1 - beta, nd); UndoMove<Us>(move);
//   ... results: MatedScore(), IsStalemate(count, phase), StoreDepth(depth),
//       RecordCutStatistics(move, depth), RecordFailStatistics(move, depth, beta).
//
// In-check kinds: HashMoveIfPseudoLegal<Us>(probe.hashMove), then take moves
// from an EvasionSource: the hash move alone, then the ordered evasions.
#pragma once

#include <cstdint>

#include "board/capture_gen.h"
#include "board/gen_side.h"
#include "board/make_move.h"
#include "board/picker.h"
#include "board/position.h"
#include "board/stored_move.h"
#include "board/tables.h"
#include "core/color.h"
#include "core/types.h"
#include "eval/evaluate.h"
#include "eval/material.h"
#include "search/history.h"
#include "search/low_depth.h"
#include "search/quiescence.h"
#include "search/transposition.h"

// ---- scores and windows -------------------------------------------------
constexpr int32_t ZERO_WINDOW_LIMIT = 29999;   // zero-window searches clamp beta here
constexpr int32_t PV_WINDOW_LIMIT = 30000;     // the full-window kinds clamp here
constexpr int32_t DEEP_EVAL_MARGIN = 300;      // evaluation window of cut, all, excluded nodes
constexpr int32_t SHALLOW_EVAL_MARGIN = 150;   // low-depth and quiescence nodes
constexpr int HEAVY_MATERIAL_PHASE = 18;

// ---- mirrored constants of the node searches --------------------------------
template <Color Us> struct NodeSide : GenSide<Us> {
  // materialFlags bit that allows this side a null move (it has a piece).
  static constexpr uint8_t PIECE_BIT = Us == White ? MATERIAL_WHITE_PIECES : MATERIAL_BLACK_PIECES;
  static Bitboard EnemyCheckers(const PlyState* p) {
    return Us == White ? p->blackKingCheckers : p->whiteKingCheckers;
  }
  static Bitboard PassedMask(int sq) { return Us == White ? WhitePassedMask[sq] : BlackPassedMask[sq]; }
  // Enemy knights and both enemy bishop codes.
  static Bitboard EnemyMinors() {
    constexpr int E = ColorTraits<Us>::enemyOffset;
    return pieceSets[E + KNIGHT] | pieceSets[E + BISHOP_LIGHT] | pieceSets[E + BISHOP_DARK];
  }
  static Bitboard EnemyPawns() { return pieceSets[ColorTraits<Us>::enemyOffset + PAWN]; }
  static Bitboard EnemyRooks() { return pieceSets[ColorTraits<Us>::enemyOffset + ROOK]; }
  static Bitboard EnemyPieces() { return pieceSets[ColorTraits<Us>::enemyOffset]; }
  // The side has a knight, bishop, rook or queen on the board (by occupancy).
  static bool HasPieceByOccupancy() {
    constexpr int O = ColorTraits<Us>::pieceOffset;
    return (pieceSets[O] & ~(pieceSets[O + PAWN] | pieceSets[O + KING])) != 0;
  }
};

// ---- ply guard ----------------------------------------------------------------
// A chain of extensions that never reduces depth must not run off the ply
// records or the repetition keys; below these caps no search is affected.
constexpr int SEARCH_RECORD_CAP = PLY_STACK_SIZE - 24;        // record index
constexpr int REPETITION_HEIGHT_CAP = REPETITION_STACK_SIZE - 24;

inline bool PlyGuardHit() {
  return (currentPly - plyStack) >= SEARCH_RECORD_CAP || repetitionHeight >= REPETITION_HEIGHT_CAP;
}

// Ply of the current node: its record index less one (the root, record 1, is ply 0).
inline int32_t NodePly() { return int32_t(currentPly - plyStack) - 1; }

// Score of being checkmated at the current node.
inline int32_t MatedScore() { return NodePly() - MATE_VALUE; }

// ---- window clamp ---------------------------------------------------------------
// True when beta lies outside the zero-window range; result is the answer.
inline bool WindowClamped(int32_t beta, int32_t& result) {
  if (beta < -ZERO_WINDOW_LIMIT) {
    result = -ZERO_WINDOW_LIMIT;
    return true;
  }
  if (beta > ZERO_WINDOW_LIMIT) {
    result = ZERO_WINDOW_LIMIT;
    return true;
  }
  return false;
}

// The full-window form: beta below -30000 or alpha above 30000.
inline bool PvWindowClamped(int32_t alpha, int32_t beta, int32_t& result) {
  if (beta < -PV_WINDOW_LIMIT) {
    result = -PV_WINDOW_LIMIT;
    return true;
  }
  if (alpha > PV_WINDOW_LIMIT) {
    result = PV_WINDOW_LIMIT;
    return true;
  }
  return false;
}

// ---- draw tests -------------------------------------------------------------------
// Fifty-move rule, then a repetition at an even distance within the
// reversible window (4, 6, 8, ... plies back; one earlier occurrence is enough).
inline bool IsDrawByRule() {
  const int rc = currentPly->reversibleCount;
  if (rc >= 100) return true;
  if (rc >= 4) {
    const uint64_t key = currentPly->key;
    for (int i = 4; i <= rc; i += 2) {
      if (i > repetitionHeight) break;
      if (repetitionKeys[repetitionHeight - i] == key) return true;
    }
  }
  return false;
}

// ---- child slot ---------------------------------------------------------------------
// The lastMove of the record above: hands a move back to a caller that
// searched this same position.
inline Move& ChildSlot() { return (currentPly + 1)->lastMove; }
inline void ClearChildSlot() { (currentPly + 1)->lastMove = 0; }

// ---- hash probe -----------------------------------------------------------------------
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
// Also the zero-window quiescence probe, called with depth 1: any stored
// bound is then deep enough.
struct LowDepthInCheckProbeRules : LowDepthProbeRules {
  static constexpr bool needPresence = true;
  static constexpr ChildSlotRule slot = SLOT_UNTOUCHED;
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

// ---- null move ------------------------------------------------------------------------
template <Color Us> inline bool SideHasPieceBit() {
  return (currentPly->materialFlags & NodeSide<Us>::PIECE_BIT) != 0;
}

// Null move allowed: static score at or above beta and a piece to move.
template <Color Us> inline bool NullMoveAllowed(int32_t beta) {
  return currentPly->staticEval >= beta && SideHasPieceBit<Us>();
}

// Depth after a null move: 8 to 11 half plies less, more the further the
// static score stands above beta.
inline int32_t NullMoveDepth(int32_t depth, int32_t staticEval, int32_t beta) {
  int32_t margin = staticEval - beta;
  return depth - 8 - (margin < 96 ? margin : 96) / 32;
}

// Takes back the null move made from the record below, in place.
inline void UndoNullMove() {
  repetitionHeight--;
  sideToMove ^= 1;
  currentPly--;
  currentPly->materialFlags = currentPly->savedMaterialFlags;
}

// ---- making and testing a move ------------------------------------------------------------
// Makes move, evaluates the child with (low, high) and takes it back again
// when it left the own king in check; true when the move is legal and on
// the board.
template <Color Us> inline bool MakeLegalMove(uint32_t move, int32_t low, int32_t high) {
  MakeMove<Us>(Move(move));
  Evaluate(low, high, move);
  if (GenSide<Us>::OwnCheckers(currentPly) != 0) {
    UndoMove<Us>(Move(move));
    return false;
  }
  return true;
}

// While a move of Us is on the board: does it give check?
template <Color Us> inline bool ChildInCheck() { return NodeSide<Us>::EnemyCheckers(currentPly) != 0; }

// ---- reverse-move skip ------------------------------------------------------------------
// The side's own previous move played backwards onto an empty square, when
// beta is positive: it stands for a draw-ish 0 and is not searched.
inline bool IsReverseMove(uint32_t move, int32_t beta) {
  if (beta <= 0 || currentPly->reversibleCount < 2) return false;
  const uint32_t from = (move >> 6) & 63, to = move & 63;
  return ((to << 6) | from) == (currentPly - 1)->lastMove && board[to] == 0;
}

// ---- extension building blocks ---------------------------------------------------------------
// While the move is on the board: an own pawn on to, at least minRelativeRank
// (the sixth rank is 5), and no enemy pawn in its passed-pawn mask.
template <Color Us> inline bool IsPassedPawnPush(uint32_t move, int minRelativeRank) {
  const int to = int(move & 63);
  return board[to] == GenSide<Us>::PAWN_CODE && ColorTraits<Us>::RelativeRank(to) >= minRelativeRank &&
         (NodeSide<Us>::PassedMask(to) & NodeSide<Us>::EnemyPawns()) == 0;
}

// At the node (move not on the board): the move lands where the last move
// captured something.
inline bool IsRecapture(uint32_t move) {
  return int(move & 63) == int(currentPly->lastMove & 63) && currentPly->captured != 0;
}

// 1 when the material phase of the record r is heavy; read the child's
// record while the move is on the board (currentPly) or after (currentPly + 1).
inline int32_t HeavyMaterialExtension(const PlyState* r) {
  return GamePhaseOf(r->materialSignature) >= HEAVY_MATERIAL_PHASE ? 1 : 0;
}

// ---- evasion ordering --------------------------------------------------------------------------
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
  for (MoveEntry* p = end - 1; p >= list; --p) {
    uint32_t e = *p;
    const uint32_t m = e & MOVE_MASK;
    if (m == hashMove) {
      e = HashRule == EVASION_HASH_FIRST ? e | 0xffff0000u : 0;
    } else if (e <= 0x80000000u) {
      if (m == k1)
        e |= 0x7fff8000u;
      else if (m == k2)
        e |= 0x7fff0000u;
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

// ---- move picker ----------------------------------------------------------------------------------
// The node's picker at the start of the normal sequence, offering the hash
// move and capturing among targets; a kind moves it to its reduced start
// (and narrows the targets) afterwards.
inline void SetUpPicker(MovePicker& picker, uint32_t hashMove, Bitboard targets) {
  picker.phase = PICK_NORMAL;
  picker.gainThreshold = 0;
  picker.badCount = 0;
  picker.hashMove = hashMove;
  picker.index = 0;
  picker.targets = targets;
}

// The picker of a cut, all or excluded node, capturing among the enemy
// pieces: far below beta (futilityOffset sets how far, by node kind) the
// futility sequence, which drops the enemy pawns from the targets further
// below still. Returns where the move count starts: 1 for the futility
// sequence, so that a reduced list never looks like a stalemate.
template <Color Us>
inline int32_t SetUpDeepPicker(MovePicker& picker, uint32_t hashMove, int32_t beta, int32_t depth, int32_t eval,
                               int32_t futilityOffset) {
  SetUpPicker(picker, hashMove, NodeSide<Us>::EnemyPieces());
  if (depth >= 20 || beta - eval < 48 * depth - futilityOffset) return 0;
  picker.phase = PICK_FUTILITY;
  if (beta - eval >= 48 * depth - 96) picker.targets &= ~NodeSide<Us>::EnemyPawns();
  return 1;
}

// ---- best-first selection ------------------------------------------------------------------------
// Brings the largest entry of [cur, terminator) to cur by one walk and
// returns it; 0 at the terminator.
inline MoveEntry SelectLargest(MoveEntry* cur) {
  MoveEntry e = *cur;
  if (e == 0) return 0;
  for (MoveEntry* q = cur + 1; *q != 0; ++q) {
    if (*q > e) {
      MoveEntry larger = *q;
      *q = e;
      e = larger;
    }
  }
  *cur = e;
  return e;
}

// Raises the entries of the hash move in a generated list by mark.
inline void MarkHashMove(MoveEntry* list, uint32_t hashMove, uint32_t mark) {
  if (hashMove == 0) return;
  for (MoveEntry* p = list; *p != 0; ++p)
    if ((*p & MOVE_MASK) == hashMove) *p |= mark;
}

// ---- child kind by depth ------------------------------------------------------------------------------
// A child not in check at depth nd: quiescence at 1 or less, the low-depth
// search up to 7, the deep kind given (a search of Them) above.
template <Color Them, int32_t (*DeepSearch)(int32_t, int32_t)>
inline int32_t SearchChildByDepth(int32_t beta, int32_t depth) {
  if (depth <= 1) return Quiescence<Them>(beta, 0);
  if (depth <= 7) return LowDepthSearch<Them>(beta, depth);
  return DeepSearch(beta, depth);
}

// ---- results ----------------------------------------------------------------------------------
// No move handled by a picker that ran the full sequence.
inline bool IsStalemate(int moveCount, int32_t pickerPhase) { return moveCount == 0 && pickerPhase <= 7; }

// Store depth of the in-check kinds, whose depth can fall to 0 or below.
inline int32_t StoreDepth(int32_t depth) { return depth > 1 ? depth : 1; }

// ---- statistics ---------------------------------------------------------------------------------
// Quiet for the statistics: read at the node, with the move taken back.
inline bool IsQuietMove(uint32_t move) { return board[move & 63] == 0 && (move & 0x6000) == 0; }

// A searched move reached beta.
inline void RecordCutStatistics(uint32_t move, int32_t depth) {
  if (!IsQuietMove(move)) return;
  RaiseHistory(board[(move >> 6) & 63], int(move & 63), depth);
  UpdateKillers(currentPly, Move(move & MOVE_MASK));
}

// A searched move failed below beta.
inline void RecordFailStatistics(uint32_t move, int32_t depth, int32_t beta) {
  if (IsQuietMove(move) && currentPly->staticEval > beta - 50)
    LowerHistory(board[(move >> 6) & 63], int(move & 63), depth);
}
