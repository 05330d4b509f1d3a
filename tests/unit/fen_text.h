// FEN text for the tests, both ways: the letter of each piece code, the code
// of a letter on its square, and the FEN of the global position. No test
// framework needed, so the test tools can use it too.
#pragma once

#include <string>

#include "board/position.h"
#include "core/types.h"

// By piece code; '.' for the empty square and the colour-set codes 0 and 8.
inline constexpr char PIECE_LETTERS[] = ".PNKBBRQ.pnkbbrq";

inline char LetterOfCode(int code) { return PIECE_LETTERS[code & 15]; }

// The code of a FEN piece letter standing on sq, a bishop by the colour of
// its square; EMPTY for any other character.
inline int CodeOfLetter(char c, int sq) {
  if (c == '.') return EMPTY;
  for (int code = 1; code < 16; ++code) {
    if (PIECE_LETTERS[code] != c) continue;
    // The table lists the light-square bishop first.
    if ((code & 7) == BISHOP_LIGHT && !((LIGHT_SQUARES >> sq) & 1)) ++code;
    return code;
  }
  return EMPTY;
}

// The FEN of the global position, written from the board and record alone
// (full-move number 1, which the parser does not keep); mirrored: ranks
// flipped, colours, side, rights and en passant square swapped.
inline std::string FenOfPosition(bool mirrored = false) {
  std::string fen;
  for (int rank = 7; rank >= 0; --rank) {
    int empty = 0;
    for (int file = 0; file < 8; ++file) {
      int code = board[MakeSquare(file, mirrored ? 7 - rank : rank)];
      if (!code) {
        ++empty;
        continue;
      }
      if (mirrored) code ^= 8;
      if (empty) fen += char('0' + empty);
      empty = 0;
      fen += LetterOfCode(code);
    }
    if (empty) fen += char('0' + empty);
    if (rank) fen += '/';
  }
  fen += (sideToMove != 0) != mirrored ? " w " : " b ";
  int rights = currentPly->castling;
  if (mirrored) rights = ((rights & 3) << 2) | ((rights >> 2) & 3);
  std::string c;
  if (rights & 1) c += 'K';
  if (rights & 2) c += 'Q';
  if (rights & 4) c += 'k';
  if (rights & 8) c += 'q';
  fen += c.empty() ? "-" : c;
  fen += ' ';
  int ep = currentPly->epSquare;
  if (ep && mirrored) ep ^= 56;
  if (ep) {
    fen += char('a' + FileOf(ep));
    fen += char('1' + RankOf(ep));
  } else {
    fen += '-';
  }
  fen += ' ' + std::to_string(currentPly->reversibleCount) + " 1";
  return fen;
}
