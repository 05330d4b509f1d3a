// The game's moves of a "position" command, matched against the generated
// moves and played on the position set up before them.
#pragma once

// Plays the move words of text on the current position.
void ApplyMoveList(const char* text);
