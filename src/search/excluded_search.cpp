// The excluded-move searches share the all-node body (all_search.cpp), which
// takes the exclusion, the key and the margins as a template flag.
#include "search/excluded_search.h"
