#include "search/driver.h"

// Filled in with the search.
void RunSearch() {}
