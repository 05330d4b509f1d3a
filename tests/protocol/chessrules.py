"""A small, independent implementation of the rules of chess for the tests:
legal moves in coordinate notation, game end detection. Slow and simple on
purpose; it shares no code with the engine."""

START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"
KNIGHT = [(1, 2), (2, 1), (2, -1), (1, -2), (-1, -2), (-2, -1), (-2, 1), (-1, 2)]
KING = [(1, 0), (1, 1), (0, 1), (-1, 1), (-1, 0), (-1, -1), (0, -1), (1, -1)]
ROOK_DIRS = [(1, 0), (-1, 0), (0, 1), (0, -1)]
BISHOP_DIRS = [(1, 1), (1, -1), (-1, 1), (-1, -1)]


def sq_name(f, r):
    return "abcdefgh"[f] + "12345678"[r]


def placement_text(board):
    """The piece-placement field of a FEN for a {(file, rank): letter} board."""
    rows = []
    for r in range(7, -1, -1):
        row, empty = "", 0
        for f in range(8):
            p = board.get((f, r))
            if p is None:
                empty += 1
                continue
            if empty:
                row += str(empty)
                empty = 0
            row += p
        rows.append(row + (str(empty) if empty else ""))
    return "/".join(rows)


class Position:
    def __init__(self, fen=START_FEN):
        parts = fen.split()
        self.board = {}
        rank = 7
        for row in parts[0].split("/"):
            f = 0
            for c in row:
                if c.isdigit():
                    f += int(c)
                else:
                    self.board[(f, rank)] = c
                    f += 1
            rank -= 1
        self.white = parts[1] == "w"
        self.castling = parts[2] if len(parts) > 2 and parts[2] != "-" else ""
        self.ep = None
        if len(parts) > 3 and parts[3] != "-":
            self.ep = ("abcdefgh".index(parts[3][0]), int(parts[3][1]) - 1)
        self.halfmove = int(parts[4]) if len(parts) > 4 else 0
        self.fullmove = int(parts[5]) if len(parts) > 5 else 1
        self.history = [self.key()]

    def key(self):
        return (tuple(sorted(self.board.items())), self.white, self.castling, self.ep_key())

    def ep_key(self):
        # An en passant square counts for repetition only if a capture is possible.
        if self.ep is None:
            return None
        pawn = "P" if self.white else "p"
        d = -1 if self.white else 1
        for df in (-1, 1):
            if self.board.get((self.ep[0] + df, self.ep[1] + d)) == pawn:
                return self.ep
        return None

    def own(self, piece, white):
        return piece is not None and piece.isupper() == white

    def attacked(self, square, by_white):
        f, r = square
        b = self.board
        pawn_dir = -1 if by_white else 1
        for df in (-1, 1):
            p = b.get((f + df, r + pawn_dir))
            if p == ("P" if by_white else "p"):
                return True
        for df, dr in KNIGHT:
            if b.get((f + df, r + dr)) == ("N" if by_white else "n"):
                return True
        for df, dr in KING:
            if b.get((f + df, r + dr)) == ("K" if by_white else "k"):
                return True
        for dirs, kinds in ((ROOK_DIRS, "RQ"), (BISHOP_DIRS, "BQ")):
            for df, dr in dirs:
                x, y = f + df, r + dr
                while 0 <= x < 8 and 0 <= y < 8:
                    p = b.get((x, y))
                    if p is not None:
                        if self.own(p, by_white) and p.upper() in kinds:
                            return True
                        break
                    x, y = x + df, y + dr
        return False

    def king_square(self, white):
        k = "K" if white else "k"
        for s, p in self.board.items():
            if p == k:
                return s
        return None

    def in_check(self, white=None):
        white = self.white if white is None else white
        k = self.king_square(white)
        return k is not None and self.attacked(k, not white)

    def pseudo_moves(self):
        moves = []
        w = self.white
        b = self.board
        for (f, r), p in list(b.items()):
            if not self.own(p, w):
                continue
            kind = p.upper()
            if kind == "P":
                d = 1 if w else -1
                last = 7 if w else 0
                start = 1 if w else 6
                targets = []
                if (f, r + d) not in b:
                    targets.append((f, r + d))
                    if r == start and (f, r + 2 * d) not in b:
                        targets.append((f, r + 2 * d))
                for df in (-1, 1):
                    t = (f + df, r + d)
                    if 0 <= t[0] < 8 and ((t in b and not self.own(b[t], w)) or t == self.ep):
                        targets.append(t)
                for t in targets:
                    if t[1] == last:
                        for promo in "nbrq":
                            moves.append(((f, r), t, promo))
                    else:
                        moves.append(((f, r), t, ""))
            elif kind in "NK":
                for df, dr in (KNIGHT if kind == "N" else KING):
                    t = (f + df, r + dr)
                    if 0 <= t[0] < 8 and 0 <= t[1] < 8 and not self.own(b.get(t), w):
                        moves.append(((f, r), t, ""))
            else:
                dirs = {"R": ROOK_DIRS, "B": BISHOP_DIRS, "Q": ROOK_DIRS + BISHOP_DIRS}[kind]
                for df, dr in dirs:
                    x, y = f + df, r + dr
                    while 0 <= x < 8 and 0 <= y < 8:
                        t = b.get((x, y))
                        if t is None or not self.own(t, w):
                            moves.append(((f, r), (x, y), ""))
                        if t is not None:
                            break
                        x, y = x + df, y + dr
        # Castling: king and rook at home, squares empty, king not passing through check.
        rank = 0 if w else 7
        king = "K" if w else "k"
        rook = "R" if w else "r"
        if b.get((4, rank)) == king and not self.attacked((4, rank), not w):
            for right, rook_file, empty, path, to in (("K", 7, [5, 6], [5, 6], 6), ("Q", 0, [1, 2, 3], [3, 2], 2)):
                if (right if w else right.lower()) not in self.castling:
                    continue
                if b.get((rook_file, rank)) != rook:
                    continue
                if any((x, rank) in b for x in empty):
                    continue
                if any(self.attacked((x, rank), not w) for x in path):
                    continue
                moves.append(((4, rank), (to, rank), ""))
        return moves

    def text(self, move):
        (f, r), (tf, tr), promo = move
        return sq_name(f, r) + sq_name(tf, tr) + promo

    def legal_moves(self):
        result = []
        for m in self.pseudo_moves():
            undo = self._apply(m)
            if not self.in_check(not self.white):
                result.append(self.text(m))
            self._restore(undo)
        return result

    def _apply(self, move):
        saved = (dict(self.board), self.white, self.castling, self.ep, self.halfmove)
        (f, r), (tf, tr), promo = move
        b = self.board
        piece = b.pop((f, r))
        capture = (tf, tr) in b
        if piece.upper() == "P" and (tf, tr) == self.ep and not capture:
            b.pop((tf, r), None)
            capture = True
        if piece.upper() == "K" and abs(tf - f) == 2:
            rook_from, rook_to = ((7, r), (5, r)) if tf == 6 else ((0, r), (3, r))
            b[rook_to] = b.pop(rook_from)
        pawn_move = piece.upper() == "P"
        if promo:
            piece = promo.upper() if self.white else promo
        b[(tf, tr)] = piece
        self.ep = ((f, (r + tr) // 2) if pawn_move and abs(tr - r) == 2 else None)
        for sq, rights in (((4, 0), "KQ"), ((4, 7), "kq"), ((0, 0), "Q"), ((7, 0), "K"), ((0, 7), "q"), ((7, 7), "k")):
            if sq in ((f, r), (tf, tr)):
                self.castling = "".join(c for c in self.castling if c not in rights)
        self.halfmove = 0 if capture or pawn_move else self.halfmove + 1
        self.white = not self.white
        return saved

    def _restore(self, saved):
        self.board, self.white, self.castling, self.ep, self.halfmove = saved

    def play(self, text):
        """Plays a legal move given as text; raises ValueError otherwise."""
        for m in self.pseudo_moves():
            if self.text(m) == text:
                undo = self._apply(m)
                if self.in_check(not self.white):
                    self._restore(undo)
                    break
                self.history.append(self.key())
                if self.white:
                    self.fullmove += 1
                return
        raise ValueError("illegal move %s" % text)

    def fen(self):
        """The position as a FEN; the en passant field names the square behind
        any double push, capturable or not."""
        rights = "".join(c for c in "KQkq" if c in self.castling) or "-"
        ep = sq_name(*self.ep) if self.ep else "-"
        return "%s %s %s %s %d %d" % (placement_text(self.board), "w" if self.white else "b", rights, ep,
                                      self.halfmove, self.fullmove)

    def insufficient_material(self):
        pieces = [p.upper() for p in self.board.values() if p.upper() != "K"]
        return not pieces or pieces in (["N"], ["B"])

    def result(self):
        """None while the game goes on, else a reason text."""
        if not self.legal_moves():
            return "checkmate" if self.in_check() else "stalemate"
        if self.halfmove >= 100:
            return "fifty moves"
        if self.history.count(self.history[-1]) >= 3:
            return "repetition"
        if self.insufficient_material():
            return "insufficient material"
        return None
