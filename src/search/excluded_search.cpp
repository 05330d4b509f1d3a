// The excluded-move searches, from the body they share with the all-node
// searches.
#include "search/excluded_search.h"

#include "search/all_node_body.h"

// The true argument selects the excluded-move variant of the shared body; the mask strips any
// order marks, leaving the bare move.
template <Color Us> int32_t ExcludedSearch(int32_t beta, int32_t depth, uint32_t excluded) {
  return AllNode<Us, true>(beta, depth, excluded & MOVE_MASK);
}
template <Color Us> int32_t ExcludedSearchInCheck(int32_t beta, int32_t depth, uint32_t excluded) {
  return AllNodeInCheck<Us, true>(beta, depth, excluded & MOVE_MASK);
}

// Both colours are instantiated here because the template bodies are not in the header.
template int32_t ExcludedSearch<White>(int32_t, int32_t, uint32_t);
template int32_t ExcludedSearch<Black>(int32_t, int32_t, uint32_t);
template int32_t ExcludedSearchInCheck<White>(int32_t, int32_t, uint32_t);
template int32_t ExcludedSearchInCheck<Black>(int32_t, int32_t, uint32_t);
