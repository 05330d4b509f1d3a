/*
 * Checks that making and taking back moves on the global position leaves the derived fields as
 * they would be if composed from scratch. MakeTestLoadFen loads a position, a small generator
 * lists its pseudo-legal moves, and each move is made, compared with StateFromScratch and with the
 * parent record, then taken back and compared with a snapshot. All of this works on the same
 * globals (board, piece sets, ply stack, repetition keys), so each test begins with a load, and
 * take-backs must run in the reverse order of the makes. The random walks look for odd
 * combinations; the tests after them pin single behaviours with worked positions.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "board/make_move.h"
#include "board/position.h"
#include "board/tables.h"
#include "board/zobrist.h"
#include "../tools/perft_check.h"
#include "eval/material.h"
#include "eval/pst.h"
#include "fen_text.h"
#include "scratch_state.h"
#include "test_support.h"

// Loads a FEN into the global position with every derived field composed
// here from its definition, independently of the engine's set-up. Shared
// with the exchange-test file.
void MakeTestLoadFen(const char* fen);

namespace {

// A FEN board with bishops given their square-colour codes.
void FillBoard(const char* placement) {
  // Only squares that hold a letter are written below, so pieces of the previous position would
  // survive without this clearing.
  std::memset(board, 0, sizeof board);
  // FEN text begins at a8, so the first letter lands on 7 * 8 + 0 = 56 and each slash drops one
  // rank.
  int rank = 7, file = 0;
  for (const char* p = placement; *p && *p != ' '; ++p) {
    if (*p == '/') {
      --rank, file = 0;
    } else if (*p >= '1' && *p <= '8') {
      file += *p - '0';
    } else {
      // The square goes along with the letter because a bishop's code depends on it: 'B' on c1 and
      // 'B' on f1 give different codes.
      const int sq = rank * 8 + file;
      board[sq] = uint8_t(CodeOfLetter(*p, sq));
      ++file;
    }
  }
}

}  // namespace

// StateFromScratch takes no arguments and reads the globals, so the board, side, castling rights
// and en passant square must be in place before it is called. The en passant square is taken as
// written: nothing here tests that a pawn can capture on it, so a test FEN should name one only
// where that holds.
void MakeTestLoadFen(const char* fen) {
  EnsureEngineInitialised();
  FillBoard(fen);
  const char* p = std::strchr(fen, ' ');
  std::string side = "w", rights = "-", epText = "-";
  int halfMoves = 0;
  // A text that ends after the placement keeps the defaults: white to move, no rights, no en
  // passant square, counter 0.
  if (p) {
    char a[8] = "w", b[8] = "-", c[8] = "-";
    // The width of 7 leaves room for the terminator in each 8-byte buffer. A field absent from the
    // text leaves its default standing, and the move number at the end is not read.
    std::sscanf(p, "%7s %7s %7s %d", a, b, c, &halfMoves);
    side = a, rights = b, epText = c;
  }
  sideToMove = side == "w" ? 1 : 0;
  uint8_t castling = 0;
  for (char r : rights) {
    if (r == 'K') castling |= WHITE_SHORT;
    if (r == 'Q') castling |= WHITE_LONG;
    if (r == 'k') castling |= BLACK_SHORT;
    if (r == 'q') castling |= BLACK_LONG;
  }
  uint8_t ep = 0;
  // "-" is one character long and leaves 0. Square 0 is a1, which cannot be an en passant square,
  // so 0 can stand for none.
  if (epText.size() == 2) ep = uint8_t(Sq(epText.c_str()));

  // Clears the whole stack, not just the first record, so nothing from an earlier test remains in
  // the slots that later moves will use.
  std::memset(plyStack, 0, sizeof plyStack);
  currentPly = plyStack;
  currentPly->castling = castling;
  currentPly->epSquare = ep;
  const ScratchState s = StateFromScratch();
  std::memcpy(pieceSets, s.sets, sizeof pieceSets);
  occupied = s.occ;
  occupiedByFile = s.occFile;
  occupiedByAntiDiagonal = s.occAnti;
  occupiedByDiagonal = s.occDiag;
  whiteKingSquare = uint8_t(s.whiteKing);
  blackKingSquare = uint8_t(s.blackKing);
  currentPly->key = s.key;
  currentPly->pawnKey = s.pawnKey;
  currentPly->materialSignature = s.signature;
  currentPly->pstScore = PackedScore(s.pst);
  // Narrowed to one byte, so 255 is the largest counter that loads unchanged.
  currentPly->reversibleCount = uint8_t(halfMoves);
  // The loaded position's key sits at index 0 with height 0; after n moves the height is n and the
  // entry at that height is the current key.
  repetitionHeight = 0;
  repetitionKeys[0] = s.key;
  positionReady = 1;
}

namespace {

// ---- a small pseudo-legal generator of the test's own -----------------------
// King captures are left out (the make never sees one); castling needs only
// the right, the king and rook at home and the squares between empty.
bool OnBoard(int f, int r) { return f >= 0 && f < 8 && r >= 0 && r < 8; }
// Bit 3 of a code is the colour: a white pawn is 1, a black one 9. Code 0 is an empty square and
// belongs to neither side, hence the first test.
bool Own(int code, int side) { return code && ((code & 8) == 0) == (side == 1); }
bool EnemyNonKing(int code, int side) { return code && !Own(code, side) && (code & 7) != KING; }

// Scans the board for pieces of the side to move and appends castling last. Moves that leave the
// own king attacked are included, since it is the make and take-back that are tested, not
// legality. The random walks pick moves by index, so changing the order of generation changes the
// walks.
std::vector<Move> PseudoLegalMoves() {
  std::vector<Move> moves;
  const int side = sideToMove;
  const int up = side ? 1 : -1;
  auto add = [&](int from, int to, int kind) { moves.push_back(MakeMoveValue(from, to, kind)); };
  // A pawn arriving on the first or last rank gives four moves, one for each promotion kind, and
  // no ordinary move.
  auto addPawn = [&](int from, int to) {
    if (RankOf(to) == 0 || RankOf(to) == 7)
      for (int k = MOVE_PROMOTE_KNIGHT; k <= MOVE_PROMOTE_QUEEN; ++k) add(from, to, k);
    else
      add(from, to, MOVE_ORDINARY);
  };
  static const int knight[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
  // The same eight steps serve as ray directions for the sliding pieces further down.
  static const int king[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
  for (int from = 0; from < 64; ++from) {
    const int code = board[from];
    if (!Own(code, side)) continue;
    const int f = FileOf(from), r = RankOf(from);
    const int kind = code & 7;
    if (kind == PAWN) {
      // Needs no bounds test as long as the FEN puts no pawn on its own last rank.
      const int one = from + 8 * up;
      if (!board[one]) {
        addPawn(from, one);
        const int startRank = side ? 1 : 6;
        // Nested under the empty first square so that a pawn cannot jump over a piece. From e2,
        // square 12, the first step is 20 and the second 28.
        if (r == startRank && !board[one + 8 * up]) add(from, one + 8 * up, MOVE_ORDINARY);
      }
      for (int df = -1; df <= 1; df += 2) {
        // Without this test a capture would wrap round the edge: from h4, square 31, 31 + 8 + 1 =
        // 40 is a6.
        if (!OnBoard(f + df, r + up)) continue;
        const int to = from + 8 * up + df;
        if (EnemyNonKing(board[to], side)) addPawn(from, to);
        // The field is tested for zero first because 0 is also a real destination: a black pawn on
        // b2 looks towards 9 - 8 - 1 = 0, a1, and would otherwise be given an en passant capture
        // there.
        if (currentPly->epSquare && to == currentPly->epSquare) add(from, to, MOVE_EN_PASSANT);
      }
    } else if (kind == KNIGHT || kind == KING) {
      const int(*d)[2] = kind == KNIGHT ? knight : king;
      for (int i = 0; i < 8; ++i) {
        if (!OnBoard(f + d[i][0], r + d[i][1])) continue;
        const int to = from + d[i][1] * 8 + d[i][0];
        if (!board[to] || EnemyNonKing(board[to], side)) add(from, to, MOVE_ORDINARY);
      }
    } else {
      for (int i = 0; i < 8; ++i) {
        // A step with both parts non-zero is diagonal. Rooks skip those, bishops skip the straight
        // ones, and queens take all eight.
        const bool diagonal = (king[i][0] != 0) && (king[i][1] != 0);
        if (diagonal && kind == ROOK) continue;
        if (!diagonal && (kind == BISHOP_LIGHT || kind == BISHOP_DARK)) continue;
        for (int n = 1;; ++n) {
          const int tf = f + n * king[i][0], tr = r + n * king[i][1];
          if (!OnBoard(tf, tr)) break;
          const int to = tr * 8 + tf;
          if (!board[to]) {
            add(from, to, MOVE_ORDINARY);
            continue;
          }
          // Any piece ends the ray. An enemy king blocks it in the same way but is not added as a
          // target.
          if (EnemyNonKing(board[to], side)) add(from, to, MOVE_ORDINARY);
          break;
        }
      }
    }
  }
  const int home = side ? SQ_E1 : SQ_E8;
  const int ownKing = side ? WHITE_KING : BLACK_KING, ownRook = side ? WHITE_ROOK : BLACK_ROOK;
  const uint8_t rights = currentPly->castling;
  // Attacks on the king's path are not looked at, so castling out of or through check is generated
  // too; the make has to handle it like any other move.
  if (board[home] == ownKing) {
    if ((rights & (side ? WHITE_SHORT : BLACK_SHORT)) && board[home + 3] == ownRook && !board[home + 1] &&
        !board[home + 2])
      add(home, home + 2, MOVE_CASTLING);
    // Three squares must be empty on the long side, although the king crosses only two, because
    // the rook passes over the b file.
    if ((rights & (side ? WHITE_LONG : BLACK_LONG)) && board[home - 4] == ownRook && !board[home - 1] &&
        !board[home - 2] && !board[home - 3])
      add(home, home - 2, MOVE_CASTLING);
  }
  return moves;
}

// ---- snapshots ----------------------------------------------------------------
using Snapshot = PerftStateCheck::Snapshot;

Snapshot Take() {
  Snapshot s;
  PerftStateCheck::Take(s);
  return s;
}

// Piece sets, layouts and king squares of s (a snapshot or a scratch state)
// equal the live ones.
template <class State> void ExpectPlacement(const State& s, const std::string& where) {
  EXPECT_EQ(0, std::memcmp(s.sets, pieceSets, sizeof pieceSets)) << where;
  EXPECT_EQ(s.occ, occupied) << where;
  // Each layout is compared on its own, since a wrong bit in one of them would not show in the
  // others.
  EXPECT_EQ(s.occFile, occupiedByFile) << where;
  EXPECT_EQ(s.occAnti, occupiedByAntiDiagonal) << where;
  EXPECT_EQ(s.occDiag, occupiedByDiagonal) << where;
  EXPECT_EQ(s.whiteKing, whiteKingSquare) << where;
  EXPECT_EQ(s.blackKing, blackKingSquare) << where;
}

// The pointer comparison shows that currentPly is back on the same slot, the memcmp that the
// record in it is unchanged byte for byte. That suits ordinary moves; the null move writes to its
// parent's record, so its test compares against an adjusted copy instead.
void ExpectRestored(const Snapshot& s, const std::string& where) {
  EXPECT_EQ(0, std::memcmp(s.board, board, sizeof board)) << where;
  ExpectPlacement(s, where);
  EXPECT_EQ(s.side, sideToMove) << where;
  EXPECT_EQ(s.ply, currentPly) << where;
  EXPECT_EQ(0, std::memcmp(&s.record, currentPly, sizeof(PlyState))) << where;
  EXPECT_EQ(s.height, repetitionHeight) << where;
  EXPECT_EQ(s.topKey, repetitionKeys[repetitionHeight]) << where;
}

// Spells a move in coordinate form for failure messages, such as e1g1, or a7a8q for a promotion.
std::string MoveText(Move m) {
  std::string t;
  t += char('a' + FileOf(MoveFrom(m)));
  t += char('1' + RankOf(MoveFrom(m)));
  t += char('a' + FileOf(MoveTo(m)));
  t += char('1' + RankOf(MoveTo(m)));
  // Promotion kinds start at 4 and follow the order of the letters, so kind 7 picks 'q'.
  if (MoveKind(m) >= 4) t += "nbrq"[MoveKind(m) - 4];
  return t;
}

// The child record after `move`, checked against everything composed from
// scratch and against the parent by the rules of a move.
void ExpectChildConsistent(const PlyState& parent, const Snapshot& before, Move move, const std::string& where) {
  const PlyState& ply = *currentPly;
  const ScratchState s = StateFromScratch();
  ExpectPlacement(s, where);
  EXPECT_EQ(s.key, ply.key) << where;
  EXPECT_EQ(s.pawnKey, ply.pawnKey) << where;
  // Bit 31 is masked out on both sides because it depends on the path: once set it stays, whereas
  // a count from scratch sees only the pieces now on the board.
  EXPECT_EQ(s.signature & 0x7fffffffu, ply.materialSignature & 0x7fffffffu) << where;
  // Bit 31 never clears by a move.
  if (parent.materialSignature & MATERIAL_OUT_OF_TABLE) {
    EXPECT_TRUE(ply.materialSignature & MATERIAL_OUT_OF_TABLE) << where;
  }
  EXPECT_EQ(s.pst, uint32_t(ply.pstScore)) << where;
  EXPECT_EQ(repetitionKeys[repetitionHeight], ply.key) << where;
  EXPECT_EQ(before.height + 1, repetitionHeight) << where;
  EXPECT_EQ(before.ply + 1, currentPly) << where;
  EXPECT_EQ(before.side ^ 1, sideToMove) << where;
  EXPECT_EQ(move, ply.lastMove) << where;

  const int from = MoveFrom(move), to = MoveTo(move), kind = MoveKind(move);
  // Read from the board before the move, because after a promotion the destination holds a
  // different code.
  const int piece = before.board[from];
  // An en passant capture is recorded with no victim, so its take-back has to bring the pawn back
  // from the move kind alone.
  const int victim = kind == MOVE_EN_PASSANT ? 0 : before.board[to];
  EXPECT_EQ(victim, ply.captured) << where;
  EXPECT_EQ(parent.castling & CastlingMask[from] & CastlingMask[to], ply.castling) << where;
  // Castling restarts this counter as well, unlike the half-move clock of a FEN, which runs on
  // through it.
  const bool resets = victim || (piece & 7) == PAWN || kind == MOVE_CASTLING;
  // The cast reproduces the one-byte wrap, so a parent count of 255 expects 0 after a quiet move.
  EXPECT_EQ(resets ? 0 : uint8_t(parent.reversibleCount + 1), ply.reversibleCount) << where;
  // The en passant square only after a double push that an enemy pawn can take.
  int ep = 0;
  // For a pawn, from ^ to is 16 just for a double push: e2 to e4 is 12 ^ 28 = 16, while e2 to e3
  // is 12 ^ 20 = 24.
  if ((piece & 7) == PAWN && (from ^ to) == 16) {
    const int enemyPawn = piece == WHITE_PAWN ? BLACK_PAWN : WHITE_PAWN;
    const int f = FileOf(to);
    // The file tests keep the neighbour on the same rank: h4 is 31, and 31 + 1 would be a5. The
    // kept square is the midpoint, (12 + 28) / 2 = 20, or e3, for a push from e2.
    if ((f > 0 && board[to - 1] == enemyPawn) || (f < 7 && board[to + 1] == enemyPawn)) ep = (from + to) / 2;
  }
  EXPECT_EQ(ep, ply.epSquare) << where;
}

// Pseudo-random walk of fixed seed: at every node, make and take back every
// generated move with full checks, then descend along one of them.
void WalkAndCheck(const char* fen, int plies, uint32_t seed) {
  MakeTestLoadFen(fen);
  uint32_t rng = seed;
  std::vector<Move> line;
  std::vector<Snapshot> snapshots;
  for (int depth = 0; depth < plies; ++depth) {
    std::vector<Move> moves = PseudoLegalMoves();
    // Ends the walk early when nothing can move, which also keeps the modulo below from dividing
    // by zero.
    if (moves.empty()) break;
    const Snapshot before = Take();
    // A copy rather than a reference, so the expectations do not shift if a make writes to the
    // parent's slot.
    const PlyState parent = *currentPly;
    for (Move m : moves) {
      const std::string where = std::string(fen) + " ply " + std::to_string(depth) + " " + MoveText(m);
      if (sideToMove) MakeMoveWhite(m);
      else MakeMoveBlack(m);
      ExpectChildConsistent(parent, before, m, where);
      // The make has already flipped sideToMove, so the test is the reverse of the one above: a
      // white move leaves black to move and needs UndoMoveWhite.
      if (sideToMove) UndoMoveBlack(m);
      else UndoMoveWhite(m);
      ExpectRestored(before, where + " (take-back)");
      // Stops at the first failure, since one faulty make or take-back spoils the globals for the
      // moves after it.
      if (::testing::Test::HasFailure()) return;
    }
    // Unsigned arithmetic wraps modulo 2^32, so a seed gives the same sequence on every platform.
    rng = rng * 1664525u + 1013904223u;
    // The lowest bits of such a generator repeat after short periods, so they are shifted out
    // before the choice.
    const Move chosen = moves[(rng >> 8) % moves.size()];
    // Saved together with the move chosen from it, so the two vectors stay equally long and their
    // last elements belong together while unwinding.
    snapshots.push_back(before);
    line.push_back(chosen);
    if (sideToMove) MakeMoveWhite(chosen);
    else MakeMoveBlack(chosen);
  }
  // Unwind the whole line through the dispatcher.
  while (!line.empty()) {
    UndoMove(line.back());
    ExpectRestored(snapshots.back(), std::string(fen) + " unwinding " + MoveText(line.back()));
    line.pop_back();
    snapshots.pop_back();
  }
}

// Runs six walks of up to 40 plies from each of eight positions and gives up after the first walk
// that fails.
TEST(MakeMove, RandomWalksKeepEveryDerivedFieldAndTakeBackRestoresAll) {
  const char* fens[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
      "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
      "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1",
      "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
      // Promotions both ways, with captures onto the corners.
      "r3k2r/1P4P1/8/3pP3/8/8/1p4p1/R3K2R w KQkq d6 0 1",
      "r3k2r/1P4P1/8/8/4pP2/8/1p4p1/R3K2R b KQkq f3 0 1",
  };
  uint32_t seed = 12345;
  for (const char* fen : fens) {
    for (int walk = 0; walk < 6; ++walk) {
      // The seed grows before it is used: the first walk gets 12345 + 7919 = 20264, and each of
      // the 48 walks has a seed of its own.
      WalkAndCheck(fen, 40, seed += 7919);
      if (::testing::Test::HasFailure()) return;
    }
  }
}

// ---- single behaviours --------------------------------------------------------

TEST(MakeMove, DoublePushSetsEnPassantOnlyBesideAnEnemyPawn) {
  // No black pawn stands on d4 or f4, so the push to e4 must leave the field at 0; a square that
  // nobody can use would give equal positions different keys.
  MakeTestLoadFen("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1");
  const uint64_t parentKey = currentPly->key;
  MakeMoveWhite(MakeMoveValue(SQ_E2, SQ_E4));
  EXPECT_EQ(0, currentPly->epSquare);
  UndoMoveWhite(MakeMoveValue(SQ_E2, SQ_E4));
  EXPECT_EQ(parentKey, currentPly->key);

  // Now a black pawn on d4 could take on e3, so the square is kept.
  MakeTestLoadFen("4k3/8/8/8/3p4/8/4P3/4K3 w - - 0 1");
  MakeMoveWhite(MakeMoveValue(SQ_E2, SQ_E4));
  EXPECT_EQ(SQ_E3, currentPly->epSquare);
  // Any following move clears it, with its key.
  const uint64_t withEp = currentPly->key;
  MakeMoveBlack(MakeMoveValue(SQ_E8, SQ_D8));
  EXPECT_EQ(0, currentPly->epSquare);
  // Spells out the whole change of key: the en passant key of file index 4 leaves, the side flips,
  // and the king goes from e8 to d8. No castling key takes part because the FEN grants no rights.
  EXPECT_EQ(withEp ^ epKeys[4] ^ sideKey ^ pieceKeys[BLACK_KING][SQ_E8] ^ pieceKeys[BLACK_KING][SQ_D8],
            currentPly->key);
}

// The captured pawn stands beside the capturer, on d5 (35), not on the destination d6 (43), so
// both the board and the piece set are checked there, once for each colour.
TEST(MakeMove, EnPassantCaptureRecordsNoVictimAndRestoresThePawn) {
  MakeTestLoadFen("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1");
  const Snapshot before = Take();
  const Move m = MakeMoveValue(SQ_E5, SQ_D6, MOVE_EN_PASSANT);
  MakeMoveWhite(m);
  EXPECT_EQ(0, currentPly->captured);
  EXPECT_EQ(EMPTY, board[SQ_D5]);
  EXPECT_EQ(WHITE_PAWN, board[SQ_D6]);
  EXPECT_EQ(0u, pieceSets[BLACK_PAWN]);
  // One white pawn is left besides the kings, which add nothing to the signature, so the total is
  // exactly one pawn's increment.
  EXPECT_EQ(uint32_t(MaterialIncrement[WHITE_PAWN]), currentPly->materialSignature);
  UndoMoveWhite(m);
  ExpectRestored(before, "e.p. take-back");

  MakeTestLoadFen("4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1");
  const Snapshot black = Take();
  const Move b = MakeMoveValue(SQ_D4, SQ_E3, MOVE_EN_PASSANT);
  MakeMoveBlack(b);
  EXPECT_EQ(EMPTY, board[SQ_E4]);
  EXPECT_EQ(0u, pieceSets[WHITE_PAWN]);
  UndoMoveBlack(b);
  ExpectRestored(black, "black e.p. take-back");
}

// The rights are a bit set: 1 and 2 are white's short and long castling, 4 and 8 black's. A king
// move from e1 turns 15 into 12; h1 takes h8 clears one right of each side, 1 and 4, and leaves
// 10.
TEST(MakeMove, CastlingRightsFollowTheMaskOfBothSquares) {
  struct Case {
    const char* fen;
    Move move;
    int rights;
  } cases[] = {
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", MakeMoveValue(SQ_E1, SQ_E2), 12},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", MakeMoveValue(SQ_H1, SQ_H8), 10},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", MakeMoveValue(SQ_A1, SQ_A8), 5},
      // A capture on h8 removes black's short right whatever stood there.
      {"r3k2n/8/8/8/8/8/8/R3K2R w KQq - 0 1", MakeMoveValue(SQ_H1, SQ_H8), 10},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", MakeMoveValue(SQ_E8, SQ_C8, MOVE_CASTLING), 3},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", MakeMoveValue(SQ_E1, SQ_G1, MOVE_CASTLING), 12},
  };
  for (const Case& c : cases) {
    MakeTestLoadFen(c.fen);
    if (sideToMove) MakeMoveWhite(c.move);
    else MakeMoveBlack(c.move);
    EXPECT_EQ(c.rights, currentPly->castling) << c.fen << " " << MoveText(c.move);
  }
}

// The counter starts at 7 in these positions, so a final 0 must come from a reset and not from an
// untouched field.
TEST(MakeMove, CastlingMovesTheRookAndResetsTheCounter) {
  struct Case {
    const char* fen;
    Move move;
    int rookFrom, rookTo, rook;
  } cases[] = {
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 7 1", MakeMoveValue(SQ_E1, SQ_G1, MOVE_CASTLING), SQ_H1, SQ_F1, WHITE_ROOK},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 7 1", MakeMoveValue(SQ_E1, SQ_C1, MOVE_CASTLING), SQ_A1, SQ_D1, WHITE_ROOK},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 7 1", MakeMoveValue(SQ_E8, SQ_G8, MOVE_CASTLING), SQ_H8, SQ_F8, BLACK_ROOK},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 7 1", MakeMoveValue(SQ_E8, SQ_C8, MOVE_CASTLING), SQ_A8, SQ_D8, BLACK_ROOK},
  };
  for (const Case& c : cases) {
    MakeTestLoadFen(c.fen);
    const Snapshot before = Take();
    const PlyState parent = *currentPly;
    if (sideToMove) MakeMoveWhite(c.move);
    else MakeMoveBlack(c.move);
    ExpectChildConsistent(parent, before, c.move, c.fen);
    EXPECT_EQ(EMPTY, board[c.rookFrom]);
    EXPECT_EQ(c.rook, board[c.rookTo]);
    EXPECT_EQ(0, currentPly->reversibleCount);
    UndoMove(c.move);
    ExpectRestored(before, c.fen);
  }
}

// A promoted bishop's code follows the square it arrives on: a8 and b1 are light, b8 and a1 dark.
// In these rows the out-of-table bit appears when the side already owns a piece of the promoted
// kind: a knight joining the one on a1 sets it, though two knights still fit the table, while a
// queen joining that knight does not.
TEST(MakeMove, PromotionCodesAndTheOutOfTableBit) {
  struct Case {
    const char* fen;
    Move move;
    int code;
    bool outOfTable;
  } cases[] = {
      {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", MakeMoveValue(SQ_A7, SQ_A8, MOVE_PROMOTE_BISHOP), WHITE_BISHOP_LIGHT, false},
      {"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", MakeMoveValue(SQ_B7, SQ_B8, MOVE_PROMOTE_BISHOP), WHITE_BISHOP_DARK, false},
      {"4k3/1P6/8/8/8/8/8/N3K3 w - - 0 1", MakeMoveValue(SQ_B7, SQ_B8, MOVE_PROMOTE_KNIGHT), WHITE_KNIGHT, true},
      {"4k3/1P6/8/8/8/8/8/N3K3 w - - 0 1", MakeMoveValue(SQ_B7, SQ_B8, MOVE_PROMOTE_QUEEN), WHITE_QUEEN, false},
      {"2r1k3/1P6/8/8/8/8/8/4K3 w - - 0 1", MakeMoveValue(SQ_B7, SQ_C8, MOVE_PROMOTE_ROOK), WHITE_ROOK, false},
      {"4k3/8/8/8/8/8/p7/4K3 b - - 0 1", MakeMoveValue(SQ_A2, SQ_A1, MOVE_PROMOTE_BISHOP), BLACK_BISHOP_DARK, false},
      {"4k3/8/8/8/8/8/1p6/4K3 b - - 0 1", MakeMoveValue(SQ_B2, SQ_B1, MOVE_PROMOTE_BISHOP), BLACK_BISHOP_LIGHT, false},
      {"3qk3/8/8/8/8/8/1p6/4K3 b - - 0 1", MakeMoveValue(SQ_B2, SQ_B1, MOVE_PROMOTE_QUEEN), BLACK_QUEEN, true},
  };
  for (const Case& c : cases) {
    MakeTestLoadFen(c.fen);
    const Snapshot before = Take();
    const PlyState parent = *currentPly;
    if (sideToMove) MakeMoveWhite(c.move);
    else MakeMoveBlack(c.move);
    ExpectChildConsistent(parent, before, c.move, c.fen);
    EXPECT_EQ(c.code, board[MoveTo(c.move)]) << c.fen;
    EXPECT_EQ(c.outOfTable, (currentPly->materialSignature & MATERIAL_OUT_OF_TABLE) != 0) << c.fen;
    UndoMove(c.move);
    ExpectRestored(before, c.fen);
  }
}

TEST(MakeMove, ReversibleCounterCountsQuietPieceMovesAndWraps) {
  MakeTestLoadFen("4k3/8/8/8/8/8/8/R3K3 w - - 41 1");
  MakeMoveWhite(MakeMoveValue(SQ_A1, SQ_A5));
  EXPECT_EQ(42, currentPly->reversibleCount);
  // The counter is a single byte, so 255 + 1 is stored as 0. A zero therefore does not prove that
  // the last move was a capture, a pawn move or castling.
  MakeTestLoadFen("4k3/8/8/8/8/8/8/R3K3 w - - 255 1");
  MakeMoveWhite(MakeMoveValue(SQ_A1, SQ_A5));
  EXPECT_EQ(0, currentPly->reversibleCount);
  // The same rook now captures on a8, which resets the count of 41 instead of raising it.
  MakeTestLoadFen("p3k3/8/8/8/8/8/8/R3K3 w - - 41 1");
  MakeMoveWhite(MakeMoveValue(SQ_A1, SQ_A8));
  EXPECT_EQ(0, currentPly->reversibleCount);
}

// The uncounted make still touches white's counter in one case: when it is a multiple of 4096 it
// goes up by one, as with 0, 4096 and 12288 = 3 * 4096. Other values stay, and black's counter is
// left alone even at those multiples.
TEST(MakeMove, NodeCountersAndTheUncountedMake) {
  MakeTestLoadFen("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
  const Move w = MakeMoveValue(SQ_A1, SQ_A2), b = MakeMoveValue(SQ_E8, SQ_D8);
  struct Case {
    uint64_t before, after;
  } cases[] = {{0, 1}, {4095, 4095}, {4096, 4097}, {4097, 4097}, {8191, 8191}, {12288, 12289}};
  for (const Case& c : cases) {
    whiteNodes = c.before;
    MakeMoveUncounted(w);
    EXPECT_EQ(c.after, whiteNodes) << c.before;
    blackNodes = c.before;
    MakeMoveUncounted(b);
    EXPECT_EQ(c.before, blackNodes) << c.before;
    UndoMove(b);
    UndoMove(w);
  }
  blackNodes = 0;
  MakeMoveUncounted(w);
  MakeMoveUncounted(b);
  EXPECT_EQ(0u, blackNodes);
  UndoMove(b);
  UndoMove(w);

  // The ordinary makes add one to the mover's counter, and taking the moves back does not subtract
  // it again.
  whiteNodes = 10, blackNodes = 20;
  MakeMoveWhite(w);
  MakeMoveBlack(b);
  EXPECT_EQ(11u, whiteNodes);
  EXPECT_EQ(21u, blackNodes);
  UndoMoveBlack(b);
  UndoMoveWhite(w);
  EXPECT_EQ(11u, whiteNodes);
}

TEST(MakeMove, NullMoveAndItsInlineTakeBack) {
  // An en passant square and a counter of 9 are loaded so that the null move has something to
  // clear and something to count on to 10.
  MakeTestLoadFen("4k3/8/8/8/3pP3/8/8/4K3 b - e3 9 1");
  PlyState* parent = currentPly;
  parent->staticEval = 37;
  parent->positionalEval = -12;
  parent->lazyCount = 2;
  parent->materialFlags = 0xff;
  parent->whiteAttacks = 0x1234;
  parent->blackXrayBlockers = 0x5678;
  parent->whiteKingCheckers = 0;
  parent->blackKingCheckers = 0;
  // A stale checker left in the slot by an earlier occupant must not survive.
  (parent + 1)->whiteKingCheckers = 0xffff;
  (parent + 1)->blackKingCheckers = 0xffff;
  (parent + 1)->materialFlags = 0xfc;
  const Snapshot before = Take();
  const uint64_t nulls = nullNodes;

  MakeNullMove();
  const PlyState& child = *currentPly;
  EXPECT_EQ(parent + 1, currentPly);
  EXPECT_EQ(nulls + 1, nullNodes);
  EXPECT_EQ(1, sideToMove);
  EXPECT_EQ(0, child.epSquare);
  EXPECT_EQ(10, child.reversibleCount);
  // The static evaluation changes sign for the other side and loses 5 more: -37 - 5 = -42. The
  // positional part is carried over with its sign unchanged.
  EXPECT_EQ(-42, child.staticEval);
  EXPECT_EQ(-12, child.positionalEval);
  EXPECT_EQ(2, child.lazyCount);
  // The two low bits must be clear in the child. The others are set in both the parent's 0xff and
  // the slot's old 0xfc.
  EXPECT_EQ(0, child.materialFlags & 3);
  EXPECT_EQ(0xfc, child.materialFlags);
  EXPECT_EQ(0, child.lastMove);
  EXPECT_EQ(parent->captured, child.captured);
  EXPECT_EQ(0x1234u, child.whiteAttacks);
  EXPECT_EQ(0x5678u, child.blackXrayBlockers);
  EXPECT_EQ(0u, child.whiteKingCheckers);
  EXPECT_EQ(0u, child.blackKingCheckers);
  // The parent's flags are kept in a second field of its own record.
  EXPECT_EQ(0xff, parent->savedMaterialFlags);
  EXPECT_EQ(parent->key ^ sideKey ^ epKeys[4], child.key);
  EXPECT_EQ(parent->pawnKey, child.pawnKey);
  EXPECT_EQ(child.key, repetitionKeys[repetitionHeight]);
  EXPECT_EQ(before.height + 1, repetitionHeight);
  const ScratchState s = StateFromScratch();
  EXPECT_EQ(s.key, child.key);

  // A move right after the null move, taken back, then the null move's
  // take-back.
  const Move m = MakeMoveValue(SQ_E1, SQ_E2);
  // Makes and undoes a move one slot above the null move, to show that the null move's own record
  // comes through intact before it is taken back.
  const Snapshot mid = Take();
  MakeMoveWhite(m);
  UndoMoveWhite(m);
  ExpectRestored(mid, "move after null");
  UndoNullMove();
  // The take-back restores everything in the parent except savedMaterialFlags, which keeps the
  // 0xff written by the null move, so the expected record is the earlier one with that field
  // changed.
  PlyState expected = before.record;
  expected.savedMaterialFlags = 0xff;
  EXPECT_EQ(0, std::memcmp(&expected, currentPly, sizeof(PlyState)));
  EXPECT_EQ(0, std::memcmp(before.board, board, sizeof board));
  EXPECT_EQ(0, std::memcmp(before.sets, pieceSets, sizeof pieceSets));
  EXPECT_EQ(before.side, sideToMove);
  EXPECT_EQ(before.height, repetitionHeight);
}

}  // namespace
