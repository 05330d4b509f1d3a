// Start-up table steps, run once for the whole test binary.
#pragma once

void EnsureEngineInitialised();

// For the test tools: start-up tables, a new game, then the position named by
// arg ("startpos" or a FEN), with set-up reports on standard error. Prints a
// message and returns false when the position cannot be used.
bool SetUpToolPosition(const char* arg);
