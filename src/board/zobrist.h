// Hashing keys: one fixed pseudo-random key per piece code and square, per
// castling-rights value, per en passant file and for white to move, drawn
// once at start-up from a fixed generator so that every run and every build
// gives the same keys.
#pragma once

#include <cstdint>

extern uint64_t zobristSeed;          // generator state, 1 at program start
extern uint64_t sideKey;              // in the position key when white is to move
extern uint64_t castlingKeys[16];     // [rights]; [0] = 0, [a ^ b] = [a] ^ [b]
extern uint64_t pieceKeys[16][64];    // [PieceCode][square]; rows 0 and 8 unused
extern uint64_t epKeys[8];            // by file of the en passant square

// XOR-ed into every pawn key, so that an empty structure has a non-zero key.
constexpr uint64_t PAWN_KEY_CONSTANT = 0x74d3c012a8bf965eULL;

// Draws every key in its fixed order; called last by InitBitboardTables.
void InitZobristKeys();
