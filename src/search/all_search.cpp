// The all-node searches, from the body they share with the excluded-move
// searches.
#include "search/all_search.h"

#include "search/all_node_body.h"

template <Color Us> int32_t AllSearch(int32_t beta, int32_t depth) { return AllNode<Us, false>(beta, depth, 0); }
template <Color Us> int32_t AllSearchInCheck(int32_t beta, int32_t depth) {
  return AllNodeInCheck<Us, false>(beta, depth, 0);
}

template int32_t AllSearch<White>(int32_t, int32_t);
template int32_t AllSearch<Black>(int32_t, int32_t);
template int32_t AllSearchInCheck<White>(int32_t, int32_t);
template int32_t AllSearchInCheck<Black>(int32_t, int32_t);
