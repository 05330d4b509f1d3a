// The singular test: the node's own position searched with one move left
// out, against a lowered beta, with table entries under a key of its own.
#pragma once

#include <cstdint>

#include "board/zobrist.h"
#include "core/color.h"
#include "core/types.h"

// Key of the position with `excluded` left out: the real key with the own
// king code keyed on the move's from-square and the enemy king code on its
// to-square, a pair no real position holds.
template <Color Us> inline uint64_t ExcludedMoveKey(uint64_t key, uint32_t excluded) {
  constexpr int ownKing = ColorTraits<Us>::pieceOffset + KING;
  constexpr int enemyKing = ColorTraits<Us>::enemyOffset + KING;
  return key ^ pieceKeys[ownKing][MoveFrom(excluded)] ^ pieceKeys[enemyKing][MoveTo(excluded)];
}

// Fail-soft; the caller reads only whether the result stays below beta.
template <Color Us> int32_t ExcludedSearch(int32_t beta, int32_t depth, uint32_t excluded);
inline int32_t ExcludedSearchWhite(int32_t beta, int32_t depth, uint32_t excluded) {
  return ExcludedSearch<White>(beta, depth, excluded);
}
inline int32_t ExcludedSearchBlack(int32_t beta, int32_t depth, uint32_t excluded) {
  return ExcludedSearch<Black>(beta, depth, excluded);
}

template <Color Us> int32_t ExcludedSearchInCheck(int32_t beta, int32_t depth, uint32_t excluded);
inline int32_t ExcludedSearchInCheckWhite(int32_t beta, int32_t depth, uint32_t excluded) {
  return ExcludedSearchInCheck<White>(beta, depth, excluded);
}
inline int32_t ExcludedSearchInCheckBlack(int32_t beta, int32_t depth, uint32_t excluded) {
  return ExcludedSearchInCheck<Black>(beta, depth, excluded);
}
