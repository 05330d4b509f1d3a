#include "eval/evaluate.h"

#include <cstring>

#include "board/position.h"
#include "board/tables.h"
#include "core/color.h"
#include "eval/attacks.h"
#include "eval/gain.h"
#include "eval/king_safety.h"
#include "eval/material.h"
#include "eval/pawn_ending.h"
#include "eval/pawns.h"
#include "eval/pieces.h"
#include "eval/pst.h"

uint64_t evalCache[EVAL_CACHE_SIZE];

void ClearEvalCache() { memset(evalCache, 0, sizeof evalCache); }

namespace {

// Opening and endgame halves weighed by the game phase; the phase is not
// clamped (promotions can take it past 32) and the division truncates.
inline int BlendByPhase(uint32_t packed, int phase) {
  const PackedScore s = PackedScore(packed);
  return (OpeningOf(s) * phase + EndgameOf(s) * (32 - phase)) / 32;
}

// Counts that the material table covers: at most 1 queen, 2 rooks, 1 bishop
// per square colour, 2 knights and 8 pawns per side.
inline bool CountsFitTable() {
  return PopCount(pieceSets[WHITE_QUEEN]) <= 1 && PopCount(pieceSets[BLACK_QUEEN]) <= 1 &&
         PopCount(pieceSets[WHITE_ROOK]) <= 2 && PopCount(pieceSets[BLACK_ROOK]) <= 2 &&
         PopCount(pieceSets[WHITE_BISHOP_LIGHT]) <= 1 && PopCount(pieceSets[WHITE_BISHOP_DARK]) <= 1 &&
         PopCount(pieceSets[BLACK_BISHOP_LIGHT]) <= 1 && PopCount(pieceSets[BLACK_BISHOP_DARK]) <= 1 &&
         PopCount(pieceSets[WHITE_KNIGHT]) <= 2 && PopCount(pieceSets[BLACK_KNIGHT]) <= 2 &&
         PopCount(pieceSets[WHITE_PAWN]) <= 8 && PopCount(pieceSets[BLACK_PAWN]) <= 8;
}

inline Bitboard PiecesOf(int offset) {
  return pieceSets[offset + KNIGHT] | pieceSets[offset + BISHOP_LIGHT] | pieceSets[offset + BISHOP_DARK] |
         pieceSets[offset + ROOK] | pieceSets[offset + QUEEN];
}

// The white-view material value, with scale and flags written into the record.
inline int MaterialOfPosition(PlyState* ply, int* scale) {
  const uint32_t signature = ply->materialSignature;
  const int index = MaterialIndexOf(signature);
  // The index is trusted only when the counts fit; a bad index never reaches the table.
  bool inTable = index < MATERIAL_TABLE_SIZE;
  if (inTable && (signature & MATERIAL_OUT_OF_TABLE)) {
    inTable = CountsFitTable();
    if (inTable) ply->materialSignature = signature & ~MATERIAL_OUT_OF_TABLE;
  }
  if (inTable) {
    const MaterialEntry& entry = MaterialTable[index];
    *scale = entry.scale;
    ply->materialFlags = entry.flags;
    return entry.value;
  }
  *scale = 128;
  ply->materialFlags = uint8_t((PiecesOf(WHITE_PIECES) ? MATERIAL_WHITE_PIECES : 0) |
                               (PiecesOf(BLACK_PIECES) ? MATERIAL_BLACK_PIECES : 0));
  return SimpleMaterialBalance();
}

// Drives the lone king of the side that is behind toward a corner the
// bishop can cover.
inline int BishopKnightDrive(int s) {
  const bool whiteAhead = s > 0;
  const int king = whiteAhead ? blackKingSquare : whiteKingSquare;
  const bool lightBishop = whiteAhead ? pieceSets[WHITE_BISHOP_LIGHT] != 0 : pieceSets[BLACK_BISHOP_LIGHT] != 0;
  const int c1 = lightBishop ? SQ_A8 : SQ_A1;
  const int c2 = lightBishop ? SQ_H1 : SQ_H8;
  int c = Distance(king, c1);
  int c2d = Distance(king, c2);
  if (c2d < c) c = c2d;
  const int f = FileOf(king), r = RankOf(king);
  int e = f;
  if (7 - f < e) e = 7 - f;
  if (r < e) e = r;
  if (7 - r < e) e = 7 - r;
  const int drive = 10 * (2 * c + e);
  return whiteAhead ? s - drive : s + drive;
}


// Lone-minor endings side Us, the stronger side, cannot win: rook pawns with
// the defending king in front, rook pawns with a bishop that does not cover
// their promotion corner, and no pawns at all. Mirroring the ranks swaps
// square colours, so the bishop that cannot cover Us's h-file promotion
// corner is the light one for White, the dark one for Black.
template <Color Us> inline bool LoneMinorDrawn() {
  typedef ColorTraits<Us> T;
  constexpr int us = T::pieceOffset, them = T::enemyOffset;
  constexpr int wrongBishopForH = us + (Us == White ? BISHOP_LIGHT : BISHOP_DARK);
  constexpr int wrongBishopForA = us + (Us == White ? BISHOP_DARK : BISHOP_LIGHT);
  constexpr auto Rel = T::RelativeSquare;
  const Bitboard own = pieceSets[us + PAWN], enemy = pieceSets[them + PAWN];
  const int k = Us == White ? blackKingSquare : whiteKingSquare;
  bool drawn = false;
  if (pieceSets[us + KNIGHT]) {
    drawn = (own == SquareBit(Rel(SQ_A7)) && KingNear(k, Rel(SQ_A8))) ||
            (own == SquareBit(Rel(SQ_H7)) && KingNear(k, Rel(SQ_H8)));
  } else if (pieceSets[wrongBishopForH] && !(own & ~FileMask[7]) && KingNear(k, Rel(SQ_H8))) {
    drawn = !((own & SquareBit(Rel(SQ_H5))) && enemy == (SquareBit(Rel(SQ_G7)) | SquareBit(Rel(SQ_H6))));
  } else if (pieceSets[wrongBishopForA] && !(own & ~FileMask[0]) && KingNear(k, Rel(SQ_A8))) {
    drawn = !((own & SquareBit(Rel(SQ_A5))) && enemy == (SquareBit(Rel(SQ_A6)) | SquareBit(Rel(SQ_B7))));
  }
  return drawn || !own;
}

inline int DrawnPatterns(int s, uint8_t flags) {
  if (s > 0 && (flags & MATERIAL_WHITE_LONE_MINOR)) {
    if (LoneMinorDrawn<White>()) s = 0;
  } else if (s <= 0 && (flags & MATERIAL_BLACK_LONE_MINOR)) {
    if (LoneMinorDrawn<Black>()) s = 0;
  }
  return s;
}

inline void UpdateGain(const PlyState* ply, uint32_t lastMove) {
  if (lastMove == 0 || ply == plyStack || (ply - 1)->lazyCount != 0) return;
  if (sideToMove == 0)
    UpdatePositionalGainWhite(Move(lastMove));
  else
    UpdatePositionalGainBlack(Move(lastMove));
}

}  // namespace

void Evaluate(int32_t low, int32_t high, uint32_t lastMove) {
  PlyState* ply = currentPly;
  // The full evaluation reads the pawn slot: let its fetch overlap the cache lookup.
  __builtin_prefetch(&pawnHashTable[ply->pawnKey & PAWN_HASH_SLOT_MASK]);
  const bool hasParent = ply != plyStack;
  int scale;
  const int material = MaterialOfPosition(ply, &scale);
  const uint8_t flags = ply->materialFlags;
  const int phase = GamePhaseOf(ply->materialSignature);
  const uint64_t key = ply->key;

  // Cache: the upper 48 bits of the key must match.
  const uint64_t cached = evalCache[key & EVAL_CACHE_SLOT_MASK];
  if (((cached ^ key) & EVAL_CACHE_LOCK_MASK) == 0) {
    const int v = int16_t(uint16_t(cached & 0xffff));
    ply->lazyCount = 0;
    ComputeAttackMaps();
    ply->positionalEval = (sideToMove ? v : -v) - material;
    ply->staticEval = v;
    UpdateGain(ply, lastMove);
    return;
  }

  if (phase == 0) {
    // The ending routine refreshes the slot itself.
    PawnHashEntry* slot = &pawnHashTable[ply->pawnKey & PAWN_HASH_SLOT_MASK];
    if (sideToMove)
      EvaluatePawnEndingWhite(material, scale, slot);
    else
      EvaluatePawnEndingBlack(material, scale, slot);
    // A child that has pieces again (after a promotion) reads these two.
    const int whiteView = sideToMove ? ply->staticEval : -ply->staticEval;
    ply->positionalEval = whiteView - material;
    ply->lazyCount = 0;
    return;
  }

  // The lazy test below needs the pawn files in lone-minor endings.
  const PawnHashEntry* pawns = nullptr;
  if (flags & (MATERIAL_WHITE_LONE_MINOR | MATERIAL_BLACK_LONE_MINOR)) pawns = CurrentPawnEntry();

  // Lazy exit: the parent's positional score moved by the square-table change
  // of the last move, tested against the window widened by the chain length.
  const bool lazySkipped =
      !hasParent || ((flags & MATERIAL_WHITE_LONE_MINOR) && pawns->whitePawnFiles <= 1) ||
      ((flags & MATERIAL_BLACK_LONE_MINOR) && pawns->blackPawnFiles <= 1) || (flags & MATERIAL_BISHOP_KNIGHT_MATE);
  if (!lazySkipped) {
    const PlyState* parent = ply - 1;
    const int to = int(lastMove & 63), from = int((lastMove >> 6) & 63);
    const int piece = board[to];
    uint32_t delta = uint32_t(PieceSquareTable[piece][to]) - uint32_t(PieceSquareTable[piece][from]);
    if (ply->captured) delta -= uint32_t(PieceSquareTable[ply->captured][to]);
    const int positional = parent->positionalEval + BlendByPhase(delta, phase);
    const int64_t estimate = int64_t(positional) + material;
    const int64_t e = sideToMove ? -estimate : estimate;
    const int64_t margin = 16 * int64_t(parent->lazyCount);
    if (e < int64_t(low) - margin || e > int64_t(high) + margin) {
      ply->lazyCount = uint8_t(parent->lazyCount + 1);
      ply->staticEval = int32_t(-e);
      ply->positionalEval = positional;
      ComputeAttackMaps();
      return;
    }
  }

  // Full evaluation.
  if (!pawns) pawns = CurrentPawnEntry();
  uint32_t acc = uint32_t(ply->pstScore) + uint32_t(pawns->pawnScore);
  // The terms also fill the attack sets, checkers and blockers.
  PieceTermsState terms;
  acc += uint32_t(EvaluatePieceTerms(pawns, &terms));
  acc += uint32_t(EvaluateKingSafetyAndPassers(pawns, &terms));

  int s = BlendByPhase(acc, phase);
  s = int((int64_t(s) + material) * scale / 128);

  if (s > 0) {
    s -= ((s < 100 ? s : 100) * pawns->whiteDrawWeight) / 64;
  } else {
    s += ((-s < 100 ? -s : 100) * pawns->blackDrawWeight) / 64;
  }

  if (flags & MATERIAL_BISHOP_KNIGHT_MATE) s = BishopKnightDrive(s);

  const int n = ply->reversibleCount;
  if (n > 50) {
    // Past 114 the factor would turn negative and flip the score; it stops at 0.
    const int factor = n < 114 ? 114 - n : 0;
    s = (factor * s) / 64;
  }

  s = DrawnPatterns(s, flags);

  ply->staticEval = sideToMove ? s : -s;
  ply->positionalEval = s - material;
  ply->lazyCount = 0;
  evalCache[key & EVAL_CACHE_SLOT_MASK] = (key & EVAL_CACHE_LOCK_MASK) | uint16_t(ply->staticEval);

  UpdateGain(ply, lastMove);
}
