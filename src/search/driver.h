// The search driver: one "go" from set-up to the bestmove line.
#pragma once

void RunSearch();
