#include "board/fen.h"

#include <cstring>

#include "board/move_replay.h"
#include "board/position.h"
#include "board/setup.h"
#include "board/text_word.h"
#include "board/upcalls.h"
#include "core/types.h"
#include "eval/gain.h"

const char* const START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

namespace {

// Decimal value of a counter field (sign, then digits), low 8 bits kept.
uint8_t CounterValue(const Word& w) {
  size_t i = 0;
  bool negative = false;
  if (i < w.length && (w.start[i] == '+' || w.start[i] == '-')) negative = w.start[i++] == '-';
  uint32_t value = 0;
  for (; i < w.length && w.start[i] >= '0' && w.start[i] <= '9'; ++i) value = value * 10 + uint32_t(w.start[i] - '0');
  return uint8_t(negative ? 0u - value : value);
}

struct CastlingText {
  const char* text;
  uint8_t rights;
};
constexpr CastlingText CASTLING_TEXTS[16] = {
    {"KQkq", 15}, {"Qkq", 14}, {"Kkq", 13}, {"kq", 12}, {"KQq", 11}, {"Qq", 10}, {"Kq", 9}, {"q", 8},
    {"KQk", 7},   {"Qk", 6},   {"Kk", 5},   {"k", 4},   {"KQ", 3},   {"Q", 2},   {"K", 1},  {"-", 0}};

// The en passant square named by the field when it can really be taken:
// the right rank, the square empty, the enemy pawn that just moved behind
// it, and a pawn of the side to move ready to capture onto it; else 0.
uint8_t EpSquareOfField(const Word& w) {
  if (w.length < 2) return 0;
  const int file = w.start[0] - 'a', rank = w.start[1] - '1';
  if (file < 0 || file > 7 || rank < 0 || rank > 7) return 0;
  const int s = MakeSquare(file, rank);
  if (board[s]) return 0;
  if (sideToMove) {
    if (rank != 5 || board[s - 8] != BLACK_PAWN) return 0;
    if ((file > 0 && board[s - 9] == WHITE_PAWN) || (file < 7 && board[s - 7] == WHITE_PAWN)) return uint8_t(s);
  } else {
    if (rank != 2 || board[s + 8] != WHITE_PAWN) return 0;
    if ((file > 0 && board[s + 7] == BLACK_PAWN) || (file < 7 && board[s + 9] == BLACK_PAWN)) return uint8_t(s);
  }
  return 0;
}

}  // namespace

void ParseFenBoard(const char* placement) {
  memset(board, 0, sizeof board);
  int rank = 7, file = 0;
  for (const char* c = placement; *c && !IsBlank(*c); ++c) {
    if (*c == '/') {
      --rank;
      file = 0;
      continue;
    }
    if (*c >= '1' && *c <= '8') {
      file += *c - '0';
      if (file > 8) ParseErrorHook("placement runs past file h");
    } else {
      int code;
      switch (*c) {
        case 'P': code = WHITE_PAWN; break;
        case 'N': code = WHITE_KNIGHT; break;
        case 'B': code = WHITE_BISHOP_LIGHT; break;
        case 'R': code = WHITE_ROOK; break;
        case 'Q': code = WHITE_QUEEN; break;
        case 'K': code = WHITE_KING; break;
        case 'p': code = BLACK_PAWN; break;
        case 'n': code = BLACK_KNIGHT; break;
        case 'b': code = BLACK_BISHOP_LIGHT; break;
        case 'r': code = BLACK_ROOK; break;
        case 'q': code = BLACK_QUEEN; break;
        case 'k': code = BLACK_KING; break;
        default:
          ParseErrorHook("bad placement character %c", *c);
          continue;
      }
      if (file <= 7 && rank >= 0) {
        const int sq = MakeSquare(file, rank);
        // Bishops carry the colour of their square: light 4/12, dark 5/13.
        if ((code & 7) == BISHOP_LIGHT && !(LIGHT_SQUARES & SquareBit(sq))) ++code;
        board[sq] = uint8_t(code);
      } else {
        ParseErrorHook("placement piece off the board");
      }
      ++file;
    }
    if (rank <= 0 && file > 7) break;
  }
}

const char* ParseFen(const char* text) {
  // Each field moves the text on by its length plus one, from wherever the
  // previous field left it.
  Word w = ReadWord(text);
  ParseFenBoard(w.start);
  text = Advance(text, w.length + 1);

  memset(plyStack, 0, 256 * sizeof(PlyState));
  currentPly = plyStack;
  // Nothing can see the replayed keys before the next search rebuilds them.
  repetitionHeight = 0;

  w = ReadWord(text);
  if (w.length && w.start[0] == 'w') sideToMove = 1;
  else if (w.length && w.start[0] == 'b') sideToMove = 0;
  else ParseErrorHook("bad side to move");
  text = Advance(text, w.length + 1);

  w = ReadWord(text);
  uint8_t rights = 0;
  bool known = false;
  for (const CastlingText& t : CASTLING_TEXTS) {
    if (w.Is(t.text)) {
      rights = t.rights;
      known = true;
      break;
    }
  }
  if (!known) ParseErrorHook("bad castling field");
  currentPly->castling = rights;
  text = Advance(text, w.length + 1);

  w = ReadWord(text);
  currentPly->epSquare = 0;
  if (!w.Is("-")) {
    currentPly->epSquare = EpSquareOfField(w);
    if (!currentPly->epSquare) ParseErrorHook("bad en passant field");
  }
  text = Advance(text, w.length + 1);

  w = ReadWord(text);
  currentPly->reversibleCount = CounterValue(w);
  text = Advance(text, w.length + 1);

  w = ReadWord(text);  // the full-move number is not used
  text = Advance(text, w.length + 1);

  SetUpPosition();
  return text;
}

void PositionCommand(const char* text) {
  whiteNodes = 0;
  blackNodes = 0;
  nullNodes = 0;
  Word w = ReadWord(text);
  if (w.Is("startpos")) {
    ParseFen(START_FEN);
    text = Advance(text, 9);
  } else if (w.Is("fen")) {
    text = ParseFen(Advance(text, 4));
  }
  if (*text) {
    w = ReadWord(text);
    if (w.Is("moves")) ApplyMoveList(Advance(text, 6));
  }
  if (newGamePending) ClearPositionalGains();
}
