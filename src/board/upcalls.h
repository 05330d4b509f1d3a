// What the board code needs from the protocol above it, declared here once so
// that nothing below the protocol includes a protocol header. Defined in
// protocol/ (search_control.cpp and uci.cpp).
#pragma once

#include <cstdint>

// The periodic check of time and input; the make calls it every 4096 nodes
// with 0 plies.
void CheckTimeAndInput(int32_t iterationPlies);

// Where the position and "go" parsers send their complaints: prints nothing.
void ParseErrorHook(const char* format, ...);

// Search-control state a new game resets.
extern int32_t previousSearchDepth;
extern int32_t instantMoveAllowed;
// Set by a new game until the next search starts; a "position" command
// clears the positional gains while it is set.
extern uint8_t newGamePending;
