// Stored-move test, checked over every move code against the generators'
// lists, on hand-made cases for each condition, and on colour mirrors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/position.h"
#include "board/stored_move.h"
#include "fen_text.h"
#include "move_lists.h"

namespace {

// Checks the test that decides whether a stored move code fits the current position. One route
// tries every possible code in a set of positions and compares the answer with the moves the
// generators list there. The other runs hand-made positions with a known answer, first for White
// and then mirrored for Black, and a last case takes the en passant square away from an otherwise
// unchanged position. All of it reads the engine's global position, so a position must be loaded
// before a move is judged.
Bitboard EnemyAttacks() { return WhiteToMove() ? currentPly->blackAttacks : currentPly->whiteAttacks; }

// A generated move the stored-move test refuses on purpose: a king capture
// of a defended piece (the capture list does not filter them).
bool KnownRefusal(Move m) {
  // The & 7 drops the colour bit, so kings of both sides match. Requiring a piece on the target
  // keeps the exception narrow: a quiet king step onto an attacked square is not excused, so a
  // generator that lists one shows up as a mismatch.
  int from = MoveFrom(m), to = MoveTo(m);
  return (board[from] & 7) == KING && board[to] != 0 && (EnemyAttacks() & SquareBit(to)) != 0;
}

}  // namespace

// The stored-move test over every 15-bit move code agrees with "the
// generators list it here", less the king captures of defended pieces.
void CheckStoredMoveTestExhaustively(const std::string& where) {
  std::vector<bool> generated(32768, false);
  // MOVE_MASK leaves only the move code of an entry, which must stay below 32768 because the
  // vector's operator[] does no bounds check. A move listed twice just sets the same flag again.
  for (MoveEntry e : Captures(EnemyPieces())) generated[e & MOVE_MASK] = true;
  for (MoveEntry e : Quiets()) generated[e & MOVE_MASK] = true;
  int mismatches = 0;
  for (uint32_t m = 0; m < 32768; ++m) {
    bool expected = generated[m] && !KnownRefusal(Move(m));
    // The && makes the counter rise only on a disagreement, so mismatches counts them all while at
    // most ten are printed. The loop also covers codes no generator would build, such as equal
    // from and to squares.
    if (PseudoLegal(Move(m)) != expected && ++mismatches <= 10)
      ADD_FAILURE() << where << ": move " << std::hex << m << " from " << std::dec << MoveFrom(m) << " to "
                    << MoveTo(m) << " kind " << MoveKind(m) << " generated " << generated[m];
  }
  EXPECT_EQ(mismatches, 0) << where;
}

// The check loads no position itself, so the helper must have set one up when it runs the
// callback. The FEN passed on is only a label for failures.
TEST(StoredMoveTest, AgreesWithGeneratorsOnEveryMoveCode) {
  ForEachMoveListPositionNotInCheck([](const std::string& fen, const CountedFen&) {
    CheckStoredMoveTestExhaustively(fen);
  });
}

// ---- IsPseudoLegal cases ------------------------------------------------------------

namespace {

// One position with White to move and one move. The kind is separate because two squares alone
// can't tell a promotion, en passant or castling from an ordinary move, which has kind 0.
struct StoredCase {
  const char* fen;
  const char* move;
  int kind;
  bool expected;
  const char* why;
};

// Many cases differ from a neighbour in one detail, so a wrong answer points at one condition.
// Long castling, for example, is allowed with b1 attacked but refused with b1 occupied, or with c1
// or d1 attacked. The a5h5 case guards against bare square arithmetic: a5 is 32 and h5 is 39, a
// difference of 7, the same as a real capture from b5 (33) to a6 (40).
const StoredCase kStoredCases[] = {
    {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", "d2d4", 0, false, "empty from-square"},
    {"4k3/8/8/8/8/8/3pP3/4K3 w - - 0 1", "d2d1", 0, false, "enemy piece on from"},
    {"4k3/8/8/8/8/8/3PP3/4K3 w - - 0 1", "e1d2", 0, false, "onto own piece"},
    {"8/8/8/8/8/8/3k4/R3K3 w - - 0 1", "e1d2", 0, false, "onto the enemy king"},
    {"8/8/8/8/8/8/R2k4/4K3 w - - 0 1", "a2d2", 0, false, "rook onto the enemy king"},
    {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8", 0, false, "last rank without promotion"},
    {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8", MOVE_PROMOTE_KNIGHT, true, "knight promotion"},
    {"n3k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8", MOVE_PROMOTE_QUEEN, false, "promotion push blocked"},
    {"4k3/8/8/8/8/8/P7/4K3 w - - 0 1", "a2a3", MOVE_PROMOTE_QUEEN, false, "promotion kind off the last rank"},
    {"4k3/8/8/3Pp3/8/8/8/4K3 w - e6 0 1", "d5e6", MOVE_EN_PASSANT, true, "en passant onto epSquare"},
    {"4k3/8/8/3Pp3/8/8/8/4K3 w - - 0 1", "d5e6", MOVE_EN_PASSANT, false, "no epSquare"},
    {"4k3/8/8/3Pp3/8/8/8/4K3 w - e6 0 1", "d5e6", 0, false, "ordinary kind onto the empty e.p. square"},
    {"4k3/8/4n3/3P4/8/8/8/4K3 w - - 0 1", "d5e6", MOVE_EN_PASSANT, false, "e.p. kind onto a piece"},
    {"4k3/8/4n3/3P4/8/8/8/4K3 w - - 0 1", "d5e6", 0, true, "pawn capture"},
    {"4k3/8/8/P6n/8/8/8/4K3 w - - 0 1", "a5h5", 0, false, "pawn 'capture' across the board edge"},
    {"4k3/8/8/8/8/4n3/4P3/4K3 w - - 0 1", "e2e4", 0, false, "double push, e3 held by black"},
    {"4k3/8/8/8/4N3/8/4P3/4K3 w - - 0 1", "e2e4", 0, false, "double push, e4 held by white"},
    {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", "e2e4", 0, true, "double push"},
    {"4k3/8/8/8/8/4P3/8/4K3 w - - 0 1", "e3e5", 0, false, "double push from the third rank"},
    {"4k3/8/8/8/8/8/8/4K1NR w K - 0 1", "g1f3", MOVE_PROMOTE_QUEEN, false, "kind on a knight move"},
    {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", "h1h5", MOVE_EN_PASSANT, false, "kind on a rook move"},
    {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", MOVE_CASTLING, true, "short castling"},
    {"4k3/8/8/8/8/8/8/4K2R w - - 0 1", "e1g1", MOVE_CASTLING, false, "short right gone"},
    {"4k3/8/8/8/8/8/8/4KB1R w K - 0 1", "e1g1", MOVE_CASTLING, false, "f1 occupied"},
    {"4k3/8/8/8/8/8/8/4K1NR w K - 0 1", "e1g1", MOVE_CASTLING, false, "g1 occupied"},
    {"4k3/8/8/8/8/8/6p1/4K2R w K - 0 1", "e1g1", MOVE_CASTLING, false, "f1 attacked"},
    {"4k3/8/8/8/8/8/5p2/4K2R w K - 0 1", "e1g1", MOVE_CASTLING, false, "g1 attacked (e1 too)"},
    {"4k3/8/8/8/8/8/7n/4K2R w K - 0 1", "e1g1", MOVE_CASTLING, false, "f1 attacked by a knight"},
    {"4k2r/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", MOVE_CASTLING, true, "only h1 attacked"},
    {"4k3/8/8/8/8/8/8/r3K2R w K - 0 1", "e1g1", MOVE_CASTLING, false, "king in check"},
    {"4k3/8/8/8/8/8/8/4K3 w K - 0 1", "e1g1", MOVE_CASTLING, false, "no rook on h1"},
    {"4k3/8/8/8/8/8/8/4K2N w K - 0 1", "e1g1", MOVE_CASTLING, false, "knight on h1"},
    {"4k3/8/8/8/8/8/8/3K3R w K - 0 1", "e1g1", MOVE_CASTLING, false, "king not on e1"},
    {"4k3/8/8/8/8/8/8/R3K3 w Q - 0 1", "e1c1", MOVE_CASTLING, true, "long castling"},
    {"4k3/8/8/8/8/8/8/Rn2K3 w Q - 0 1", "e1c1", MOVE_CASTLING, false, "b1 occupied"},
    {"4k3/8/8/8/8/8/8/R3K3 w Q - 0 1", "e1d1", MOVE_CASTLING, false, "castling kind to another square"},
    {"1r2k3/8/8/8/8/8/8/R3K3 w Q - 0 1", "e1c1", MOVE_CASTLING, true, "b1 attacked but empty"},
    {"2r1k3/8/8/8/8/8/8/R3K3 w Q - 0 1", "e1c1", MOVE_CASTLING, false, "c1 attacked"},
    {"3rk3/8/8/8/8/8/8/R3K3 w Q - 0 1", "e1c1", MOVE_CASTLING, false, "d1 attacked"},
    {"4k3/8/8/8/8/8/3p4/4K3 w - - 0 1", "e1d2", 0, true, "king takes undefended pawn"},
    {"4k3/8/8/8/8/2p5/3p4/4K3 w - - 0 1", "e1d2", 0, false, "king takes defended pawn"},
    {"3rk3/8/8/8/8/8/8/4K3 w - - 0 1", "e1d2", 0, false, "king onto an attacked square"},
    {"3rk3/8/8/8/8/8/8/4K3 w - - 0 1", "e1f2", 0, true, "king step"},
    {"3rk3/8/8/8/8/8/8/4K3 w - - 0 1", "e1g3", 0, false, "king two squares"},
    {"4k3/8/p7/8/P7/8/8/R3K3 w - - 0 1", "a1a6", 0, false, "rook through an occupied square"},
    {"4k3/8/p7/8/8/8/8/R3K3 w - - 0 1", "a1a6", 0, true, "rook onto the first enemy piece"},
    {"4k3/8/p7/8/8/8/8/R3K3 w - - 0 1", "a1a7", 0, false, "rook past the first piece"},
    {"4k3/8/8/8/8/8/8/B3K3 w - - 0 1", "a1h8", 0, true, "bishop along the long diagonal"},
    {"4k3/8/8/8/8/8/8/B3K3 w - - 0 1", "a1a8", 0, false, "bishop along a file"},
    {"4k3/8/8/8/8/8/8/Q3K3 w - - 0 1", "a1a8", 0, true, "queen along a file"},
    {"4k3/8/8/8/8/8/8/Q3K3 w - - 0 1", "a1b3", 0, false, "queen a knight's jump"},
    {"4k3/8/8/8/8/8/8/N3K3 w - - 0 1", "a1b3", 0, true, "knight jump"},
    {"4k3/8/8/8/8/8/8/N3K3 w - - 0 1", "a1a1", 0, false, "null move code"},
};

}  // namespace

// Each case and its colour mirror (the Black twin must give the same answer).
TEST(StoredMoveTest, Cases) {
  for (const StoredCase& c : kStoredCases) {
    SetFen(c.fen);
    Move m = MoveOfText(c.move, c.kind);
    EXPECT_EQ(IsPseudoLegalWhite(m), c.expected) << c.why << " (" << c.fen << ")";
    SetFen(MirrorFen(c.fen));
    // XOR with 56 flips a square's rank and keeps its file: e2 is 12, and 12 ^ 56 = 52 is e7. The
    // constant does this to both six-bit squares at once and leaves the kind bits above them
    // alone.
    Move mirrored = Move(m ^ ((56 << 6) | 56));
    EXPECT_EQ(IsPseudoLegalBlack(mirrored), c.expected) << c.why << " mirrored (" << MirrorFen(c.fen) << ")";
  }
}

TEST(StoredMoveTest, EnPassantNeedsTheCurrentSquare) {
  SetFen("4k3/8/8/3Pp3/8/8/8/4K3 w - e6 0 1");
  Move m = MoveOfText("d5e6", MOVE_EN_PASSANT);
  EXPECT_TRUE(IsPseudoLegalWhite(m));
  // Only the en passant square is cleared and the pawns stay on d5 and e5, so nothing else can
  // change the answer. A stored move may outlive the one turn on which it was possible.
  currentPly->epSquare = 0;
  EXPECT_FALSE(IsPseudoLegalWhite(m));
}
