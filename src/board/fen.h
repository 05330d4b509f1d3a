// The FEN parser, and the arguments of "position": the start position or a
// FEN, then the game's moves (replayed by move_replay.h).
#pragma once

extern const char* const START_FEN;

// text: what follows "position" and its separator.
void PositionCommand(const char* text);

// Sets up the position of the FEN at the start of text; returns the text after
// its sixth field and one separator (an empty text when it ends there).
const char* ParseFen(const char* text);

// Fills board from the piece-placement field (one word).
void ParseFenBoard(const char* placement);
