#include "eval/pawns.h"

#include <cstdlib>

#include "board/position.h"
#include "board/tables.h"
#include "core/color.h"
#include "eval/king_shelter.h"
#include "eval/score_shorthand.h"

PawnHashEntry* pawnHashTable = nullptr;

bool AllocatePawnHashTable() {
  if (pawnHashTable) return true;
  pawnHashTable = static_cast<PawnHashEntry*>(std::calloc(PAWN_HASH_SIZE, sizeof(PawnHashEntry)));
  return pawnHashTable != nullptr;
}

namespace {

// Weight of a pawn on each square for the bishop-colour counts.
constexpr uint8_t PawnSquareWeight[64] = {
    0, 0, 0, 0, 0, 0, 0, 0,
    1, 1, 2, 2, 2, 2, 1, 1,
    1, 2, 3, 3, 3, 3, 2, 1,
    1, 2, 3, 5, 5, 3, 2, 1,
    1, 2, 3, 5, 5, 3, 2, 1,
    1, 2, 3, 3, 3, 3, 2, 1,
    1, 1, 2, 2, 2, 2, 1, 1,
    0, 0, 0, 0, 0, 0, 0, 0,
};

// By relative rank 1..8 (slot 0 unused); a pawn standing on its last rank
// (only a set-up can put it there) finds zeros.
constexpr PackedScore PassedPawnBonus[9] = {0, 0, 0, 0, S(10, 10), S(20, 25), S(40, 50), S(60, 75), 0};
constexpr PackedScore ProtectedPasserBonus[9] = {0, 0, 0, 0, 0, S(5, 10), S(10, 15), S(15, 25), 0};
constexpr PackedScore OutsidePasserBonus[9] = {0, 0, 0, 0, 0, S(2, 5), S(5, 10), S(10, 20), 0};
constexpr PackedScore ConnectedPasserBonus[9] = {0, 0, 0, 0, 0, S(5, 10), S(10, 15), S(20, 30), 0};
constexpr PackedScore CandidatePawnBonus[9] = {0, 0, 0, 0, S(5, 5), S(10, 12), S(20, 25), 0, 0};
constexpr int PasserEnemyKingWeight[9] = {0, 0, 0, 0, 2, 4, 6, 10, 0};
constexpr int PasserOwnKingWeight[9] = {0, 0, 0, 0, 1, 2, 3, 5, 0};

constexpr int DrawFileFactor[9] = {6, 5, 4, 3, 2, 1, 0, 0, 0};

constexpr int Abs(int x) { return x < 0 ? -x : x; }

// King-to-square measure of the pawn evaluation: ranks count half when the
// king stands in front of the square as seen from a pawn of colour Us.
template <Color Us> constexpr int PawnDistanceOf(int king, int target) {
  const bool inFront = Us == White ? king > target : king < target;
  const int dr = Abs(RankOf(target) - RankOf(king)) * (inFront ? 3 : 6);
  const int df = Abs(FileOf(target) - FileOf(king)) * 6;
  return dr > df ? dr : df;
}

// The measure for every king and target square, white view first; each
// pawn looks it up twice, so it is not worked out again at every miss.
struct PawnDistanceTable {
  uint8_t of[2][64][64];
};
constexpr PawnDistanceTable MakePawnDistanceTable() {
  PawnDistanceTable t{};
  for (int k = 0; k < 64; ++k)
    for (int s = 0; s < 64; ++s) {
      t.of[0][k][s] = uint8_t(PawnDistanceOf<White>(k, s));
      t.of[1][k][s] = uint8_t(PawnDistanceOf<Black>(k, s));
    }
  return t;
}
constexpr PawnDistanceTable PAWN_DISTANCE = MakePawnDistanceTable();

template <Color Us> int PawnDistance(int king, int target) {
  return PAWN_DISTANCE.of[Us == White ? 0 : 1][king][target];
}

// Squares of the next rank beside s toward Them (diagonally in front of a
// pawn of colour Us on s), never wrapping round the board edge.
template <Color Us> Bitboard DiagonallyInFront(int s) {
  return Us == White ? BlackPawnAttackers[s] : WhitePawnAttackers[s];
}

struct PawnSideResult {
  uint32_t score;  // packed, for the side itself
  int light, dark;
  int passedFiles;
};

// Step over the pawns of Us, lowest square first. minWhite and minBlack are
// the running king-proximity minima over every pawn of both colours.
template <Color Us> PawnSideResult EvaluatePawnsOf(int& minWhite, int& minBlack) {
  constexpr Color Them = ColorTraits<Us>::Them;
  using T = ColorTraits<Us>;
  const Bitboard ours = pieceSets[T::pieceOffset + WHITE_PAWN];
  const Bitboard theirs = pieceSets[ColorTraits<Them>::pieceOffset + WHITE_PAWN];
  const Bitboard all = ours | theirs;
  const int ownKing = Us == White ? whiteKingSquare : blackKingSquare;
  const int enemyKing = Us == White ? blackKingSquare : whiteKingSquare;
  const Bitboard* frontSpan = Us == White ? WhiteFrontSpan : BlackFrontSpan;
  const Bitboard* passedMask = Us == White ? WhitePassedMask : BlackPassedMask;
  const Bitboard* behindBeside = Us == White ? AdjacentFilesDownward : AdjacentFilesUpward;
  const Bitboard* ourDefenders = Us == White ? WhitePawnAttackers : BlackPawnAttackers;
  const Bitboard* theirAttackers = Us == White ? BlackPawnAttackers : WhitePawnAttackers;

  PawnSideResult out{0, 0, 0, 0};
  uint32_t score = 0;
  Bitboard passedSoFar = 0;

  for (Bitboard b = ours; b;) {
    const int s = PopLowestBit(b);
    const int f = FileOf(s), r = RankOf(s);
    const int rr = T::RelativeRank(s) + 1;  // 1..8
    const Bitboard bit = SquareBit(s);

    int dw = PawnDistance<Us>(whiteKingSquare, s), db = PawnDistance<Us>(blackKingSquare, s);
    if (dw < minWhite) minWhite = dw;
    if (db < minBlack) minBlack = db;

    // Shifted sets stand in for board[s +- 8], so a pawn on its last rank
    // finds nothing in front of it.
    const int weight = PawnSquareWeight[s] * ((T::PawnPush(bit) & theirs) ? 2 : 1);
    if (bit & LIGHT_SQUARES)
      out.light += weight;
    else
      out.dark += weight;

    if (TwoFilesWest[s] & ours) {
      const Bitboard sameOrAhead = Us == White ? RanksFrom[r] : RanksUpTo[r];
      if (!(ours & FileMask[f - 1] & sameOrAhead)) score -= S(1, 2);
    }

    const bool doubled = (ours & FileWithoutSquare[s]) != 0;
    const bool isolated = (ours & AdjacentFiles[f]) == 0;
    bool backward = false;
    if (!isolated && !(ours & behindBeside[s])) {
      // Target: the square in front of the nearest own pawn beside it. That
      // pawn stands further up the board, so this pawn is short of its last
      // rank and every square looked at here is on the board.
      int t;
      if (ours & DiagonallyInFront<Us>(s))
        t = s + T::pawnPush;
      else if (ours & DiagonallyInFront<Us>(s + T::pawnPush))
        t = s + 2 * T::pawnPush;
      else
        t = s + 3 * T::pawnPush;
      backward = t >= 0 && t < 64 && (theirAttackers[t] & theirs) != 0;
    }

    if (frontSpan[s] & all) {
      if (doubled) {
        score -= S(2, 4);
        if (isolated) score -= S(2, 4);
      }
      if (isolated)
        score -= S(5, 8);
      else if (backward)
        score -= S(5, 5);
      continue;
    }
    if (doubled) {
      score -= S(4, 8);
      if (isolated) score -= S(6, 10);
    }
    if (isolated)
      score -= S(15, 20);
    else if (backward)
      score -= S(10, 15);

    const Bitboard blockers = theirs & passedMask[s];
    const Bitboard attackers = theirs & theirAttackers[s];
    const bool passed =
        !blockers || (blockers == attackers && PopCount(attackers) <= PopCount(ours & ourDefenders[s]));
    if (!passed) {
      score += CandidatePawnBonus[rr];
      continue;
    }

    uint32_t v = PassedPawnBonus[rr];
    if (ours & ourDefenders[s]) v += ProtectedPasserBonus[rr];
    if (!(theirs & FilesWest[f]) || !(theirs & FilesEast[f])) v += OutsidePasserBonus[rr];
    Bitboard partners = passedSoFar & AdjacentFilesNear[s];
    for (int n = 0; partners && n < 2; ++n) {
      const int p = PopLowestBit(partners);
      v += ConnectedPasserBonus[T::RelativeRank(p) + 1] + ConnectedPasserBonus[rr];
    }
    score += v;
    passedSoFar |= bit;
    out.passedFiles |= 1 << f;

    if (rr < 8) {
      const int t = s + T::pawnPush;
      score += uint32_t(PasserEnemyKingWeight[rr] * PawnDistance<Us>(enemyKing, t) -
                        PasserOwnKingWeight[rr] * PawnDistance<Us>(ownKing, t));
    }
  }
  out.score = score;
  return out;
}

// One bit per file that holds a pawn of the set (bit f = file f).
int FilesOf(Bitboard pawns) {
  pawns |= pawns >> 32;
  pawns |= pawns >> 16;
  pawns |= pawns >> 8;
  return int(pawns & 0xff);
}

// Runs of adjacent occupied files: each run starts at a file whose west
// neighbour is empty.
int Islands(Bitboard pawns) {
  const int files = FilesOf(pawns);
  return PopCount(Bitboard(files & ~(files << 1)));
}

int FileCount(Bitboard pawns) { return PopCount(Bitboard(FilesOf(pawns))); }

}  // namespace

void EvaluatePawns(PawnHashEntry* entry) {
  const Bitboard white = pieceSets[WHITE_PAWN], black = pieceSets[BLACK_PAWN];
  uint32_t score = 0;

  score -= uint32_t(Islands(white)) * 3u;
  score += uint32_t(Islands(black)) * 3u;

  int minWhite = 1 << 20, minBlack = 1 << 20;
  const PawnSideResult w = EvaluatePawnsOf<White>(minWhite, minBlack);
  const PawnSideResult b = EvaluatePawnsOf<Black>(minWhite, minBlack);
  score += w.score - b.score;

  entry->whiteLightPawns = uint8_t(w.light);
  entry->whiteDarkPawns = uint8_t(w.dark);
  entry->blackLightPawns = uint8_t(b.light);
  entry->blackDarkPawns = uint8_t(b.dark);
  entry->whitePassedFiles = uint8_t(w.passedFiles);
  entry->blackPassedFiles = uint8_t(b.passedFiles);

  const int whiteFiles = FileCount(white), blackFiles = FileCount(black);
  const int whiteOnly = PopCount(Bitboard(FilesOf(white) & ~FilesOf(black)));
  const int blackOnly = PopCount(Bitboard(FilesOf(black) & ~FilesOf(white)));
  entry->whitePawnFiles = uint8_t(whiteFiles);
  entry->blackPawnFiles = uint8_t(blackFiles);
  entry->whiteDrawWeight = uint8_t(DrawFileFactor[whiteFiles] * DrawFileFactor[whiteOnly]);
  entry->blackDrawWeight = uint8_t(DrawFileFactor[blackFiles] * DrawFileFactor[blackOnly]);

  if (white | black) score += uint32_t(minBlack - minWhite);

  // Loose enemy pawns beside a king.
  const Bitboard whitePawnAttacks = PawnAttackSet<White>(white);
  const Bitboard blackPawnAttacks = PawnAttackSet<Black>(black);
  if (KingAttacks[whiteKingSquare] & black & ~blackPawnAttacks) score += S(0, 5);
  if (KingAttacks[blackKingSquare] & white & ~whitePawnAttacks) score -= S(0, 5);

  const uint8_t castling = currentPly->castling;
  if (castling & WHITE_SHORT) score += S(5, 0);
  if (castling & WHITE_LONG) score += S(5, 0);
  if (castling & BLACK_SHORT) score -= S(5, 0);
  if (castling & BLACK_LONG) score -= S(5, 0);

  entry->pawnScore = PackedScore(score);
  entry->key = currentPly->pawnKey;

  // A king that may still castle is credited with the castled shelter + 5
  // when that is better. Each shelter is computed once.
  auto better = [](int current, int castled) { return castled + 5 < current ? castled + 5 : current; };
  int ws = KingShelterWhite(whiteKingSquare);
  if (castling & WHITE_SHORT) ws = better(ws, KingShelterWhite(SQ_G1));
  if (castling & WHITE_LONG) ws = better(ws, KingShelterWhite(SQ_C1));
  int bs = KingShelterBlack(blackKingSquare);
  if (castling & BLACK_SHORT) bs = better(bs, KingShelterBlack(SQ_G8));
  if (castling & BLACK_LONG) bs = better(bs, KingShelterBlack(SQ_C8));
  entry->whiteShelter = PackScore(ws, 0);
  entry->blackShelter = PackScore(bs, 0);
}

PawnHashEntry* CurrentPawnEntry() {
  PawnHashEntry* entry = &pawnHashTable[currentPly->pawnKey & PAWN_HASH_SLOT_MASK];
  if (entry->key != currentPly->pawnKey) EvaluatePawns(entry);
  return entry;
}
