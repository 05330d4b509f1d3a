/*
 * Builds three kinds of 0-terminated move list for one side from the global bitboards:
 * history-scored quiet moves, unscored checking moves, and moves chosen by recorded gain. Each
 * generator writes forward from the caller's array and closes with EndMoveList, whose result is
 * the terminator slot. King steps, castling and discovered checks rest on the attack maps and
 * blocker sets in the current ply record, so these must match the board before a call. Own pinned
 * pieces are not held back, so a listed move can still leave the own king attacked; the replay
 * code tests for that after making the move.
 */
#include "board/quiet_gen.h"

#include "board/gen_side.h"
#include "board/move_list.h"
#include "board/position.h"
#include "board/see.h"
#include "board/tables.h"
#include "eval/gain.h"
#include "search/history.h"

namespace {

// Pawn-push-check constants of one colour.
template <Color Us> struct QuietSide;

template <> struct QuietSide<White> {
  // Enemy king squares from which a pawn push onto its h-side (a-side)
  // attacking square is possible, and the king's rank for a double push.
  static constexpr Bitboard PUSH_CHECK_H = 0x7f7f7f7f7f000000ULL;
  // The file left out keeps w - 1 from wrapping to the rank below; the h-side mask does the same
  // for w + 1. The lowest ranks are left out because no pawn could stand two ranks behind such a
  // king.
  static constexpr Bitboard PUSH_CHECK_A = 0xfefefefefe000000ULL;
  static constexpr int DOUBLE_PUSH_CHECK_RANK = 4;
};

template <> struct QuietSide<Black> {
  static constexpr Bitboard PUSH_CHECK_H = 0x7f7f7f7f7fULL;
  static constexpr Bitboard PUSH_CHECK_A = 0xfefefefefeULL;
  static constexpr int DOUBLE_PUSH_CHECK_RANK = 3;
};

// The score sits above bit 15, so comparing whole entries as unsigned numbers ranks by history
// first, then by the check mark, then by the move bits.
inline uint32_t History(int code, int to) { return uint32_t(HistoryTable[code][to]) << 16; }

// Quiet destinations of one piece: history score, check mark when the
// destination is in `checking`.
inline MoveEntry* AddQuiet(MoveEntry* list, int code, int from, Bitboard dest, Bitboard checking) {
  while (dest) {
    // With history 3, a checking move from 12 to 28 becomes 3 << 16 | 1 << 15 | 12 * 64 + 28 =
    // 230172.
    int to = PopLowestBit(dest);
    *list++ = History(code, to) | ((checking >> to & 1) << 15) | Entry(from, to);
  }
  return list;
}

// These entries carry no score, so the picker hands them out in the order they are written. An
// empty dest returns list unchanged.
inline MoveEntry* AddBare(MoveEntry* list, int from, Bitboard dest) {
  while (dest) *list++ = Entry(from, PopLowestBit(dest));
  return list;
}

}  // namespace

// Entries come out in generation order. The picker then sorts them and cuts out the hash move and
// killers, using the returned terminator slot as the end of the range.
template <Color Us> MoveEntry* GenerateQuietMoves(MoveEntry* list) {
  typedef GenSide<Us> S;
  typedef ColorTraits<Us> T;
  MoveEntry* const start = list;
  const PlyState* ply = currentPly;
  const Bitboard enemyAttacks = S::EnemyAttacks(ply);
  const Bitboard empty = ~occupied;
  const int w = S::EnemyKingSquare();

  // Castling also needs king and rook at home: a right without them (from a
  // careless FEN) must not produce a move.
  if ((ply->castling & T::castleShortRights) && !((enemyAttacks | occupied) & S::CASTLE_SHORT_PATH) &&
      board[T::kingHome] == S::KING_CODE && board[T::shortRookFrom] == S::ROOK_CODE)
    *list++ = History(S::KING_CODE, T::shortKingTo) | Entry(T::kingHome, T::shortKingTo, MOVE_CASTLING);
  // Long castling uses two masks because the square beside the rook must be empty but may be
  // attacked. Neither castling entry gets the check mark, even if the rook attacks the king.
  if ((ply->castling & T::castleLongRights) && !(occupied & S::CASTLE_LONG_EMPTY) &&
      !(enemyAttacks & S::CASTLE_LONG_PATH) && board[T::kingHome] == S::KING_CODE &&
      board[T::longRookFrom] == S::ROOK_CODE)
    *list++ = History(S::KING_CODE, T::longKingTo) | Entry(T::kingHome, T::longKingTo, MOVE_CASTLING);

  // Pushes: per single-push destination, its double push first.
  const Bitboard pawnChecks = S::OwnPawnAttackers(w);
  for (Bitboard dest = S::Push(pieceSets[S::PAWN_CODE]) & empty & ~S::PROMOTION_RANK_MASK; dest;) {
    int to = PopLowestBit(dest);
    int from = to - S::PUSH;
    // The single-push square is already known to be empty, so only the second square needs a test.
    // A pawn on 12 gives to = 20 and to2 = 28.
    if (SquareBit(to) & S::DOUBLE_STEP_OVER_MASK) {
      int to2 = to + S::PUSH;
      if (!board[to2])
        *list++ = History(S::PAWN_CODE, to2) | ((pawnChecks >> to2 & 1) << 15) | Entry(from, to2);
    }
    *list++ = History(S::PAWN_CODE, to) | ((pawnChecks >> to & 1) << 15) | Entry(from, to);
  }

  // The enemy king's lines, taken only when a piece can use them.
  const Bitboard bishops = pieceSets[S::BISHOP_LIGHT_CODE] | pieceSets[S::BISHOP_DARK_CODE];
  const Bitboard queens = pieceSets[S::QUEEN_CODE];
  const Bitboard rooks = pieceSets[S::ROOK_CODE];
  // Reach works both ways: a slider landing on a square that the king's rays touch attacks the
  // king. The moving piece still counts as a blocker here, so a check it merely uncovers gets no
  // mark.
  const Bitboard diagonalChecks = (bishops | queens) ? BishopReach(w) : 0;
  const Bitboard straightChecks = (rooks | queens) ? RookReach(w) : 0;

  for (Bitboard b = queens; b;) {
    int from = PopLowestBit(b);
    list = AddQuiet(list, S::QUEEN_CODE, from, QueenReach(from) & empty, diagonalChecks | straightChecks);
  }
  for (Bitboard b = rooks; b;) {
    int from = PopLowestBit(b);
    list = AddQuiet(list, S::ROOK_CODE, from, RookReach(from) & empty, straightChecks);
  }
  for (Bitboard b = bishops; b;) {
    int from = PopLowestBit(b);
    // The two bishop sets were merged for the loop, but history is kept per piece code, so the
    // colour of the origin square picks the code again.
    int code = (SquareBit(from) & DARK_SQUARES) ? S::BISHOP_DARK_CODE : S::BISHOP_LIGHT_CODE;
    list = AddQuiet(list, code, from, BishopReach(from) & empty, diagonalChecks);
  }
  {
    int from = S::OwnKingSquare();
    // The checking set is 0 because a king cannot give direct check.
    list = AddQuiet(list, S::KING_CODE, from, KingAttacks[from] & empty & ~enemyAttacks, 0);
  }
  const Bitboard knightChecks = KnightAttacks[w];
  for (Bitboard b = pieceSets[S::KNIGHT_CODE]; b;) {
    int from = PopLowestBit(b);
    list = AddQuiet(list, S::KNIGHT_CODE, from, KnightAttacks[from] & empty, knightChecks);
  }

  // Under-promotions; a knight that checks is in the capture list instead.
  const Bitboard enemies = pieceSets[S::ENEMY_SET];
  for (Bitboard b = pieceSets[S::PAWN_CODE] & S::PRE_PROMOTION_RANK_MASK; b;) {
    int from = PopLowestBit(b);
    // A value of -1 stands for a capture that would wrap round the board edge from the a-file or
    // h-file.
    int tos[3] = {from + S::PUSH, FileOf(from) != 0 ? from + S::A_CAPTURE : -1,
                  FileOf(from) != 7 ? from + S::H_CAPTURE : -1};
    for (int i = 0; i < 3; i++) {
      int to = tos[i];
      if (to < 0) continue;
      if (i == 0 ? board[to] != 0 : !(enemies & SquareBit(to))) continue;
      // All promotions on one square share the pawn's history score, and none carries the check
      // mark.
      uint32_t score = History(S::PAWN_CODE, to);
      if (!(knightChecks & SquareBit(to))) *list++ = score | Entry(from, to, MOVE_PROMOTE_KNIGHT);
      *list++ = score | Entry(from, to, MOVE_PROMOTE_ROOK);
      *list++ = score | Entry(from, to, MOVE_PROMOTE_BISHOP);
    }
  }

  return EndMoveList(start, list);
}

// Callers pass as exclude the enemy pieces their capture stage has already covered. With all
// enemies excluded only non-captures remain; with a smaller set, checking captures of the other
// pieces are listed too.
template <Color Us> MoveEntry* GenerateQuietChecks(MoveEntry* list, Bitboard exclude) {
  typedef GenSide<Us> S;
  typedef QuietSide<Us> Q;
  MoveEntry* const start = list;
  const PlyState* ply = currentPly;
  const int w = S::EnemyKingSquare();
  const Bitboard own = pieceSets[S::OWN_SET];
  const Bitboard enemies = pieceSets[S::ENEMY_SET];
  const Bitboard allowed = ~own & ~exclude;
  // The set is used for both colours: own blockers uncover a check by leaving the line, while
  // enemy blockers are pinned and so do not count as guards below.
  const Bitboard blockers = S::OwnXrayBlockers(ply);
  const Bitboard enemyAttacks = S::EnemyAttacks(ply);

  // Discovered checks: an own piece leaves the line between an own slider and W.
  for (Bitboard b = blockers & own; b;) {
    int from = PopLowestBit(b);
    switch (board[from] & 7) {
      case PAWN: {
        // On the king's own file a push stays on the line and uncovers nothing, so there only
        // captures are tried.
        if (FileOf(from) != FileOf(w)) {
          int to = from + S::PUSH;
          if (!(SquareBit(from) & S::PRE_PROMOTION_RANK_MASK) && !board[to]) {
            *list++ = Entry(from, to);
            if ((SquareBit(from) & S::START_RANK_MASK) && !board[to + S::PUSH]) *list++ = Entry(from, to + S::PUSH);
          }
        }
        // Promotions are kept out here, as in the push branch above.
        Bitboard captureOk = enemies & allowed & ~S::PROMOTION_RANK_MASK;
        if (FileOf(from) != 7 && (captureOk & SquareBit(from + S::H_CAPTURE)))
          *list++ = Entry(from, from + S::H_CAPTURE);
        if (FileOf(from) != 0 && (captureOk & SquareBit(from + S::A_CAPTURE)))
          *list++ = Entry(from, from + S::A_CAPTURE);
        break;
      }
      case KNIGHT:
        // A knight move leaves every line through its origin, so no direction test is needed.
        list = AddBare(list, from, KnightAttacks[from] & allowed);
        break;
      case BISHOP_LIGHT:
      case BISHOP_DARK:
        // A bishop here blocks a rank or file, since on a diagonal it would already give check
        // itself. Each of its moves therefore leaves the line; the rook case mirrors this.
        list = AddBare(list, from, BishopReach(from) & allowed);
        break;
      case ROOK:
        list = AddBare(list, from, RookReach(from) & allowed);
        break;
      case KING: {
        // The king must step off the line it blocks. With own king on e4 and enemy king on e8 the
        // files match, so steps to e3 and e5 are dropped while d4 can stay.
        bool straight = FileOf(from) == FileOf(w) || RankOf(from) == RankOf(w);
        Bitboard off = straight ? NotRookRays[w] : NotBishopRays[w];
        list = AddBare(list, from, KingAttacks[from] & allowed & ~enemyAttacks & off);
        break;
      }
      default:  // a queen on the line would already give check
        break;
    }
  }

  // Direct checks by pawn captures, toward the a-file first; no safety test.
  const Bitboard pawns = pieceSets[S::PAWN_CODE];
  const Bitboard pawnCaptureChecks = allowed & enemies & S::OwnPawnAttackers(w) & ~S::PROMOTION_RANK_MASK;
  for (Bitboard dest = S::CaptureTowardA(pawns) & pawnCaptureChecks; dest;) {
    int to = PopLowestBit(dest);
    *list++ = Entry(to - S::A_CAPTURE, to);
  }
  // The two directions need separate loops: pawns on both sides may take the same piece, and a
  // merged set would lose which one captures.
  for (Bitboard dest = S::CaptureTowardH(pawns) & pawnCaptureChecks; dest;) {
    int to = PopLowestBit(dest);
    *list++ = Entry(to - S::H_CAPTURE, to);
  }

  // Direct checks by pieces: cheap guard filters first (pinned enemy pawns
  // and knights guard nothing), then the exchange test.
  const Bitboard freePawns = pieceSets[S::ENEMY_PAWN_CODE] & ~blockers;
  const Bitboard freeKnights = pieceSets[S::ENEMY_KNIGHT_CODE] & ~blockers;
  const Bitboard diagonal = BishopReach(w);
  const Bitboard straight = RookReach(w);
  // Only rooks and queens are screened against knight guards.
  auto addDirectChecks = [&](int from, Bitboard dest, Bitboard knightGuards) {
    while (dest) {
      int to = PopLowestBit(dest);
      if (S::EnemyPawnAttackers(to) & freePawns) continue;
      if (KnightAttacks[to] & knightGuards) continue;
      Move m = Move(Entry(from, to));
      if (SeeOk<Us>(m)) *list++ = m;
    }
  };
  for (Bitboard b = pieceSets[S::QUEEN_CODE]; b;) {
    int from = PopLowestBit(b);
    addDirectChecks(from, QueenReach(from) & (diagonal | straight) & allowed, freeKnights);
  }
  for (Bitboard b = pieceSets[S::ROOK_CODE]; b;) {
    int from = PopLowestBit(b);
    addDirectChecks(from, RookReach(from) & straight & allowed, freeKnights);
  }
  for (Bitboard b = pieceSets[S::BISHOP_LIGHT_CODE] | pieceSets[S::BISHOP_DARK_CODE]; b;) {
    int from = PopLowestBit(b);
    addDirectChecks(from, BishopReach(from) & diagonal & allowed, 0);
  }
  for (Bitboard b = pieceSets[S::KNIGHT_CODE]; b;) {
    int from = PopLowestBit(b);
    // A destination must lie in both knight patterns: a knight on g4 against a king on g8 gets f6
    // and h6.
    addDirectChecks(from, KnightAttacks[from] & KnightAttacks[w] & allowed, 0);
  }

  // Direct checks by pawn pushes onto the two squares from which a pawn
  // attacks W, W's h-side first. A push counts only when the destination is
  // guarded (by the attack set, or by a rook or queen behind the pawn).
  const Bitboard wBit = SquareBit(w);
  const Bitboard ownAttacks = S::OwnAttacks(ply);
  const Bitboard fileGuards = pieceSets[S::ROOK_CODE] | pieceSets[S::QUEEN_CODE];
  for (int side = 0; side < 2; side++) {
    if (!(wBit & (side == 0 ? Q::PUSH_CHECK_H : Q::PUSH_CHECK_A))) continue;
    // For White with the enemy king on e5 (36), the h-side gives to = 29 (f4), from = 21 (f3) and
    // a double push from 13 (f2).
    int to = w - S::PUSH + (side == 0 ? 1 : -1);
    if (board[to]) continue;
    int from = to - S::PUSH;
    int candidates[2] = {-1, -1};
    if (board[from] == S::PAWN_CODE) candidates[0] = from;
    // The rank test puts the origin on the pawn's start rank, and the empty from square keeps this
    // exclusive with the single push.
    if (RankOf(w) == Q::DOUBLE_PUSH_CHECK_RANK && !board[from] && board[from - S::PUSH] == S::PAWN_CODE)
      candidates[1] = from - S::PUSH;
    for (int origin : candidates) {
      if (origin < 0) continue;
      // The attack set predates the push, so a rook or queen behind the pawn is still blocked by
      // it and does not show there. The file reach from origin finds that guard.
      bool supported = (ownAttacks & SquareBit(to)) || (FileReach(origin, occupiedByFile) & fileGuards);
      Move m = Move(Entry(origin, to));
      if (supported && SeeOk<Us>(m)) *list++ = m;
    }
  }

  return EndMoveList(start, list);
}

// Castling and promotions are not considered at all, so this list is narrower than the full quiet
// list.
template <Color Us> MoveEntry* GenerateGainMoves(MoveEntry* list, int threshold) {
  typedef GenSide<Us> S;
  MoveEntry* const start = list;
  const Bitboard empty = ~occupied;

  auto consider = [&](int code, int from, int to) {
    uint32_t move = Entry(from, to);
    int g = GainTable[GainIndex(code, move)];
    // The threshold must not be negative: a gain of -1 would turn into 65535 in the upper half and
    // sort to the front. A gain of 40 for 12 to 28 gives 40 << 16 | 796 = 2622236.
    if (g >= threshold) *list++ = (uint32_t(uint16_t(g)) << 16) | move;
  };
  auto pieces = [&](int code, Bitboard (*reach)(int)) {
    for (Bitboard b = pieceSets[code]; b;) {
      int from = PopLowestBit(b);
      for (Bitboard dest = reach(from) & empty; dest;) consider(code, from, PopLowestBit(dest));
    }
  };

  for (Bitboard dest = S::Push(pieceSets[S::PAWN_CODE]) & empty & ~S::PROMOTION_RANK_MASK; dest;) {
    int to = PopLowestBit(dest);
    int from = to - S::PUSH;
    if ((SquareBit(to) & S::DOUBLE_STEP_OVER_MASK) && !board[to + S::PUSH]) consider(S::PAWN_CODE, from, to + S::PUSH);
    consider(S::PAWN_CODE, from, to);
  }
  // KnightAttacks is a table while pieces takes a function pointer, so a lambda without captures
  // wraps the lookup.
  pieces(S::KNIGHT_CODE, [](int s) { return KnightAttacks[s]; });
  pieces(S::BISHOP_LIGHT_CODE, BishopReach);
  pieces(S::BISHOP_DARK_CODE, BishopReach);
  pieces(S::ROOK_CODE, RookReach);
  pieces(S::QUEEN_CODE, QueenReach);
  {
    int from = S::OwnKingSquare();
    for (Bitboard dest = KingAttacks[from] & empty & ~S::EnemyAttacks(currentPly); dest;)
      consider(S::KING_CODE, from, PopLowestBit(dest));
  }

  // Best first (gain, then move: the entries are distinct).
  SortEntriesDescending(start, list);

  // The sort covers only the slots before list, so the terminator can be written after it.
  return EndMoveList(start, list);
}

// The header only declares the templates, so both colours must be instantiated here for other
// source files to link.
template MoveEntry* GenerateQuietMoves<White>(MoveEntry*);
template MoveEntry* GenerateQuietMoves<Black>(MoveEntry*);
template MoveEntry* GenerateQuietChecks<White>(MoveEntry*, Bitboard);
template MoveEntry* GenerateQuietChecks<Black>(MoveEntry*, Bitboard);
template MoveEntry* GenerateGainMoves<White>(MoveEntry*, int);
template MoveEntry* GenerateGainMoves<Black>(MoveEntry*, int);

// Picks the colour at run time for callers such as the move replay that have no colour parameter.
MoveEntry* GenerateQuietMoves(MoveEntry* list) {
  return sideToMove ? GenerateQuietMovesWhite(list) : GenerateQuietMovesBlack(list);
}
