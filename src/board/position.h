// The one global position, the per-ply records, the repetition stack and the
// node counters. Plain globals, read and written directly by every subsystem.
#pragma once

#include <cstddef>
#include <cstdint>

#include "board/tables.h"
#include "core/types.h"

// ---- the position ---------------------------------------------------------
extern uint8_t board[64];          // PieceCode on each square, 0 for empty
extern Bitboard pieceSets[16];     // by PieceCode; [0] all white, [8] all black
extern Bitboard occupied;          // all pieces, bit = square
extern uint64_t occupiedByFile;           // file layout: (f, r) -> 8f + 7 - r
extern uint64_t occupiedByAntiDiagonal;   // lines of constant file + rank
extern uint64_t occupiedByDiagonal;       // lines of constant file - rank
extern uint8_t sideToMove;         // 1 white to move, 0 black
extern uint8_t whiteKingSquare;
extern uint8_t blackKingSquare;
extern uint8_t positionReady;      // set once SetUpPosition has finished

// Reach of a bishop, rook or queen on s over the position's occupancy.
inline Bitboard BishopReach(int s) {
  return AntiDiagonalReach(s, occupiedByAntiDiagonal) | DiagonalReach(s, occupiedByDiagonal);
}
inline Bitboard RookReach(int s) { return RankReach(s, occupied) | FileReach(s, occupiedByFile); }
inline Bitboard QueenReach(int s) { return BishopReach(s) | RookReach(s); }

// ---- per-ply record -------------------------------------------------------
// Field order matters: a move copies key..captured forward, a null move
// copies key..blackXrayBlockers.
struct PlyState {
  uint64_t key;
  uint64_t pawnKey;
  uint32_t materialSignature;
  PackedScore pstScore;
  uint8_t castling;
  uint8_t reversibleCount;
  uint8_t epSquare;
  uint8_t captured;
  Bitboard whiteAttacks;
  Bitboard blackAttacks;
  Bitboard whiteXrayBlockers;
  Bitboard blackXrayBlockers;
  int32_t staticEval;
  int32_t positionalEval;
  Move killer1;
  Move killer2;
  Move lastMove;
  uint8_t lazyCount;
  uint8_t savedMaterialFlags;
  uint8_t materialFlags;
  Bitboard whiteKingCheckers;
  Bitboard blackKingCheckers;
};

constexpr int PLY_STACK_SIZE = 1024;
extern PlyState plyStack[PLY_STACK_SIZE];
extern PlyState* currentPly;

// Bytes a move copies forward (key through captured) and a null move copies
// (key through blackXrayBlockers).
constexpr size_t PLY_COPY_MOVE_BYTES = offsetof(PlyState, whiteAttacks);
constexpr size_t PLY_COPY_NULL_BYTES = offsetof(PlyState, staticEval);

// Castling-right bits.
enum : uint8_t { WHITE_SHORT = 1, WHITE_LONG = 2, BLACK_SHORT = 4, BLACK_LONG = 8 };

// ---- repetition stack -----------------------------------------------------
// Room for a game's keys (at most one per ply record), the deepest search
// and the moves the principal-variation walk plays on top of it.
constexpr int REPETITION_STACK_SIZE = 4096;
extern uint64_t repetitionKeys[REPETITION_STACK_SIZE];
extern int32_t repetitionHeight;   // index of the current position's key

// ---- node counters ----------------------------------------------------------
extern uint64_t whiteNodes;
extern uint64_t blackNodes;
extern uint64_t nullNodes;
