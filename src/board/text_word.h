// The words of a command's arguments, read in place, as the position
// parsers see them.
#pragma once

#include <cstddef>
#include <cstring>

// Blanks as a formatted scan sees them, so that a carriage return left at the
// end of a line ends the last word.
inline bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// A word of the text, read in place: no copy, so no length limit to guard.
struct Word {
  const char* start;
  size_t length;
  bool Is(const char* s) const { return strlen(s) == length && !memcmp(start, s, length); }
};

// Skips the blanks at text and returns the word that follows (empty at the end).
inline Word ReadWord(const char* text) {
  while (IsBlank(*text)) ++text;
  const char* end = text;
  while (*end && !IsBlank(*end)) ++end;
  return {text, size_t(end - text)};
}

// Moves n characters on, stopping at the end of the text.
inline const char* Advance(const char* text, size_t n) {
  while (n && *text) {
    ++text;
    --n;
  }
  return text;
}
