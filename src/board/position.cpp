/*
 * Defines the shared position state. Static storage starts it zeroed, so positionReady is 0 until
 * a set-up, while currentPly begins at the first record.
 */
#include "board/position.h"

uint8_t board[64];
Bitboard pieceSets[16];
Bitboard occupied;
uint64_t occupiedByFile;
uint64_t occupiedByAntiDiagonal;
uint64_t occupiedByDiagonal;
uint8_t sideToMove;
uint8_t whiteKingSquare;
uint8_t blackKingSquare;
uint8_t positionReady;

PlyState plyStack[PLY_STACK_SIZE];
PlyState* currentPly = plyStack;

uint64_t repetitionKeys[REPETITION_STACK_SIZE];
int32_t repetitionHeight;

uint64_t whiteNodes;
uint64_t blackNodes;
uint64_t nullNodes;
