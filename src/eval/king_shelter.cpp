#include "eval/king_shelter.h"

#include "board/position.h"
#include "board/tables.h"

KingShelterRecord KingShelterTable[8];

namespace {

// Rows shared by every king file, by rank number from the king's side
// (0 = no pawn on that file).
constexpr uint8_t OWN_EDGE[8] = {30, 0, 5, 15, 20, 25, 25, 25};
constexpr uint8_t OWN_MIDDLE[8] = {55, 0, 15, 40, 50, 55, 55, 55};
constexpr uint8_t OWN_INNER[8] = {30, 0, 10, 20, 25, 30, 30, 30};
constexpr uint8_t STORM_EDGE[8] = {5, 0, 35, 15, 5, 0, 0, 0};
constexpr uint8_t STORM_MIDDLE[8] = {10, 0, 50, 20, 10, 0, 0, 0};
constexpr uint8_t STORM_INNER[8] = {10, 0, 50, 20, 10, 0, 0, 0};

// Per pair of king files (a/h, b/g, c/f, d/e), written for the queen side:
// the edge, middle and inner files and the diagonal row. The king side
// takes the mirror image of the files.
struct FilePairRows {
  int edge, middle, inner;
  uint8_t diagonal[8];
};
constexpr FilePairRows QUEEN_SIDE_ROWS[4] = {
    {0, 1, 2, {10, 0, 2, 4, 6, 8, 10, 10}},
    {0, 1, 2, {8, 0, 2, 4, 6, 7, 8, 8}},
    {1, 2, 3, {6, 0, 2, 3, 4, 5, 6, 6}},
    {2, 3, 4, {4, 0, 1, 2, 3, 4, 4, 4}},
};

void CopyRow(uint8_t* to, const uint8_t* from) {
  for (int i = 0; i < 8; ++i) to[i] = from[i];
}

// Rank number of a pawn square from the side of colour Us (own first rank 0).
template <Color Us> int ShelterRank(int sq) { return ColorTraits<Us>::RelativeRank(sq); }

// The pawn of set nearest to Us's first rank: lowest for white, highest
// for black. The set must not be empty.
template <Color Us> int NearestToOwnSide(Bitboard set) {
  if constexpr (Us == White)
    return LowestBit(set);
  else
    return HighestBit(set);
}

// Rank number of the pawn of set nearest Us's side, 0 when set is empty.
template <Color Us> int ShelterRankOf(Bitboard set) {
  return set ? ShelterRank<Us>(NearestToOwnSide<Us>(set)) : 0;
}

}  // namespace

void InitKingShelterTables() {
  for (int file = 0; file < 8; ++file) {
    KingShelterRecord& r = KingShelterTable[file];
    const bool kingSide = file >= 4;
    const FilePairRows& rows = QUEEN_SIDE_ROWS[kingSide ? 7 - file : file];
    auto fileSet = [kingSide](int f) { return FileMask[kingSide ? 7 - f : f]; };
    r.edgeFile = fileSet(rows.edge);
    r.middleFile = fileSet(rows.middle);
    r.innerFile = fileSet(rows.inner);
    CopyRow(r.ownEdge, OWN_EDGE);
    CopyRow(r.ownMiddle, OWN_MIDDLE);
    CopyRow(r.ownInner, OWN_INNER);
    CopyRow(r.stormEdge, STORM_EDGE);
    CopyRow(r.stormMiddle, STORM_MIDDLE);
    CopyRow(r.stormInner, STORM_INNER);
    CopyRow(r.diagonal, rows.diagonal);
    r.perfectSum = uint8_t(r.ownEdge[1] + r.ownMiddle[1] + r.ownInner[1]);
    r.substitute = 10;
  }
}

template <Color Us> int KingShelter(int square) {
  constexpr Color Them = ColorTraits<Us>::Them;
  const KingShelterRecord& r = KingShelterTable[FileOf(square)];
  const Bitboard ownPawns = pieceSets[ColorTraits<Us>::pieceOffset + WHITE_PAWN];
  const Bitboard enemyPawns = pieceSets[ColorTraits<Them>::pieceOffset + WHITE_PAWN];
  // Pawns behind the king's rank give no cover.
  const Bitboard own = ownPawns & (Us == White ? RanksFrom[RankOf(square)] : RanksUpTo[RankOf(square)]);

  const int rE = ShelterRankOf<Us>(own & r.edgeFile);
  const int rM = ShelterRankOf<Us>(own & r.middleFile);
  const int rI = ShelterRankOf<Us>(own & r.innerFile);
  int shelter = r.ownEdge[rE] + r.ownMiddle[rM] + r.ownInner[rI];
  if (shelter == r.perfectSum) shelter = r.substitute;

  shelter += r.diagonal[ShelterRankOf<Us>(own & KingDiagonal[square])];

  // The most advanced enemy pawn of each file; a storm pawn already stopped
  // by the own pawn directly in front of it counts half.
  const int eE = ShelterRankOf<Us>(enemyPawns & r.edgeFile);
  const int eM = ShelterRankOf<Us>(enemyPawns & r.middleFile);
  const int eI = ShelterRankOf<Us>(enemyPawns & r.innerFile);
  shelter += eE == rE + 1 ? r.stormEdge[eE] / 2 : r.stormEdge[eE];
  shelter += eM == rM + 1 ? r.stormMiddle[eM] / 2 : r.stormMiddle[eM];
  shelter += eI == rI + 1 ? r.stormInner[eI] / 2 : r.stormInner[eI];
  return shelter;
}

template int KingShelter<White>(int square);
template int KingShelter<Black>(int square);

int KingShelterWhite(int square) { return KingShelter<White>(square); }
int KingShelterBlack(int square) { return KingShelter<Black>(square); }
