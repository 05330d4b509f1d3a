#include "board/setup.h"

#include <cstdio>
#include <cstring>

#include "board/gen_side.h"
#include "board/position.h"
#include "board/tables.h"
#include "board/upcalls.h"
#include "board/zobrist.h"
#include "core/color.h"
#include "eval/attacks.h"
#include "eval/evaluate.h"
#include "eval/gain.h"
#include "eval/material.h"
#include "eval/pst.h"
#include "search/history.h"
#include "search/transposition.h"

FILE* positionReportStream = stdout;

namespace {

void Report(const char* text) {
  fprintf(positionReportStream, "error positional: %s\n", text);
  fflush(positionReportStream);
}

// Pawns on the first and last ranks.
constexpr Bitboard BACK_RANKS = 0xff000000000000ffULL;

// Rights of side Us whose king or rook is not at home. The king is the one
// on the king square just derived (the lowest, when a side has several).
template <Color Us> bool CastlingRightsOdd(uint8_t castling) {
  typedef ColorTraits<Us> T;
  typedef GenSide<Us> S;
  if ((castling & T::castleShortRights) &&
      (S::OwnKingSquare() != T::kingHome || board[T::shortRookFrom] != S::ROOK_CODE))
    return true;
  if ((castling & T::castleLongRights) &&
      (S::OwnKingSquare() != T::kingHome || board[T::longRookFrom] != S::ROOK_CODE))
    return true;
  return false;
}

bool CastlingRightsOdd(uint8_t castling) {
  return CastlingRightsOdd<White>(castling) || CastlingRightsOdd<Black>(castling);
}

}  // namespace

void SetUpPosition() {
  positionReady = 0;
  for (Bitboard& set : pieceSets) set = 0;
  PlyState* p = currentPly;
  p->key = 0;
  p->pawnKey = 0;
  p->materialSignature = 0;
  p->pstScore = 0;

  uint32_t pst = 0;  // unsigned, so that odd placements wrap instead of overflowing
  for (int sq = 0; sq < 64; ++sq) {
    const int c = board[sq];
    if (!c) continue;
    pst += uint32_t(PieceSquareTable[c][sq]);
    p->key ^= pieceKeys[c][sq];
    if (c == WHITE_PAWN || c == BLACK_PAWN) p->pawnKey ^= pieceKeys[c][sq];
    p->materialSignature += uint32_t(MaterialIncrement[c]);
    pieceSets[c] |= SquareBit(sq);
  }
  p->pstScore = PackedScore(pst);

  pieceSets[WHITE_PIECES] = 0;
  pieceSets[BLACK_PIECES] = 0;
  for (int c = 1; c < 8; ++c) {
    pieceSets[WHITE_PIECES] |= pieceSets[c];
    pieceSets[BLACK_PIECES] |= pieceSets[c + 8];
  }
  occupied = pieceSets[WHITE_PIECES] | pieceSets[BLACK_PIECES];

  const int wKings = PopCount(pieceSets[WHITE_KING]), bKings = PopCount(pieceSets[BLACK_KING]);
  const int wQ = PopCount(pieceSets[WHITE_QUEEN]), bQ = PopCount(pieceSets[BLACK_QUEEN]);
  const int wR = PopCount(pieceSets[WHITE_ROOK]), bR = PopCount(pieceSets[BLACK_ROOK]);
  const int wBl = PopCount(pieceSets[WHITE_BISHOP_LIGHT]), bBl = PopCount(pieceSets[BLACK_BISHOP_LIGHT]);
  const int wBd = PopCount(pieceSets[WHITE_BISHOP_DARK]), bBd = PopCount(pieceSets[BLACK_BISHOP_DARK]);
  const int wN = PopCount(pieceSets[WHITE_KNIGHT]), bN = PopCount(pieceSets[BLACK_KNIGHT]);
  const int wP = PopCount(pieceSets[WHITE_PAWN]), bP = PopCount(pieceSets[BLACK_PAWN]);
  const int wAll = PopCount(pieceSets[WHITE_PIECES]), bAll = PopCount(pieceSets[BLACK_PIECES]);

  // Counts outside the material table's ranges. More than 8 pawns would also
  // carry the index past the table's end.
  if (wQ >= 2 || bQ >= 2 || wR >= 3 || bR >= 3 || wBl >= 2 || bBl >= 2 || wBd >= 2 || bBd >= 2 ||
      wN >= 3 || bN >= 3 || wP > 8 || bP > 8)
    p->materialSignature |= MATERIAL_OUT_OF_TABLE;

  if (wKings != 1) Report("king white != 1");
  if (bKings != 1) Report("king black != 1");
  if (wQ > 9) Report("queen white > 9");
  if (bQ > 9) Report("queen black > 9");
  if (wR > 10) Report("rook white > 10");
  if (bR > 10) Report("rook black > 10");
  if (wBl > 9) Report("chiaro white > 9");
  if (bBl > 9) Report("chiaro black > 9");
  if (wBd > 9) Report("dark white > 9");
  if (bBd > 9) Report("dark black > 9");
  if (wBl + wBd > 10) Report("bishop white > 10");
  if (bBl + bBd > 10) Report("bishop black > 10");
  if (wN > 10) Report("knight white > 10");
  if (bN > 10) Report("knight black > 10");
  if (wP > 8) Report("pawn white > 8");
  if (bP > 8) Report("pawn black > 8");
  if (wAll > 16) Report("piece white > 16");
  if (bAll > 16) Report("piece black > 16");
  const bool pawnOnBackRank = ((pieceSets[WHITE_PAWN] | pieceSets[BLACK_PAWN]) & BACK_RANKS) != 0;
  if (pawnOnBackRank) Report("pawn rank one or eight");

  occupiedByFile = 0;
  occupiedByAntiDiagonal = 0;
  occupiedByDiagonal = 0;
  for (Bitboard b = occupied; b;) {
    const int sq = PopLowestBit(b);
    occupiedByFile |= uint64_t(1) << FileLayoutIndex[sq];
    occupiedByAntiDiagonal |= uint64_t(1) << AntiDiagonalLayoutIndex[sq];
    occupiedByDiagonal |= uint64_t(1) << DiagonalLayoutIndex[sq];
  }

  // A missing king gets square a1, so that every table read stays in bounds;
  // such a position is never used.
  whiteKingSquare = uint8_t(pieceSets[WHITE_KING] ? LowestBit(pieceSets[WHITE_KING]) : 0);
  blackKingSquare = uint8_t(pieceSets[BLACK_KING] ? LowestBit(pieceSets[BLACK_KING]) : 0);

  if (CastlingRightsOdd(p->castling)) Report("castle illegale");

  p->key ^= castlingKeys[p->castling];
  if (p->epSquare) p->key ^= epKeys[p->epSquare & 7];
  p->pawnKey ^= castlingKeys[p->castling] ^ pieceKeys[BLACK_KING][blackKingSquare] ^
                pieceKeys[WHITE_KING][whiteKingSquare] ^ PAWN_KEY_CONSTANT;
  if (sideToMove) p->key ^= sideKey;

  // Positions that could drive the tables or the search out of bounds are
  // reported as usual but not used: no single king, too many pawns or
  // pieces for the material index and the move lists, a pawn where no move
  // can take it, or the side not to move standing in check.
  const bool kingsSingle = wKings == 1 && bKings == 1;
  bool usable = kingsSingle && wP <= 8 && bP <= 8 && wAll <= 16 && bAll <= 16 && !pawnOnBackRank;
  if (kingsSingle) {
    if (usable) {
      Evaluate(-EVAL_FULL_WINDOW, EVAL_FULL_WINDOW, 0);  // the full-window evaluation of the position
    } else {
      ComputeAttackMaps();
    }
    if (sideToMove) {
      if (p->whiteAttacks & SquareBit(blackKingSquare)) {
        Report("white capture re");
        usable = false;
      }
    } else if (p->blackAttacks & SquareBit(whiteKingSquare)) {
      Report("black catture re");
      usable = false;
    }
  }
  positionReady = usable ? 1 : 0;
}

void NewGame(bool clear) {
  memset(board, 0, sizeof board);
  memset(plyStack, 0, 256 * sizeof(PlyState));
  currentPly = plyStack;
  sideToMove = 1;

  static const uint8_t backRank[8] = {WHITE_ROOK, WHITE_KNIGHT, WHITE_BISHOP_DARK, WHITE_QUEEN,
                                      WHITE_KING, WHITE_BISHOP_LIGHT, WHITE_KNIGHT, WHITE_ROOK};
  for (int f = 0; f < 8; ++f) {
    board[MakeSquare(f, 0)] = backRank[f];
    board[MakeSquare(f, 1)] = WHITE_PAWN;
    board[MakeSquare(f, 6)] = BLACK_PAWN;
    board[MakeSquare(f, 7)] = uint8_t(backRank[f] + 8);
  }
  // The black bishops swap codes: c8 is light, f8 dark.
  board[SQ_C8] = BLACK_BISHOP_LIGHT;
  board[SQ_F8] = BLACK_BISHOP_DARK;

  currentPly->castling = 15;
  currentPly->reversibleCount = 0;
  currentPly->epSquare = 0;

  previousSearchDepth = 1000;
  instantMoveAllowed = 0;
  newGamePending = 1;
  repetitionHeight = 0;

  SetUpPosition();

  if (clear) {
    ClearHashTables();
    ClearEvalCache();
    ResetHistory();
    ClearPositionalGains();
  }
}
