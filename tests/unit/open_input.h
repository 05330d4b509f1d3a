// The unit tests' standard input: a pipe that stays connected and silent
// unless a test writes to it.
#pragma once

#include <string>

// Writes bytes to the program's own standard input, as the interface would.
void SendToInput(const std::string& bytes);
