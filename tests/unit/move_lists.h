// The generators' lists of the side to move, for the tests that hold the
// stored-move test and the picker against them: a position set up from FEN
// with its attack maps current, each generator's list as a vector, the
// stored-move test by the side to move, and the positions both walk.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "board/capture_gen.h"
#include "board/fen.h"
#include "board/position.h"
#include "board/quiet_gen.h"
#include "board/setup.h"
#include "board/stored_move.h"
#include "eval/attacks.h"
#include "fen_text.h"
#include "perft_positions.h"
#include "test_support.h"

// Set-up complaints (rights without their rooks, say) stay out of the test
// log, which they would otherwise reach on standard output.
inline void SetFen(const std::string& fen) {
  EnsureEngineInitialised();
  static FILE* sink = std::fopen("/dev/null", "w");
  if (sink) positionReportStream = sink;
  ParseFen(fen.c_str());
  ComputeAttackMaps();
}

inline bool WhiteToMove() { return sideToMove != 0; }
inline bool SideInCheck() {
  return (WhiteToMove() ? currentPly->whiteKingCheckers : currentPly->blackKingCheckers) != 0;
}
inline Bitboard EnemyPieces() { return pieceSets[WhiteToMove() ? BLACK_PIECES : WHITE_PIECES]; }

// The list a generator of the side to move writes: generate(list) returns
// the end it reached.
template <class Generate> std::vector<MoveEntry> ListOf(Generate generate) {
  MoveEntry list[MOVE_LIST_SIZE];
  MoveEntry* end = generate(list);
  return std::vector<MoveEntry>(list, end);
}

inline std::vector<MoveEntry> Captures(Bitboard targets) {
  return ListOf([&](MoveEntry* l) {
    return WhiteToMove() ? GenerateCapturesWhite(l, targets) : GenerateCapturesBlack(l, targets);
  });
}
inline std::vector<MoveEntry> Quiets() {
  return ListOf([](MoveEntry* l) { return WhiteToMove() ? GenerateQuietMovesWhite(l) : GenerateQuietMovesBlack(l); });
}
inline std::vector<MoveEntry> QuietChecks(Bitboard exclude) {
  return ListOf([&](MoveEntry* l) {
    return WhiteToMove() ? GenerateQuietChecksWhite(l, exclude) : GenerateQuietChecksBlack(l, exclude);
  });
}
inline std::vector<MoveEntry> GainMoves(int threshold) {
  return ListOf([&](MoveEntry* l) {
    return WhiteToMove() ? GenerateGainMovesWhite(l, threshold) : GenerateGainMovesBlack(l, threshold);
  });
}
inline std::vector<MoveEntry> Evasions() {
  return ListOf([](MoveEntry* l) {
    return WhiteToMove() ? GenerateEvasionsWhite(l, ~Bitboard(0)) : GenerateEvasionsBlack(l, ~Bitboard(0));
  });
}

inline bool PseudoLegal(Move m) { return WhiteToMove() ? IsPseudoLegalWhite(m) : IsPseudoLegalBlack(m); }

// The stored-move test over every 15-bit move code of the current position
// against its generated lists (stored_move_test.cpp); the picker's random
// playouts run it too. Failures are reported under `where`.
void CheckStoredMoveTestExhaustively(const std::string& where);

struct CountedFen {
  const char* fen;
  int legalMoves;  // published perft(1), -1 when not used
};

// Castling, pins, en passant, promotions, sliders at the board edge, rights
// without their rooks: the positions (and colour mirrors) whose lists the
// stored-move and picker tests compare, and where their playouts start.
inline constexpr CountedFen MOVE_LIST_POSITIONS[] = {
    {PERFT_POSITIONS[0], 20},
    {PERFT_POSITIONS[1], 48},
    {PERFT_POSITIONS[2], 14},
    {PERFT_POSITIONS[4], 44},
    {PERFT_POSITIONS[5], 46},
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", 26},
    {"n1n5/PPPk4/8/8/8/8/4Kppp/5N1N w - - 0 1", -1},
    {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3", -1},
    {"r3k2r/1b4bq/8/8/8/8/7B/R3K2R w KQkq - 0 1", -1},
    {"4k3/8/8/8/8/8/8/4K2R w Kq - 0 1", -1},  // rights without the rooks
    {"1r2k2r/8/8/8/8/8/8/R3K2R w KQk - 0 1", -1},
    {"3k4/3p4/8/K1P4r/8/8/8/8 b - - 0 1", -1},
    {"2r3k1/1q1nbppp/r3p3/3pP3/pPpP4/P1Q2N2/2RN1PPP/2R4K b - b3 0 23", -1},
    {"8/1P4k1/8/8/8/8/1p4K1/8 w - - 0 1", -1},
    {"6k1/5q2/8/3Q4/2n1p3/8/1B6/6K1 w - - 0 1", -1},
};

// Sets up each of those positions and its colour mirror in turn and calls
// visit(fen, position) where the side to move is not in check.
template <class Visit> void ForEachMoveListPositionNotInCheck(Visit visit) {
  for (const CountedFen& c : MOVE_LIST_POSITIONS) {
    for (const std::string& fen : {std::string(c.fen), MirrorFen(c.fen)}) {
      SetFen(fen);
      if (SideInCheck()) continue;
      visit(fen, c);
    }
  }
}
