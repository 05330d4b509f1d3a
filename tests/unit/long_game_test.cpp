// "position startpos moves ..." over a long legal game: 200 plies with
// castling both ways, en passant captures by both sides and promotions to a
// queen, a knight and a bishop. The game and the positions along it were
// produced by the independent rules module of the protocol tests
// (tests/tools/long_game.py, seed 33); each must be reached by replaying the
// moves up to it, exactly as set up from its FEN.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>

#include "board/fen.h"
#include "board/position.h"
#include "board/setup.h"
#include "scratch_state.h"
#include "fen_text.h"
#include "test_support.h"

namespace {

const char* const LONG_GAME =
    "f2f4 c7c5 c2c3 e7e6 b2b4 f7f6 e2e4 d7d5 b4b5 h7h5 g2g3 g7g6 g1e2 c5c4 a2a3 d8d6 d2d4 c4d3 d1d2 "
    "h8h7 a3a4 b7b6 c1a3 h5h4 a3c5 e6e5 f1h3 c8d7 e1g1 h7f7 f4f5 d6e7 c5e3 e7e6 c3c4 b8c6 c4c5 e8c8 "
    "d2d3 c6e7 e2d4 g8h6 h3g2 e6d6 b1d2 c8b8 d3e2 h4h3 d4c6 d7c6 g1h1 d5d4 e2f3 d6c5 g3g4 c6d5 a1e1 "
    "e7c6 d2b1 h3g2 h1g2 d5c4 e3c1 c5d6 f3e2 c4b3 g4g5 d6c7 f1h1 b3c4 h1f1 c7d6 f1g1 c4a2 c1f4 h6g8 "
    "b1a3 d6d7 a3c2 a7a5 b5a6 f8c5 e2d1 a2b3 a6a7 b8a8 d1e2 b3d5 e2c4 d7e6 h2h3 d4d3 e1f1 e6d6 f1b1 "
    "b6b5 b1b3 b5a4 c2b4 f7e7 c4b5 e7h7 g1e1 c6a5 b3c3 h7h5 e4d5 d3d2 f4g3 d2d1q b5e2 d6c7 b4a2 e5e4 "
    "g3h4 a5c6 d5d6 d1d2 c3g3 e4e3 d6d7 a4a3 a2c1 c5a7 g3e3 d2d6 e3f3 c6b4 g2f1 b4a2 e2c4 d6f4 c1b3 "
    "f4h2 c4c5 c7a5 c5f8 a7b6 e1e7 h2g1 f1e2 a2c1 b3c1 a5a7 c1b3 g1a1 f8e8 a1d1 e2d1 b6f2 f3f4 a7a5 "
    "f4c4 d8b8 d7d8n f2e1 e7d7 a3a2 d8b7 a2a1b d7d3 a5a7 h4g3 a7a2 d3d7 e1d2 c4c2 d2f4 b7a5 f4c7 "
    "e8e2 a1e5 c2c4 c7d8 h3h4 b8b7 b3a1 e5b8 e2e7 b7b3 e7h7 b3b2 g3e1 d8b6 c4b4 a2a4 b4b3 b2b3 e1g3 "
    "g8e7 f5g6 b3d3 d1c1 d3b3 g3d6 h5h6 g6g7 b3b5 h7g8 a4c4";

struct Checkpoint {
  int plies;
  const char* fen;  // the en passant field names every double push's square
  bool castles;     // the last move castled
};

// After every castling, en passant capture, promotion and double push, and
// at the end.
const Checkpoint CHECKPOINTS[] = {
    {1, "rnbqkbnr/pppppppp/8/8/5P2/8/PPPPP1PP/RNBQKBNR b KQkq f3 0 1", false},  // f2f4
    {2, "rnbqkbnr/pp1ppppp/8/2p5/5P2/8/PPPPP1PP/RNBQKBNR w KQkq c6 0 2", false},  // c7c5
    {5, "rnbqkbnr/pp1p1ppp/4p3/2p5/1P3P2/2P5/P2PP1PP/RNBQKBNR b KQkq b3 0 3", false},  // b2b4
    {7, "rnbqkbnr/pp1p2pp/4pp2/2p5/1P2PP2/2P5/P2P2PP/RNBQKBNR b KQkq e3 0 4", false},  // e2e4
    {8, "rnbqkbnr/pp4pp/4pp2/2pp4/1P2PP2/2P5/P2P2PP/RNBQKBNR w KQkq d6 0 5", false},  // d7d5
    {10, "rnbqkbnr/pp4p1/4pp2/1Ppp3p/4PP2/2P5/P2P2PP/RNBQKBNR w KQkq h6 0 6", false},  // h7h5
    {17, "rnb1kbnr/pp6/3qppp1/1P1p3p/2pPPP2/P1P3P1/4N2P/RNBQKB1R b KQkq d3 0 9", false},  // d2d4
    {18, "rnb1kbnr/pp6/3qppp1/1P1p3p/4PP2/P1Pp2P1/4N2P/RNBQKB1R w KQkq - 0 10", false},  // c4d3
    {29, "rn2kbn1/p2b3r/1p1q1pp1/1PBpp3/P3PP1p/2Pp2PB/3QN2P/RN3RK1 b q - 3 15", true},  // e1g1
    {38, "2kr1bn1/p2b1r2/1pn1qpp1/1PPppP2/P3P2p/3pB1PB/3QN2P/RN3RK1 w - - 1 20", true},  // e8c8
    {80, "1k1r1bn1/3q1r2/1pn2pp1/pP2pPP1/P2pPB2/8/b1N1Q1KP/4R1R1 w - a6 0 41", false},  // a7a5
    {81, "1k1r1bn1/3q1r2/Ppn2pp1/4pPP1/P2pPB2/8/b1N1Q1KP/4R1R1 b - - 0 41", false},  // b5a6
    {110, "k2r2n1/P7/3q1pp1/nQbPpPPr/pN6/2R3BP/6K1/3qR3 w - - 0 56", false},  // d2d1q
    {155, "kr1NQ1n1/4R3/5pp1/q4PPr/2R4B/pN5P/5b2/3K4 b - - 0 78", false},  // d7d8n
    {160, "kr2Q1n1/1N1R4/5pp1/q4PPr/2R4B/1N5P/8/b2Kb3 w - - 0 81", false},  // a2a1b
    {200, "kb4Q1/3Rn1P1/1b1B1p1r/Nr4P1/2q4P/8/8/N1K5 w - - 3 101", false},  // a4c4
};

std::string FirstMoves(int plies) {
  std::istringstream in(LONG_GAME);
  std::string word, text = "startpos moves";
  for (int i = 0; i < plies && in >> word; ++i) text += " " + word;
  return text;
}

int HalfMoveField(const char* fen) {
  std::istringstream in(fen);
  std::string field;
  for (int i = 0; i < 5; ++i) in >> field;
  return std::stoi(field);
}

// The en passant square the engine keeps for a FEN field: only beside an
// enemy pawn that could take.
int KeptEpSquare(const char* fen) {
  std::istringstream in(fen);
  std::string placement, side, rights, ep;
  in >> placement >> side >> rights >> ep;
  if (ep.size() != 2) return 0;
  const int sq = Sq(ep.c_str());
  const int pawnRank = side == "w" ? 4 : 3;  // the pushed pawn's rank
  const int capturer = side == "w" ? WHITE_PAWN : BLACK_PAWN;
  const int file = sq & 7;
  for (int df = -1; df <= 1; df += 2)
    if (file + df >= 0 && file + df < 8 && board[pawnRank * 8 + file + df] == capturer) return sq;
  return 0;
}

}  // namespace

TEST(LongGame, ReplayLandsOnEveryPositionOfTheGame) {
  EnsureEngineInitialised();
  FILE* reports = positionReportStream;
  positionReportStream = stdout;
  int lastCastling = -1000;
  for (const Checkpoint& c : CHECKPOINTS) {
    if (c.castles) lastCastling = c.plies;
    const std::string command = FirstMoves(c.plies);
    const std::string where = "after " + std::to_string(c.plies) + " plies";
    testing::internal::CaptureStdout();
    NewGame(true);
    PositionCommand(command.c_str());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << where;
    ASSERT_TRUE(positionReady) << where;
    // Every word matched a move.
    ASSERT_EQ(currentPly - plyStack, c.plies) << where;
    ASSERT_EQ(repetitionHeight, c.plies) << where;

    uint8_t replayedBoard[64];
    memcpy(replayedBoard, board, sizeof board);
    const PlyState replayed = *currentPly;
    const uint8_t replayedSide = sideToMove;
    const ScratchState scratch = StateFromScratch();
    EXPECT_EQ(replayed.key, scratch.key) << where;
    EXPECT_EQ(replayed.pawnKey, scratch.pawnKey) << where;
    EXPECT_EQ(replayed.materialSignature & 0x7fffffffu, scratch.signature & 0x7fffffffu) << where;
    EXPECT_EQ(uint32_t(replayed.pstScore), scratch.pst) << where;
    EXPECT_EQ(repetitionKeys[repetitionHeight], replayed.key) << where;
    EXPECT_EQ(int(replayed.epSquare), KeptEpSquare(c.fen)) << where;
    // The engine's reversible-move count also restarts at a castling.
    EXPECT_EQ(int(replayed.reversibleCount), std::min(HalfMoveField(c.fen), c.plies - lastCastling)) << where;

    testing::internal::CaptureStdout();
    ParseFen(c.fen);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << where;
    EXPECT_EQ(memcmp(board, replayedBoard, sizeof board), 0) << where << " " << c.fen;
    EXPECT_EQ(sideToMove, replayedSide) << where;
    EXPECT_EQ(currentPly->castling, replayed.castling) << where;
    EXPECT_EQ(currentPly->epSquare, replayed.epSquare) << where;
    EXPECT_EQ(currentPly->key, replayed.key) << where;
    EXPECT_EQ(currentPly->pawnKey, replayed.pawnKey) << where;
    EXPECT_EQ(currentPly->pstScore, replayed.pstScore) << where;
  }
  positionReportStream = reports;
}
