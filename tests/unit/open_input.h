// The unit tests' standard input: a pipe that stays connected and silent
// unless a test writes to it.
#pragma once

#include <string>

// Writes bytes to the program's own standard input, as the interface would.
void SendToInput(const std::string& bytes);
// Connects standard input to a new pipe, which SendToInput then writes to.
void ConnectFreshInput();
// Closes the interface's end: after what was sent, the input is at its end,
// for the rest of the process.
void CloseInput();
