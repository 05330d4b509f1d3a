// FEN text for the tests, both ways: the letter of each piece code, the code
// of a letter on its square, squares and moves from their coordinate text,
// the FEN of the global position, and the colour mirror of a placement, of
// castling rights and of a whole FEN. No test
// framework needed, so the test tools can use it too.
#pragma once

#include <algorithm>
#include <cctype>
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

// The square of a coordinate name ("e4"), and the move of a coordinate
// text ("e2e4"; a promotion letter is not read, the kind is given).
inline int Sq(const char* name) { return (name[0] - 'a') + 8 * (name[1] - '1'); }
inline Move MoveOfText(const char* text, int kind = MOVE_ORDINARY) {
  return MakeMoveValue(Sq(text), Sq(text + 2), kind);
}

// The colour mirror of a placement: ranks reversed, case swapped.
inline std::string MirrorPlacement(const std::string& placement) {
  std::string ranks[8], out;
  int r = 0;
  for (char c : placement) {
    if (c == '/') r++;
    else if (r < 8) ranks[r] += char(isupper(c) ? tolower(c) : toupper(c));
  }
  for (int i = 7; i >= 0; i--) out += ranks[i] + (i ? "/" : "");
  return out;
}

// Castling-right bits (1 K, 2 Q, 4 k, 8 q) with the colours swapped.
inline int MirrorCastling(int c) { return ((c & 3) << 2) | ((c >> 2) & 3); }

// The colour-mirrored FEN: ranks flipped, colours and side swapped, rights
// and en passant square mirrored; missing counters become 0 and 1.
inline std::string MirrorFen(const std::string& fen) {
  std::string fields[6];
  size_t pos = 0;
  for (int i = 0; i < 6 && pos <= fen.size(); i++) {
    size_t next = fen.find(' ', pos);
    if (next == std::string::npos) next = fen.size();
    fields[i] = fen.substr(pos, next - pos);
    pos = next + 1;
  }
  std::string rights;
  for (char c : std::string("kqKQ"))
    if (fields[2].find(c) != std::string::npos) rights += char(isupper(c) ? tolower(c) : toupper(c));
  std::sort(rights.begin(), rights.end(), [](char a, char b) {
    return std::string("KQkq").find(a) < std::string("KQkq").find(b);
  });
  if (rights.empty()) rights = "-";
  std::string ep = fields[3];
  if (ep.size() == 2) ep[1] = char('1' + ('8' - ep[1]));
  std::string out = MirrorPlacement(fields[0]) + (fields[1] == "w" ? " b " : " w ") + rights + " " + ep;
  out += " " + (fields[4].empty() ? std::string("0") : fields[4]);
  out += " " + (fields[5].empty() ? std::string("1") : fields[5]);
  return out;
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
  if (mirrored) rights = MirrorCastling(rights);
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
