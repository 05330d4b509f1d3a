// Test-only placement of a FEN board into the global position without the
// full set-up: board, piece sets, occupancy layouts, king squares, side to
// move and the record's castling rights. Enough for the pawn, shelter and
// piece terms, which read nothing else.
#pragma once

#include <cstring>
#include <string>

#include "board/position.h"
#include "board/tables.h"
#include "core/types.h"
#include "fen_text.h"

namespace eval_test {

// placement: the first FEN field; castling: bits 1 K, 2 Q, 4 k, 8 q.
inline void Place(const std::string& placement, int castling = 0, bool whiteToMove = true) {
  std::memset(board, 0, sizeof board);
  std::memset(pieceSets, 0, sizeof pieceSets);
  occupied = occupiedByFile = occupiedByAntiDiagonal = occupiedByDiagonal = 0;
  whiteKingSquare = blackKingSquare = 0;
  int rank = 7, file = 0;
  for (char c : placement) {
    if (c == '/') {
      --rank;
      file = 0;
    } else if (c >= '1' && c <= '8') {
      file += c - '0';
    } else {
      const int sq = rank * 8 + file++;
      const int code = CodeOfLetter(c, sq);
      board[sq] = uint8_t(code);
      pieceSets[code] |= SquareBit(sq);
      pieceSets[code & 8] |= SquareBit(sq);
      occupied |= SquareBit(sq);
      occupiedByFile |= uint64_t(1) << FileLayoutIndex[sq];
      occupiedByAntiDiagonal |= uint64_t(1) << AntiDiagonalLayoutIndex[sq];
      occupiedByDiagonal |= uint64_t(1) << DiagonalLayoutIndex[sq];
      if (code == WHITE_KING) whiteKingSquare = uint8_t(sq);
      if (code == BLACK_KING) blackKingSquare = uint8_t(sq);
    }
  }
  sideToMove = whiteToMove ? 1 : 0;
  currentPly = &plyStack[0];
  currentPly->castling = uint8_t(castling);
}

}  // namespace eval_test
