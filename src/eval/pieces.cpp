/*
 * Scores the knights, bishops, rooks and queens of both colours and charges for blocked pawns, as
 * white minus black. The entry point at the end computes both pawn attack sets and resets the
 * output record and the current ply's sets; it then builds a SideView for each colour and runs the
 * same templated walk over it, adding White's sum and subtracting Black's. Besides its score, the
 * walk ORs into the ply's attacks, checkers and x-ray blockers and adds to the tallies and threat
 * counts, so all of these must hold their starting values before it runs.
 */
#include "eval/pieces.h"

#include "board/position.h"
#include "board/tables.h"
#include "core/color.h"
#include "eval/attacks.h"
#include "eval/score_shorthand.h"

namespace {

// Bonus for the single piece between a slider and the enemy king, by the
// blocker's code, for a white slider. Rows: bishop, rook, queen along a
// diagonal, queen along a rank or file.
constexpr PackedScore WHITE_XRAY_ROWS[4][16] = {
    // empty, P, N, K, Bl, Bd, R, Q, -, p, n, k, bl, bd, r, q
    {0, S(3, 5), S(3, 5), S(3, 5), 0, 0, S(3, 5), 0, 0, S(2, 5), S(2, 5), 0, 0, 0, S(15, 25), S(10, 20)},
    {0, 0, S(3, 5), S(3, 5), S(3, 5), S(3, 5), 0, 0, 0, S(2, 5), S(2, 5), 0, S(2, 5), S(2, 5), 0, S(10, 20)},
    {0, S(1, 2), S(2, 4), S(2, 4), 0, 0, S(2, 4), 0, 0, 0, S(2, 5), 0, 0, 0, S(2, 5), 0},
    {0, 0, S(2, 4), S(2, 4), S(2, 4), S(2, 4), 0, 0, 0, 0, S(2, 5), 0, S(2, 5), S(2, 5), 0, 0},
};

struct XrayTable {
  PackedScore rows[8][16];
};
// Rows in the order white bishop, black bishop, white rook, black rook,
// white queen diagonal, black queen diagonal, white queen orthogonal, black
// queen orthogonal; a black row is its white row with the blockers' colours
// swapped (its value is subtracted, as every black term is).
constexpr XrayTable MakeXrayTable() {
  XrayTable t{};
  for (int kind = 0; kind < 4; ++kind)
    for (int code = 0; code < 16; ++code) {
      t.rows[2 * kind][code] = WHITE_XRAY_ROWS[kind][code];
      // Flipping bit 3 swaps the blocker's colour: for a black bishop, a black pawn (code 9) reads
      // entry 1, S(3, 5), and a white pawn (code 1) reads entry 9, S(2, 5).
      t.rows[2 * kind + 1][code] = code == 0 ? 0 : WHITE_XRAY_ROWS[kind][code ^ 8];
    }
  return t;
}
constexpr XrayTable XRAY = MakeXrayTable();
// Even row numbers of XRAY, to which xrayRow adds 1 for a black slider; they must stay in step
// with the row order of WHITE_XRAY_ROWS.
enum { XRAY_BISHOP = 0, XRAY_ROOK = 2, XRAY_QUEEN_DIAGONAL = 4, XRAY_QUEEN_ORTHOGONAL = 6 };

constexpr Bitboard RankMask[8] = {
    0xffULL,       0xffULL << 8,  0xffULL << 16, 0xffULL << 24,
    0xffULL << 32, 0xffULL << 40, 0xffULL << 48, 0xffULL << 56,
};

// Squares where enemy pawns trap a bishop on the square; 0 (a1, never a
// listed square) elsewhere, meaning "no trap".
constexpr uint8_t TrappedBishopFirst[64] = {
    0,     SQ_C2, 0, 0, 0, 0, SQ_F2, 0,
    SQ_B3, 0,     0, 0, 0, 0, 0,     SQ_G3,
    SQ_B4, 0,     0, 0, 0, 0, 0,     SQ_G4,
    0,     0,     0, 0, 0, 0, 0,     0,
    0,     0,     0, 0, 0, 0, 0,     0,
    SQ_B5, 0,     0, 0, 0, 0, 0,     SQ_G5,
    SQ_B6, 0,     0, 0, 0, 0, 0,     SQ_G6,
    0,     SQ_C7, 0, 0, 0, 0, SQ_F7, 0,
};
// Looked up only once a pawn was found on the first square. Both tables go by real square for
// either colour: a bishop on a7 is tested against b6, then c7.
constexpr uint8_t TrappedBishopSecond[64] = {
    0,     SQ_D1, 0, 0, 0, 0, SQ_E1, 0,
    SQ_C2, 0,     0, 0, 0, 0, 0,     SQ_F2,
    SQ_C3, 0,     0, 0, 0, 0, 0,     SQ_F3,
    0,     0,     0, 0, 0, 0, 0,     0,
    0,     0,     0, 0, 0, 0, 0,     0,
    SQ_C6, 0,     0, 0, 0, 0, 0,     SQ_F6,
    SQ_C7, 0,     0, 0, 0, 0, 0,     SQ_F7,
    0,     SQ_D8, 0, 0, 0, 0, SQ_E8, 0,
};

constexpr Bitboard WHITE_OUTPOSTS = 0x00007e7e7e000000ULL;  // files b-g, ranks 4-6
constexpr Bitboard BLACK_OUTPOSTS = 0x0000007e7e7e0000ULL;  // files b-g, ranks 3-5

// The board-side facts one colour's pieces are scored against.
struct SideView {
  Bitboard ownPieces, ownPawns, ownRooks, ownQueens;
  Bitboard enemyPieces, enemyPawns, enemyMinors, enemyKnights, enemyBishops, enemyQueens,
      enemyRooksQueens;
  Bitboard ownPawnAttacks, enemyPawnAttacks;
  // Squares next to each king, without the king's own square.
  Bitboard ownZone, enemyZone;
  int ownKing, enemyKing;
  Bitboard queenArea, rookArea, minorArea;
  // Undefended means only that no enemy pawn covers the piece; cover by other enemy pieces is not
  // looked at.
  Bitboard undefendedEnemy, defendedEnemyMinors;
  const PawnHashEntry* pawns;
};

template <Color Us> struct Side {
  using T = ColorTraits<Us>;
  static constexpr bool W = Us == White;
  // Rank index as seen from Us, and the ranks ahead of / behind a board rank.
  static int Rel(int sq) { return T::RelativeRank(sq); }
  // Ahead and Behind take the real rank from RankOf, not the relative one from Rel: the turn for
  // Black happens here and must not be made twice.
  static Bitboard Ahead(int boardRank) { return W ? RanksAbove[boardRank] : RanksBelow[boardRank]; }
  static Bitboard Behind(int boardRank) { return W ? RanksBelow[boardRank] : RanksAbove[boardRank]; }
  // Both ends are relative and included: RelRanks(6, 7) gives board ranks 7 and 8 for White, 2 and
  // 1 for Black.
  static Bitboard RelRanks(int from, int to) {
    Bitboard b = 0;
    for (int r = from; r <= to; ++r) b |= RankMask[W ? r : 7 - r];
    return b;
  }
  // Along one file a higher rank is a higher square number, so the lowest bit is the first piece
  // ahead for White and the highest for Black. Callers pass a set that is not empty.
  static int Nearest(Bitboard b) { return W ? LowestBit(b) : HighestBit(b); }
  static const Bitboard* FrontSpan() { return W ? WhiteFrontSpan : BlackFrontSpan; }
  static Bitboard& Attacks(PlyState* p) { return W ? p->whiteAttacks : p->blackAttacks; }
  static Bitboard& EnemyKingCheckers(PlyState* p) { return W ? p->blackKingCheckers : p->whiteKingCheckers; }
  static Bitboard& Blockers(PlyState* p) { return W ? p->whiteXrayBlockers : p->blackXrayBlockers; }
  static uint8_t* Sliders() { return W ? WhiteXraySlider : BlackXraySlider; }
  static constexpr int xrayRow = W ? 0 : 1;

  // One walk over the pieces of Us; returns their terms for Us (positive
  // is good for Us) and raises the tallies and threat counts.
  static uint32_t Score(const SideView& v, PlyState* ply, uint32_t& tally, uint8_t& threatsOnEnemy,
                        uint8_t& threatsOnUs) {
    // Unsigned because subtracting terms then wraps by definition, where signed overflow would be
    // undefined.
    uint32_t acc = 0;
    const int off = T::pieceOffset;
    const Bitboard enemyKingBit = SquareBit(v.enemyKing);
    const Bitboard enemyHeavyRanks = RelRanks(6, 7);  // seventh and eighth
    const Bitboard enemyBack = RelRanks(7, 7);
    const Bitboard ownSeventh = RelRanks(6, 6);
    // The bonuses on the seventh rank need a target: for White, a black pawn or the black king on
    // rank 7 or 8.
    const bool enemyOnTop2 = ((v.enemyPawns | enemyKingBit) & enemyHeavyRanks) != 0;
    const bool enemyKingOnBack = (enemyKingBit & enemyBack) != 0;
    const Bitboard outposts = W ? WHITE_OUTPOSTS : BLACK_OUTPOSTS;

    auto common = [&](int sq, Bitboard a) {
      Attacks(ply) |= a;
      if (a & enemyKingBit) EnemyKingCheckers(ply) |= SquareBit(sq);
    };
    // X-ray step along one kind of line; the full evaluation takes it also
    // for a slider that gives check.
    auto xray = [&](int sq, Bitboard lineAttacks, Bitboard kingLineAttacks, int row) {
      // The two reaches meet only between slider and king. With a rook on a1, a king on a8 and one
      // pawn on a5 they share just a5; with a second piece between they share nothing. If the rook
      // gives check, all of a2 to a7 is shared, and the empty square found first scores 0 from the
      // table.
      const Bitboard x = lineAttacks & kingLineAttacks;
      if (!x) return;
      const int first = LowestBit(x);
      acc += uint32_t(XRAY.rows[row + xrayRow][board[first]]);
      Blockers(ply) |= x;
      // This array lies outside the ply record and is not cleared here, so an entry has meaning
      // only for a square set in the blockers of the evaluation that wrote it.
      Sliders()[first] = uint8_t(sq);
    };
    auto attackedByEnemyPawn = [&](int sq, PackedScore penalty) {
      if (SquareBit(sq) & v.enemyPawnAttacks) {
        acc -= uint32_t(penalty);
        ++threatsOnUs;
      }
    };

    // Queens.
    for (Bitboard b = pieceSets[off + WHITE_QUEEN]; b;) {
      const int sq = PopLowestBit(b);
      const Bitboard diag = BishopReach(sq), orth = RookReach(sq), a = diag | orth;
      common(sq, a);
      // Only the half of the reach that lies along the shared line is passed. Whole queen reaches
      // could also cross elsewhere: from a1 and a8, the rank of one meets the diagonal of the
      // other on h1.
      if (BishopRays[sq] & enemyKingBit)
        xray(sq, diag, BishopReach(v.enemyKing), XRAY_QUEEN_DIAGONAL);
      else if (RookRays[sq] & enemyKingBit)
        xray(sq, orth, RookReach(v.enemyKing), XRAY_QUEEN_ORTHOGONAL);
      // One attacker goes into the upper 16 bits and its weight into the lower: a queen and a rook
      // on the zone make 2 << 16 plus 65. A piece counts once, however many zone squares it hits.
      if (a & v.enemyZone) tally += (1u << 16) + 40;
      if (a & v.ownZone) acc += S(5, 2);
      // Multiplying the packed term scales both halves at once: ten squares give S(20, 20).
      acc += uint32_t(PopCount(a & v.queenArea)) * uint32_t(S(2, 2));
      if (a & v.undefendedEnemy) acc += S(4, 4);
      attackedByEnemyPawn(sq, S(8, 12));
      if (Rel(sq) == 6 && enemyOnTop2) {
        acc += S(5, 25);
        // The partner must be the first piece met along the rank, since orth stops at blockers.
        if ((orth & v.ownRooks & ownSeventh) && enemyKingOnBack) acc += S(10, 15);
      }
    }

    // Rooks.
    for (Bitboard b = v.ownRooks; b;) {
      const int sq = PopLowestBit(b);
      const int f = FileOf(sq), r = RankOf(sq), rel = Rel(sq);
      const Bitboard a = RookReach(sq);
      common(sq, a);
      if (RookRays[sq] & enemyKingBit) xray(sq, a, RookReach(v.enemyKing), XRAY_ROOK);
      if (a & v.enemyZone) tally += (1u << 16) + 25;
      if (a & v.ownZone) acc += S(3, 1);
      acc += uint32_t(PopCount(a & v.rookArea)) * uint32_t(S(2, 3));
      if (a & v.undefendedEnemy & v.enemyPawns) acc += S(2, 3);
      if (a & v.undefendedEnemy & v.enemyMinors) acc += S(4, 5);
      if (a & v.enemyQueens) {
        acc += S(5, 5);
        ++threatsOnEnemy;
      }
      attackedByEnemyPawn(sq, S(7, 10));

      const Bitboard F = FrontSpan()[sq];
      // Only own pawns ahead close the file; one behind the rook does not matter. With no pawn of
      // either colour ahead and no pawn-defended minor, the file is worth S(3, 6) + S(20, 10) =
      // S(23, 16).
      if (!(F & v.ownPawns)) {
        acc += S(3, 6);
        if (F & v.enemyPawns) {
          const int p = Nearest(F & v.enemyPawns);
          // An enemy pawn on a neighbouring file further up could still defend the nearest one;
          // the bonus is for a target without such help.
          if (!(v.enemyPawns & AdjacentFiles[FileOf(p)] & Ahead(RankOf(p)))) acc += S(5, 5);
        } else {
          const Bitboard m = F & v.defendedEnemyMinors;
          if (!m) {
            acc += S(20, 10);
          } else {
            const int p = Nearest(m);
            // An own pawn on a neighbouring file behind the minor may still advance to attack it,
            // so the minor blocks the file less firmly and the rook keeps more of its bonus.
            if (!(v.ownPawns & AdjacentFiles[FileOf(p)] & Behind(RankOf(p))))
              acc += S(10, 0);
            else
              acc += S(15, 5);
          }
        }
        // Tested on the span, not the reach, so pieces standing between do not matter.
        if (F & enemyKingBit) acc += S(15, 0);
      }
      if ((outposts & SquareBit(sq)) && !(v.enemyPawns & AdjacentFiles[f] & Ahead(r)) &&
          (SquareBit(sq) & v.ownPawnAttacks)) {
        acc += S(1, 2);
        // Only targets along the rook's own rank count here, not those on its file.
        if (a & RankMask[r] & (v.undefendedEnemy | v.enemyZone)) acc += S(3, 4);
      }
      if (rel == 7 && enemyKingOnBack) acc += S(5, 10);
      if (rel == 6 && enemyOnTop2) {
        acc += S(10, 30);
        // Each partner collects this in its own turn: two connected rooks on the seventh with the
        // king behind earn S(20, 50) apiece from this block.
        if (enemyKingOnBack && (a & (v.ownRooks | v.ownQueens) & ownSeventh)) acc += S(10, 20);
      }
      if (rel == 5 && ((v.enemyPawns | enemyKingBit) & RelRanks(5, 7))) acc += S(5, 15);
    }

    // Bishops of both square colours, in one walk.
    for (Bitboard b = pieceSets[off + WHITE_BISHOP_LIGHT] | pieceSets[off + WHITE_BISHOP_DARK]; b;) {
      const int sq = PopLowestBit(b);
      const int f = FileOf(sq), r = RankOf(sq);
      const Bitboard a = BishopReach(sq);
      common(sq, a);
      if (BishopRays[sq] & enemyKingBit) xray(sq, a, BishopReach(v.enemyKing), XRAY_BISHOP);
      if (a & v.enemyZone) tally += (1u << 16) + 15;
      if (a & v.ownZone) acc += S(2, 1);
      // Only moves forward count, so a bishop with an open diagonal behind it gains nothing from
      // that diagonal.
      acc += uint32_t(PopCount(a & v.minorArea & Ahead(r))) * uint32_t(S(5, 5));
      if (a & v.undefendedEnemy & v.enemyPawns) acc += S(3, 4);
      if (a & v.undefendedEnemy & v.enemyKnights) acc += S(5, 5);
      if (a & v.enemyRooksQueens) {
        acc += S(7, 10);
        ++threatsOnEnemy;
      }
      attackedByEnemyPawn(sq, S(5, 7));

      const bool light = (SquareBit(sq) & LIGHT_SQUARES) != 0;
      const Bitboard colour = light ? LIGHT_SQUARES : DARK_SQUARES;
      const PawnHashEntry* e = v.pawns;
      const int own = W ? (light ? e->whiteLightPawns : e->whiteDarkPawns)
                        : (light ? e->blackLightPawns : e->blackDarkPawns);
      const int enemy = W ? (light ? e->blackLightPawns : e->blackDarkPawns)
                          : (light ? e->whiteLightPawns : e->whiteDarkPawns);
      // Enemy pawns on the bishop's colour weigh half, rounded down: four own and three enemy
      // pawns give 4 + 1 = 5, a penalty of S(5, 5).
      const int n = own + enemy / 2;
      acc -= uint32_t(S(n, n));
      acc += 2u * uint32_t(PopCount(v.enemyPawns & ~v.enemyPawnAttacks & colour & Behind(r)));

      if ((outposts & SquareBit(sq)) && !(v.enemyPawns & AdjacentFiles[f] & Ahead(r)) &&
          (SquareBit(sq) & v.ownPawnAttacks)) {
        acc += S(1, 2);
        if (a & (v.undefendedEnemy | v.enemyZone)) acc += S(3, 4);
      }
      const int first = TrappedBishopFirst[sq];
      // The second pawn is looked for only when the first is there, so the penalty is S(40, 40) or
      // S(80, 80).
      if (first && (v.enemyPawns & SquareBit(first))) {
        acc -= S(40, 40);
        if (v.enemyPawns & SquareBit(TrappedBishopSecond[sq])) acc -= S(40, 40);
      }
    }

    // Knights.
    for (Bitboard b = pieceSets[off + WHITE_KNIGHT]; b;) {
      const int sq = PopLowestBit(b);
      const int f = FileOf(sq), r = RankOf(sq);
      const Bitboard a = KnightAttacks[sq];
      common(sq, a);
      // The king's square is added because a knight can hit it and miss the zone: from b3 it
      // attacks a1 but none of a2, b1 and b2.
      if (a & (v.enemyZone | enemyKingBit)) tally += (1u << 16) + 15;
      if (a & (v.ownZone | SquareBit(v.ownKing))) acc += S(4, 2);
      acc += uint32_t(PopCount(a & v.minorArea & Ahead(r))) * uint32_t(S(6, 8));
      if (a & v.undefendedEnemy & v.enemyPawns) acc += S(3, 4);
      if (a & v.undefendedEnemy & v.enemyBishops) acc += S(5, 5);
      if (a & v.enemyRooksQueens) {
        acc += S(7, 10);
        ++threatsOnEnemy;
      }
      attackedByEnemyPawn(sq, S(5, 7));

      // Outpost chain: each step only when the one before held.
      if ((outposts & SquareBit(sq)) && !(v.enemyPawns & AdjacentFiles[f] & Ahead(r))) {
        acc += S(2, 3);
        if (SquareBit(sq) & v.ownPawnAttacks) {
          acc += S(2, 3);
          if (a & (v.undefendedEnemy | v.enemyZone)) {
            acc += S(5, 5);
            // Index 4 is the fifth rank as seen from Us. A white knight on e5 that passes every
            // step collects S(14, 16).
            if (Rel(sq) == 4) acc += S(2, 2);
            if (f == 3 || f == 4) acc += S(3, 3);
          }
        }
      }
    }
    return acc;
  }
};

template <Color Us> SideView MakeView(const PawnHashEntry* entry, Bitboard ownPA, Bitboard enemyPA) {
  using T = ColorTraits<Us>;
  constexpr Color Them = T::Them;
  // White's piece codes serve both sides: adding off or eoff moves to the block of the wanted
  // colour.
  const int off = T::pieceOffset, eoff = ColorTraits<Them>::pieceOffset;
  SideView v;
  v.pawns = entry;
  v.ownPieces = pieceSets[off];
  v.ownPawns = pieceSets[off + WHITE_PAWN];
  v.ownRooks = pieceSets[off + WHITE_ROOK];
  v.ownQueens = pieceSets[off + WHITE_QUEEN];
  v.enemyPieces = pieceSets[eoff];
  v.enemyPawns = pieceSets[eoff + WHITE_PAWN];
  v.enemyKnights = pieceSets[eoff + WHITE_KNIGHT];
  v.enemyBishops = pieceSets[eoff + WHITE_BISHOP_LIGHT] | pieceSets[eoff + WHITE_BISHOP_DARK];
  v.enemyMinors = v.enemyKnights | v.enemyBishops;
  v.enemyQueens = pieceSets[eoff + WHITE_QUEEN];
  v.enemyRooksQueens = pieceSets[eoff + WHITE_ROOK] | v.enemyQueens;
  v.ownPawnAttacks = ownPA;
  v.enemyPawnAttacks = enemyPA;
  v.ownKing = Us == White ? whiteKingSquare : blackKingSquare;
  v.enemyKing = Us == White ? blackKingSquare : whiteKingSquare;
  v.ownZone = KingAttacks[v.ownKing];
  v.enemyZone = KingAttacks[v.enemyKing];
  v.queenArea = ~v.ownPieces & ~enemyPA;
  // Unlike the queen's area, this leaves out only own pawns, so a rook is also credited for
  // squares held by its other own pieces.
  v.rookArea = ~v.ownPawns & ~enemyPA;
  // Puts back enemy pieces that a pawn defends, which the queen's area leaves out: attacking them
  // still counts as activity for a minor piece.
  v.minorArea = v.queenArea | (v.enemyPieces & ~v.enemyPawns);
  v.undefendedEnemy = v.enemyPieces & ~enemyPA;
  v.defendedEnemyMinors = v.enemyMinors & enemyPA;
  return v;
}

}  // namespace

PackedScore EvaluatePieceTerms(const PawnHashEntry* pawnEntry, PieceTermsState* state) {
  PlyState* ply = currentPly;
  const Bitboard wp = pieceSets[WHITE_PAWN], bp = pieceSets[BLACK_PAWN];
  const Bitboard wPA = PawnAttackSet<White>(wp);
  const Bitboard bPA = PawnAttackSet<Black>(bp);
  state->whitePawnAttacks = wPA;
  state->blackPawnAttacks = bPA;
  state->whiteZone = KingAttacks[whiteKingSquare];
  state->blackZone = KingAttacks[blackKingSquare];
  // Pawns on the zone count together as one attacker of weight 0, however many there are. This
  // assignment must precede Score, which adds to it.
  state->whiteTally = (wPA & state->blackZone) ? 1u << 16 : 0;
  state->blackTally = (bPA & state->whiteZone) ? 1u << 16 : 0;
  // Both walks raise both counters, as a piece can threaten or be threatened, so they are cleared
  // once here and not between the walks.
  state->threatsOnBlack = 0;
  state->threatsOnWhite = 0;

  uint32_t acc = 0;
  // White pawns, then the white pieces. Blocked pawns: shifted sets, so a
  // pawn on its last rank finds nothing ahead.
  ply->whiteXrayBlockers = 0;
  // Plain assignment drops what an earlier evaluation left in this record; the walk afterwards
  // only ORs bits in.
  ply->whiteAttacks = wPA;
  ply->blackKingCheckers = WhitePawnAttackers[blackKingSquare] & wp;
  // Any piece in front blocks, of either colour. With pawns on e4 and e5 facing each other, this
  // charge and Black's cancel out.
  acc -= uint32_t(PopCount((wp << 8) & occupied)) * uint32_t(PackScore(3, 10));
  acc += Side<White>::Score(MakeView<White>(pawnEntry, wPA, bPA), ply, state->whiteTally,
                            state->threatsOnBlack, state->threatsOnWhite);

  ply->blackXrayBlockers = 0;
  ply->blackAttacks = bPA;
  ply->whiteKingCheckers = BlackPawnAttackers[whiteKingSquare] & bp;
  acc += uint32_t(PopCount((bp >> 8) & occupied)) * uint32_t(PackScore(3, 10));
  // The pawn sets and threat counters change places here, since Black's enemy is White.
  acc -= Side<Black>::Score(MakeView<Black>(pawnEntry, bPA, wPA), ply, state->blackTally,
                            state->threatsOnWhite, state->threatsOnBlack);
  return PackedScore(acc);
}
