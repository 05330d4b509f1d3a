/*
 * Plays and takes back ordinary and null moves on one global position: the board array, the piece
 * sets, four occupancy layouts, the king squares and a stack of ply records. A make copies the
 * leading part of the parent record into the next slot, works out keys, material and square sums
 * in local variables, and stores them at the end. A take-back reverses the board and set changes,
 * then steps down to the parent record, so it recomputes no key or score. It reads the captured
 * piece from the current record, so moves must be undone in reverse order.
 */
#include "board/make_move.h"

#include <cstring>

#include "board/tables.h"
#include "board/upcalls.h"
#include "board/zobrist.h"
#include "eval/material.h"
#include "eval/pst.h"

namespace {

// The mover's king square variable.
template <Color Us> inline uint8_t& KingSquare() { return Us == White ? whiteKingSquare : blackKingSquare; }

// XOR masks of a castling rook's two squares in each layout, by
// [Color][0 short, 1 long]: colour/rook/occupied, file, anti-diagonal, diagonal.
struct RookMasks {
  // A set bit marks a square that changes state. In the rank 1 row 0xa0 is bits 5 and 7, so f1 and
  // h1 flip together.
  Bitboard normal;
  uint64_t file, antiDiagonal, diagonal;
};
constexpr RookMasks CASTLE_ROOK_MASKS[2][2] = {
    {{0xa000000000000000ULL, 0x100010000000000ULL, 0x8400000000000000ULL, 0x1000800000000ULL},
     {0x900000000000000ULL, 0x1000001ULL, 0x2000010000000ULL, 0x8200000000000000ULL}},
    {{0xa0ULL, 0x8000800000000000ULL, 0x800100000ULL, 0x9ULL},
     {0x9ULL, 0x80000080ULL, 0x201ULL, 0x10000400ULL}},
};

// XOR undoes itself, so the same call serves both make and take-back. It relies on exactly one of
// the two squares holding the rook; otherwise the flip would leave two rooks or none.
inline void XorRookMasks(const RookMasks& m, int colourSet, int rook) {
  pieceSets[colourSet] ^= m.normal;
  pieceSets[rook] ^= m.normal;
  occupied ^= m.normal;
  occupiedByFile ^= m.file;
  occupiedByAntiDiagonal ^= m.antiDiagonal;
  occupiedByDiagonal ^= m.diagonal;
}

// The four layouts describe the same occupancy in different bit orders and must change together.
// Piece and colour sets are left to the caller.
inline void LiftFromLayouts(int s) {
  occupied &= SquareClear[s];
  occupiedByFile &= FileLayoutClear[s];
  occupiedByAntiDiagonal &= AntiDiagonalLayoutClear[s];
  occupiedByDiagonal &= DiagonalLayoutClear[s];
}

inline void DropOnLayouts(int s) {
  occupied |= SquareBit(s);
  occupiedByFile |= FileLayoutBit[s];
  occupiedByAntiDiagonal |= AntiDiagonalLayoutBit[s];
  occupiedByDiagonal |= DiagonalLayoutBit[s];
}

// The rook half of castling with the key and square sum held by the caller.
template <Color Us> inline void CastleRookInto(int kingTo, uint64_t& key, uint32_t& pst) {
  // key and pst are references to the caller's locals, which MakeMove stores once at its end;
  // writing to the record here would be overwritten.
  typedef ColorTraits<Us> T;
  constexpr int us = ColorTraits<Us>::pieceOffset;
  constexpr int rook = us + ROOK;
  int rookFrom, rookTo, side;
  if (kingTo == T::shortKingTo) {
    rookFrom = T::shortRookFrom, rookTo = T::shortRookTo, side = 0;
  } else if (kingTo == T::longKingTo) {
    rookFrom = T::longRookFrom, rookTo = T::longRookTo, side = 1;
  } else {
    return;
  }
  XorRookMasks(CASTLE_ROOK_MASKS[Us][side], us, rook);
  pst += uint32_t(PieceSquareTable[rook][rookTo]) - uint32_t(PieceSquareTable[rook][rookFrom]);
  key ^= pieceKeys[rook][rookFrom] ^ pieceKeys[rook][rookTo];
  board[rookFrom] = EMPTY;
  board[rookTo] = rook;
}

// The take-back of castling's rook half; any square other than the two
// castling destinations does nothing.
template <Color Us> inline void UndoCastleRook(int kingTo) {
  // Restores only the sets, layouts and board squares. The rook's share of the key and square sum
  // vanishes when UndoMove returns to the parent record.
  typedef ColorTraits<Us> T;
  constexpr int us = ColorTraits<Us>::pieceOffset;
  constexpr int rook = us + ROOK;
  if (kingTo == T::shortKingTo) {
    XorRookMasks(CASTLE_ROOK_MASKS[Us][0], us, rook);
    board[T::shortRookTo] = EMPTY;
    board[T::shortRookFrom] = rook;
  } else if (kingTo == T::longKingTo) {
    XorRookMasks(CASTLE_ROOK_MASKS[Us][1], us, rook);
    board[T::longRookTo] = EMPTY;
    board[T::longRookFrom] = rook;
  }
}

}  // namespace

template <Color Us> void MakeMove(Move move) {
  constexpr int us = ColorTraits<Us>::pieceOffset;
  constexpr int them = ColorTraits<Us>::enemyOffset;
  constexpr int ourPawn = us + PAWN, ourKing = us + KING;
  constexpr int theirPawn = them + PAWN;

  // Only white moves run the periodic check, before anything changes, so an
  // abandoned search finds the position exactly as it was.
  if (Us == White) {
    if ((++whiteNodes & 0xfff) == 0) CheckTimeAndInput(0);
  } else {
    ++blackNodes;
  }

  PlyState* ply = currentPly + 1;
  // Only this prefix is inherited, so fields read from the new record below, such as key, castling
  // and epSquare, must lie inside it. Later fields keep what the slot held before.
  std::memcpy(ply, currentPly, PLY_COPY_MOVE_BYTES);
  const int to = MoveTo(move), from = MoveFrom(move), kind = MoveKind(move);
  int piece = board[from];
  currentPly = ply;
  uint8_t reversible = uint8_t(ply->reversibleCount + 1);
  ply->lastMove = move;

  uint64_t key = ply->key, pawnKey = ply->pawnKey;
  uint32_t signature = ply->materialSignature;
  // Square sums in unsigned arithmetic: the packed halves borrow freely.
  uint32_t pst = uint32_t(ply->pstScore);

  // A right survives only if the masks of both squares keep it, so a move can cost rights at its
  // origin and at its destination. The XOR then leaves just the lost bits: going from 15 to 12
  // selects castlingKeys[3].
  const uint8_t rights = CastlingMask[from] & CastlingMask[to] & ply->castling;
  const uint64_t rightsKey = castlingKeys[ply->castling ^ rights];
  key ^= rightsKey;
  pawnKey ^= rightsKey;
  ply->castling = rights;

  // The old file key must come out before a double step below can put a new one in. The square is
  // cleared here because the right lasts for one reply.
  if (ply->epSquare != 0) {
    key ^= epKeys[ply->epSquare & 7];
    ply->epSquare = 0;
  }

  board[from] = EMPTY;
  pieceSets[us] &= SquareClear[from];
  pieceSets[piece] &= SquareClear[from];
  LiftFromLayouts(from);
  pst += uint32_t(PieceSquareTable[piece][to]) - uint32_t(PieceSquareTable[piece][from]);

  // Must be read before board[to] is overwritten. En passant stores 0 here, as its destination is
  // empty, so UndoMove recognises it by the move kind instead.
  const int captured = board[to];
  ply->captured = uint8_t(captured);
  const uint64_t moveKey = pieceKeys[piece][from] ^ pieceKeys[piece][to];
  key ^= moveKey;
  if (piece == ourPawn) pawnKey ^= moveKey;
  sideToMove ^= 1;
  key ^= sideKey;
  // pawnKey covers king squares and castling rights as well as pawns, so king moves must update it
  // too.
  if (piece == ourKing) {
    pawnKey ^= moveKey;
    KingSquare<Us>() = uint8_t(to);
  }

  if (captured != 0) {
    // The destination stays occupied, so the layouts keep it.
    pieceSets[them] &= SquareClear[to];
    pieceSets[captured] &= SquareClear[to];
    signature -= uint32_t(MaterialIncrement[captured]);
    pst -= uint32_t(PieceSquareTable[captured][to]);
    if (captured == theirPawn) pawnKey ^= pieceKeys[theirPawn][to];
    key ^= pieceKeys[captured][to];
    reversible = 0;
  } else {
    // A quiet move fills a new square, whereas a capture reuses an occupied one.
    DropOnLayouts(to);
    if (kind == MOVE_CASTLING) {
      reversible = 0;
      CastleRookInto<Us>(to, key, pst);
    }
  }

  board[to] = uint8_t(piece);
  pieceSets[us] |= SquareBit(to);
  pieceSets[piece] |= SquareBit(to);

  if (piece == ourPawn) {
    reversible = 0;
    if (kind == MOVE_EN_PASSANT) {
      // The captured pawn stands behind the destination for both colours.
      const int c = to ^ 8;
      // Flipping bit 3 moves one rank: a white capture on d6 (43) removes the pawn on d5 (35), and
      // a black one on d3 (19) removes d4 (27).
      pieceSets[them] &= SquareClear[c];
      pieceSets[theirPawn] &= SquareClear[c];
      LiftFromLayouts(c);
      signature -= uint32_t(MaterialIncrement[theirPawn]);
      pst -= uint32_t(PieceSquareTable[theirPawn][c]);
      key ^= pieceKeys[theirPawn][c];
      pawnKey ^= pieceKeys[theirPawn][c];
      board[c] = EMPTY;
    } else if (kind >= MOVE_PROMOTE_KNIGHT) {
      // By now the pawn has been placed on the destination in the sets, key and square sum, so
      // promotion swaps it there for the new piece. Bishops need the code that matches the colour
      // of the square.
      int code = PromotionPiece[us + kind];
      if (code == us + BISHOP_LIGHT && (SquareBit(to) & DARK_SQUARES)) code = us + BISHOP_DARK;
      board[to] = uint8_t(code);
      // A second piece of this code may take the counts outside the table.
      if (pieceSets[code] != 0) signature |= MATERIAL_OUT_OF_TABLE;
      // The test for an existing piece of this code has to come before its bit is set, or the new
      // piece would count itself.
      pieceSets[ourPawn] &= SquareClear[to];
      pieceSets[code] |= SquareBit(to);
      signature += uint32_t(MaterialIncrement[code] - MaterialIncrement[ourPawn]);
      pst += uint32_t(PieceSquareTable[code][to]) - uint32_t(PieceSquareTable[ourPawn][to]);
      key ^= pieceKeys[code][to] ^ pieceKeys[ourPawn][to];
      // The pawn leaves the pawn key for good; the promoted piece never enters it.
      pawnKey ^= pieceKeys[ourPawn][to];
    } else if ((to ^ from) == 16 && (EpNeighbours[Us][to & 7] & pieceSets[theirPawn])) {
      // Recorded only when an enemy pawn can actually take.
      const int ep = (from + to) >> 1;
      // The midpoint is the square passed over: e2 (12) to e4 (28) gives 20, which is e3.
      ply->epSquare = uint8_t(ep);
      key ^= epKeys[ep & 7];
    }
  }

  ply->key = key;
  ply->pawnKey = pawnKey;
  ply->materialSignature = signature;
  ply->pstScore = PackedScore(pst);
  ply->reversibleCount = reversible;
  // The new key goes on top of the repetition stack; a take-back just lowers the height.
  repetitionKeys[++repetitionHeight] = key;
}

template <Color Us> void UndoMove(Move move) {
  constexpr int us = ColorTraits<Us>::pieceOffset;
  constexpr int them = ColorTraits<Us>::enemyOffset;
  constexpr int ourPawn = us + PAWN, ourKing = us + KING;
  constexpr int theirPawn = them + PAWN;

  const int to = MoveTo(move), from = MoveFrom(move), kind = MoveKind(move);
  int piece = board[to];
  sideToMove ^= 1;
  // The board holds the promoted piece, so its set is cleared first. The rest of the routine then
  // treats the mover as a pawn.
  if (kind >= MOVE_PROMOTE_KNIGHT) {
    pieceSets[piece] &= SquareClear[to];
    piece = ourPawn;
  }
  const int captured = currentPly->captured;
  board[from] = uint8_t(piece);
  // Puts back the victim, or 0 for an empty square. For en passant the pawn returns to its own
  // square further down.
  board[to] = uint8_t(captured);
  if (piece == ourKing) KingSquare<Us>() = uint8_t(from);

  pieceSets[us] |= SquareBit(from);
  pieceSets[piece] |= SquareBit(from);
  DropOnLayouts(from);
  pieceSets[us] &= SquareClear[to];
  pieceSets[piece] &= SquareClear[to];

  if (captured != 0) {
    pieceSets[them] |= SquareBit(to);
    pieceSets[captured] |= SquareBit(to);
  } else {
    // With no victim, the destination must become empty again in the layouts; after a capture it
    // stays occupied.
    LiftFromLayouts(to);
    if (kind == MOVE_CASTLING) {
      UndoCastleRook<Us>(to);
    } else if (kind == MOVE_EN_PASSANT) {
      const int c = to ^ 8;
      board[c] = theirPawn;
      pieceSets[them] |= SquareBit(c);
      pieceSets[theirPawn] |= SquareBit(c);
      DropOnLayouts(c);
    }
  }
  // Comes last because captured was read from the record being dropped.
  --currentPly;
  --repetitionHeight;
}

template void MakeMove<White>(Move);
template void MakeMove<Black>(Move);
template void UndoMove<White>(Move);
template void UndoMove<Black>(Move);

void MakeMoveUncounted(Move move) {
  // Lower the counter first so the make's own count never lands on a
  // multiple of 4096 and never runs the periodic check.
  if (sideToMove) {
    // At 8192 the counter is left alone: lowering it to 8191 would let the make return it to 8192
    // and trigger the check. It ends at 8193 instead.
    if (whiteNodes & 0xfff) --whiteNodes;
    MakeMoveWhite(move);
  } else {
    --blackNodes;
    MakeMoveBlack(move);
  }
}

void UndoMove(Move move) {
  // The turn has already passed, so the mover is the side that is not to move now.
  if (sideToMove) UndoMoveBlack(move);
  else UndoMoveWhite(move);
}

void MakeNullMove() {
  ++nullNodes;
  PlyState* parent = currentPly;
  // Kept in the parent because UndoNullMove copies it back after stepping down.
  parent->savedMaterialFlags = parent->materialFlags;
  PlyState* ply = parent + 1;
  std::memcpy(ply, parent, PLY_COPY_NULL_BYTES);
  currentPly = ply;
  ply->key ^= sideKey;
  sideToMove ^= 1;
  ply->reversibleCount = uint8_t(ply->reversibleCount + 1);
  // Passing gives up the en passant chance, so its file key must leave the hash as well.
  if (ply->epSquare != 0) {
    ply->key ^= epKeys[ply->epSquare & 7];
    ply->epSquare = 0;
  }
  // The sign flips with the side to move: a parent value of 30 becomes -35. The positional part is
  // copied without a sign change.
  ply->staticEval = -parent->staticEval - 5;
  ply->positionalEval = parent->positionalEval;
  ply->lazyCount = parent->lazyCount;
  // Forbids a second null move in a row.
  ply->materialFlags &= uint8_t(~(MATERIAL_BLACK_PIECES | MATERIAL_WHITE_PIECES));
  ply->lastMove = 0;
  // The position is unchanged, so the parent's checkers hold; no stale
  // checker of an older occupant of this slot survives.
  ply->whiteKingCheckers = parent->whiteKingCheckers;
  ply->blackKingCheckers = parent->blackKingCheckers;
  repetitionKeys[++repetitionHeight] = ply->key;
}
