/*
 * Computes the board geometry once, so that move tests, exchanges and evaluation can replace
 * square arithmetic with array reads. InitBitboardTables is the one entry point. It runs a group
 * of fill functions that work from file and rank arithmetic and from the constant layouts, then
 * draws the hashing keys. The arrays defined here hold zeros until it has run, so it must come
 * before their first reader. Some fills read arrays that earlier fills wrote, which fixes part of
 * their order.
 */
#include "board/tables.h"

#include "board/zobrist.h"

Bitboard SquareClear[64];
uint64_t FileLayoutBit[64], FileLayoutClear[64];
uint64_t AntiDiagonalLayoutBit[64], AntiDiagonalLayoutClear[64];
uint64_t DiagonalLayoutBit[64], DiagonalLayoutClear[64];

alignas(64) Bitboard RankAttacks[64][64];
alignas(64) Bitboard FileAttacks[64][64];
alignas(64) Bitboard AntiDiagonalAttacks[64][64];
alignas(64) Bitboard DiagonalAttacks[64][64];
int32_t RankShift[64];
int32_t FileShift[64];
int32_t AntiDiagonalShift[64];
int32_t DiagonalShift[64];

Bitboard KnightAttacks[64];
Bitboard KingAttacks[64];
Bitboard WhitePawnAttackers[64];
Bitboard BlackPawnAttackers[64];
Bitboard BishopRays[64];
Bitboard RookRays[64];
Bitboard NotBishopRays[64];
Bitboard NotRookRays[64];
Bitboard KingDiagonal[64];

alignas(64) Bitboard EvasionTargets[64][64];
alignas(64) Bitboard KingEscapes[64][64];
// Symmetric in its two squares, so SeeOk may pass them in either order. The two tables above are
// not: their first index is the king.
uint8_t LineKind[64][64];

Bitboard WhiteFrontSpan[64];
Bitboard BlackFrontSpan[64];
Bitboard WhitePassedMask[64];
Bitboard BlackPassedMask[64];
Bitboard FileWithoutSquare[64];
Bitboard AdjacentFilesUpward[64];
Bitboard AdjacentFilesDownward[64];
Bitboard AdjacentFilesNear[64];
Bitboard TwoFilesWest[64];
Bitboard AdjacentFiles[8];
Bitboard FilesEast[8];
Bitboard FilesWest[8];
Bitboard RanksBelow[8];
Bitboard RanksAbove[8];
Bitboard RanksFrom[8];
Bitboard RanksUpTo[8];

Bitboard WhitePawnRaceWhiteToMove[64];
Bitboard WhitePawnRaceBlackToMove[64];
Bitboard BlackPawnRaceBlackToMove[64];
Bitboard BlackPawnRaceWhiteToMove[64];
Bitboard WhiteEscortSquares[64];
Bitboard BlackEscortSquares[64];

namespace {

constexpr Bitboard RANK_1 = 0xffULL;

bool OnBoard(int file, int rank) { return file >= 0 && file < 8 && rank >= 0 && rank < 8; }

// The square (file, rank) as a set, empty when off the board.
Bitboard BitAt(int file, int rank) { return OnBoard(file, rank) ? SquareBit(MakeSquare(file, rank)) : 0; }

// The squares reached from s stepping (df, dr) until the edge.
Bitboard Ray(int s, int df, int dr) {
  // Starts one step out, so s itself is never in the set. A step of (0, 0) would never leave the
  // board and would loop for ever.
  Bitboard set = 0;
  for (int f = FileOf(s) + df, r = RankOf(s) + dr; OnBoard(f, r); f += df, r += dr)
    set |= SquareBit(MakeSquare(f, r));
  return set;
}

// One slider table from a layout: the squares are grouped into lines by
// lineOf, ordered inside a line by their layout bit number.
void FillSliderTable(const uint8_t* layoutIndex, int (*lineOf)(int), Bitboard table[64][64],
                     int32_t shift[64]) {
  // The shift skips the line's first square, so pattern bit j stands for line[j + 1]. For e4 in
  // the file layout the line runs from e8 (bit 32) to e1 (bit 39) and the shift is 33. Pattern 2
  // then means a piece on e6, and the reach is e5, e6, e3, e2 and e1. The blocker's own square is
  // included whatever its colour, so callers must mask out their own pieces.
  for (int s = 0; s < 64; ++s) {
    int line[8], length = 0;
    // The squares of s's line, in layout order.
    for (int bit = 0; bit < 64; ++bit)
      for (int q = 0; q < 64; ++q)
        if (layoutIndex[q] == bit && lineOf(q) == lineOf(s)) line[length++] = q;
    int start = layoutIndex[line[0]];
    // The line starting at bit 63 has no pattern; never shift by 64.
    shift[s] = start == 63 ? 0 : start + 1;
    int pos = 0;
    while (line[pos] != s) ++pos;
    // All 64 patterns are filled because readers always mask with 63, even on short lines, where
    // the upper bits belong to neighbouring lines. Those bits are ignored here: g1-h2 has no inner
    // squares, so all 64 entries for g1 are just h2. The bit of s itself is ignored too, since
    // both walks start beside it.
    for (int p = 0; p < 64; ++p) {
      bool blocked[8] = {};
      for (int j = 0; j + 1 <= length - 2; ++j) blocked[j + 1] = (p >> j) & 1;
      Bitboard reach = 0;
      for (int i = pos - 1; i >= 0; --i) {
        reach |= SquareBit(line[i]);
        if (blocked[i]) break;
      }
      for (int i = pos + 1; i < length; ++i) {
        reach |= SquareBit(line[i]);
        if (blocked[i]) break;
      }
      table[s][p] = reach;
    }
  }
}

// Line numbers are only compared for equality, so the negative values of DiagonalLine do no harm.
int RankLine(int s) { return RankOf(s); }
int FileLine(int s) { return FileOf(s); }
int AntiDiagonalLine(int s) { return FileOf(s) + RankOf(s); }
int DiagonalLine(int s) { return FileOf(s) - RankOf(s); }

// In the normal numbering the squares of a rank already lie side by side, so ranks need no rotated
// layout and can share the same builder.
constexpr uint8_t IdentityIndex[64] = {
     0,  1,  2,  3,  4,  5,  6,  7,  8,  9, 10, 11, 12, 13, 14, 15,
    16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31,
    32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47,
    48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63,
};

// The unit step (df, dr) from a toward b when they share a line, else false.
bool LineStep(int a, int b, int& df, int& dr) {
  if (a == b) return false;
  int fa = FileOf(a), ra = RankOf(a), fb = FileOf(b), rb = RankOf(b);
  int fd = fb - fa, rd = rb - ra;
  // With both differences non-zero, only equal sizes make a diagonal. From e1 to h4 they are 3 and
  // 3, giving the step (1, 1); from e1 to f3 they are 1 and 2, so there is no line and df and dr
  // stay untouched.
  if (fd != 0 && rd != 0 && fd != rd && fd != -rd) return false;
  df = (fd > 0) - (fd < 0);
  dr = (rd > 0) - (rd < 0);
  return true;
}

void FillSingleSquareTables() {
  for (int s = 0; s < 64; ++s) {
    SquareClear[s] = ~SquareBit(s);
    FileLayoutBit[s] = uint64_t(1) << FileLayoutIndex[s];
    FileLayoutClear[s] = ~FileLayoutBit[s];
    AntiDiagonalLayoutBit[s] = uint64_t(1) << AntiDiagonalLayoutIndex[s];
    AntiDiagonalLayoutClear[s] = ~AntiDiagonalLayoutBit[s];
    DiagonalLayoutBit[s] = uint64_t(1) << DiagonalLayoutIndex[s];
    DiagonalLayoutClear[s] = ~DiagonalLayoutBit[s];
  }
}

void FillLeaperAndRayTables() {
  static const int knight[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
  for (int s = 0; s < 64; ++s) {
    int f = FileOf(s), r = RankOf(s);
    Bitboard n = 0, k = 0;
    for (auto& d : knight) n |= BitAt(f + d[0], r + d[1]);
    for (int df = -1; df <= 1; ++df)
      for (int dr = -1; dr <= 1; ++dr)
        if (df || dr) k |= BitAt(f + df, r + dr);
    KnightAttacks[s] = n;
    KingAttacks[s] = k;
    // A white pawn captures upward, so its attackers of s stand one rank below. Read the other
    // way, the same set is what a black pawn on s attacks.
    WhitePawnAttackers[s] = BitAt(f - 1, r - 1) | BitAt(f + 1, r - 1);
    BlackPawnAttackers[s] = BitAt(f - 1, r + 1) | BitAt(f + 1, r + 1);
    BishopRays[s] = Ray(s, 1, 1) | Ray(s, 1, -1) | Ray(s, -1, 1) | Ray(s, -1, -1);
    RookRays[s] = Ray(s, 1, 0) | Ray(s, -1, 0) | Ray(s, 0, 1) | Ray(s, 0, -1);
    NotBishopRays[s] = ~BishopRays[s];
    NotRookRays[s] = ~RookRays[s];
    // Files a to d look east and files e to h look west: for g1 the set is f2, e3, d4, c5, b6 and
    // a7.
    KingDiagonal[s] = f <= 3 ? Ray(s, 1, 1) | Ray(s, 1, -1) : Ray(s, -1, 1) | Ray(s, -1, -1);
  }
}

void FillTwoSquareTables() {
  for (int a = 0; a < 64; ++a) {
    for (int b = 0; b < 64; ++b) {
      int df = 0, dr = 0;
      bool shared = LineStep(a, b, df, dr);

      // Checker plus the squares strictly between it and the king.
      Bitboard targets = SquareBit(b);
      // The step leads exactly to b, so the walk always ends. King e1 and checker e4 give e2, e3
      // and e4; without a shared line, as with a knight, only the checker's square remains.
      if (shared)
        for (int q = MakeSquare(FileOf(a) + df, RankOf(a) + dr); q != b; q += dr * 8 + df)
          targets |= SquareBit(q);
      EvasionTargets[a][b] = targets;

      // The king cannot stay on the checking line: drop its neighbours toward
      // the checker and behind itself, then allow taking an adjacent checker.
      Bitboard escapes = 0;
      if (a != b) {
        escapes = KingAttacks[a];
        if (shared) {
          escapes &= ~BitAt(FileOf(a) + df, RankOf(a) + dr);
          escapes &= ~BitAt(FileOf(a) - df, RankOf(a) - dr);
          escapes |= KingAttacks[a] & SquareBit(b);
        }
      }
      KingEscapes[a][b] = escapes;

      // Two different squares share at most one line, so the order of the tests does not matter.
      // SeeOk uses the values 0 to 3 as array indexes, so they must keep matching its slider sets,
      // and LINE_NONE must be ruled out before such use.
      uint8_t kind = LINE_NONE;
      if (a != b) {
        if (RankOf(a) == RankOf(b)) kind = LINE_RANK;
        else if (FileOf(a) == FileOf(b)) kind = LINE_FILE;
        else if (FileOf(a) + RankOf(a) == FileOf(b) + RankOf(b)) kind = LINE_ANTI_DIAGONAL;
        else if (FileOf(a) - RankOf(a) == FileOf(b) - RankOf(b)) kind = LINE_DIAGONAL;
      }
      LineKind[a][b] = kind;
    }
  }
}

void FillPawnStructureMasks() {
  for (int i = 0; i < 8; ++i) {
    Bitboard below = 0, above = 0, east = 0, west = 0;
    for (int j = 0; j < 8; ++j) {
      // The comma puts both updates under the one condition; j counts ranks in the first and files
      // in the second.
      if (j < i) below |= RANK_1 << (8 * j), west |= FileMask[j];
      if (j > i) above |= RANK_1 << (8 * j), east |= FileMask[j];
    }
    RanksBelow[i] = below;
    RanksAbove[i] = above;
    // Complements, so unlike RanksAbove and RanksBelow these two include rank i itself.
    RanksFrom[i] = ~below;
    RanksUpTo[i] = ~above;
    FilesEast[i] = east;
    FilesWest[i] = west;
    AdjacentFiles[i] = (i > 0 ? FileMask[i - 1] : 0) | (i < 7 ? FileMask[i + 1] : 0);
  }
  // Needs the rank and file masks completed by the loop above. For e4, WhitePassedMask covers
  // files d to f on ranks 5 to 8, while AdjacentFilesUpward covers files d and f from rank 4, the
  // pawn's own rank, upward.
  for (int s = 0; s < 64; ++s) {
    int f = FileOf(s), r = RankOf(s);
    Bitboard file = FileMask[f], beside = AdjacentFiles[f], three = file | beside;
    WhiteFrontSpan[s] = file & RanksAbove[r];
    BlackFrontSpan[s] = file & RanksBelow[r];
    WhitePassedMask[s] = three & RanksAbove[r];
    BlackPassedMask[s] = three & RanksBelow[r];
    FileWithoutSquare[s] = file & ~SquareBit(s);
    AdjacentFilesUpward[s] = beside & RanksFrom[r];
    AdjacentFilesDownward[s] = beside & RanksUpTo[r];
    Bitboard near = 0;
    // Clipped to the board, because a negative shift or one of 64 or more is undefined.
    for (int q = r - 2; q <= r + 2; ++q)
      if (q >= 0 && q < 8) near |= RANK_1 << (8 * q);
    AdjacentFilesNear[s] = beside & near;
    // Without the file test the subtraction would wrap to the rank below: a2 is 8, and 8 - 2 is
    // g1.
    TwoFilesWest[s] = f >= 2 ? SquareBit(s - 2) : 0;
  }
}

// Squares whose king distance to target exceeds limit.
Bitboard FartherThan(int target, int limit) {
  Bitboard set = 0;
  for (int q = 0; q < 64; ++q)
    if (Distance(q, target) > limit) set |= SquareBit(q);
  return set;
}

void FillRaceAndEscortTables() {
  for (int s = 0; s < 64; ++s) {
    int f = FileOf(s), r = RankOf(s);
    // Moves to promote; a pawn on its start rank gains a move by the double step.
    int whiteMoves = r == 1 ? 5 : 7 - r;
    int blackMoves = r == 6 ? 5 : r;
    int whitePromotion = MakeSquare(f, 7), blackPromotion = MakeSquare(f, 0);
    // The squares from which the enemy king arrives too late to stop the pawn by walking. A white
    // pawn on e5 needs 3 moves, so with White to move a king more than 3 steps from e8 is too
    // late. If Black moves first, the king gains a step and the limit becomes 4.
    WhitePawnRaceWhiteToMove[s] = FartherThan(whitePromotion, whiteMoves);
    WhitePawnRaceBlackToMove[s] = FartherThan(whitePromotion, whiteMoves + 1);
    BlackPawnRaceBlackToMove[s] = FartherThan(blackPromotion, blackMoves);
    BlackPawnRaceWhiteToMove[s] = FartherThan(blackPromotion, blackMoves + 1);

    // A rook's-file pawn is escorted from the neighbouring file only.
    Bitboard files = AdjacentFiles[f] | (f == 0 || f == 7 ? 0 : FileMask[f]);
    Bitboard white = 0, black = 0;
    // The sets grow as the pawn advances. A white pawn on e4 has none, on e5 it gets d7, e7 and
    // f7, and on e6 also d8, e8 and f8; on a6 the set is b7 and b8. Black mirrors this towards the
    // first rank.
    if (r >= 4) white |= files & (RANK_1 << 48);
    if (r >= 5) white |= files & (RANK_1 << 56);
    if (r <= 3) black |= files & (RANK_1 << 8);
    if (r <= 2) black |= files & RANK_1;
    WhiteEscortSquares[s] = white;
    BlackEscortSquares[s] = black;
  }
}

}  // namespace

// FillTwoSquareTables reads KingAttacks, so it must follow FillLeaperAndRayTables or every
// KingEscapes entry would be empty. FillRaceAndEscortTables likewise needs AdjacentFiles from
// FillPawnStructureMasks. The slider fills depend only on constant layouts.
void InitBitboardTables() {
  FillSingleSquareTables();
  FillSliderTable(IdentityIndex, RankLine, RankAttacks, RankShift);
  FillSliderTable(FileLayoutIndex, FileLine, FileAttacks, FileShift);
  FillSliderTable(AntiDiagonalLayoutIndex, AntiDiagonalLine, AntiDiagonalAttacks, AntiDiagonalShift);
  FillSliderTable(DiagonalLayoutIndex, DiagonalLine, DiagonalAttacks, DiagonalShift);
  FillLeaperAndRayTables();
  FillTwoSquareTables();
  FillPawnStructureMasks();
  FillRaceAndEscortTables();
  InitZobristKeys();
}
