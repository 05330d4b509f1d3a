// The search driver: one "go" from set-up to the bestmove line.
#pragma once

// Prepares the records, the repetition stack and the results, runs the root
// search of the side to move, takes the position back to the root however
// the search ended, and prints the final info line and the bestmove line.
void RunSearch();
