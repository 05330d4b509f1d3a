#!/usr/bin/env python3
"""Seeded UCI fuzzer: drives a built engine through pipes as a GUI would and
throws odd but possible input at it: random and near-legal FENs, long games
and junk words after "position ... moves", random "go" lines with odd clock
values, ponder and infinite searches ended by "stop" or "ponderhit",
options and "isready" interleaved, "stop" at random moments.

    python3 tests/tools/uci_fuzz.py [--seconds 60] [--count N] [--seed S]
                                    [--no-timing] [--margin MS] -- ENGINE...

Checks: the engine neither dies nor writes to standard error (sanitizer
reports land there); every "go" gets exactly one "bestmove", legal for the
position (checked by the independent rules module), "NULL" only where no
legal move exists or the position is one the engine refuses; a ponder move
is legal after the best move; "isready" is answered at once, also during a
search; an infinite or ponder search never answers before "stop" or
"ponderhit"; "go movetime N" answers within N plus the margin (skip with
--no-timing for sanitizer builds). Stops by itself after --seconds or
--count commands, prints a summary and exits non-zero on any failure. A
failing session's last commands are printed so the fault can be replayed.
"""
import argparse
import os
import random
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "protocol"))
from chessrules import Position, START_FEN, placement_text, sq_name  # noqa: E402
from engine_session import EngineSession  # noqa: E402

CASTLING_TEXTS = {"KQkq", "Qkq", "Kkq", "kq", "KQq", "Qq", "Kq", "q", "KQk", "Qk", "Kk", "k", "KQ", "Q",
                  "K", "-"}
PIECES = "PNBRQ"
MATE_FENS = [
    "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1",        # stalemate
    "7k/6Q1/6K1/8/8/8/8/8 b - - 0 1",        # mate
    "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3",
    "k7/8/1QK5/8/8/8/8/8 b - - 0 1",
    "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1",
    "8/8/8/8/8/5k2/5p2/5K2 w - - 0 1",
    "4k3/4P3/4K3/8/8/8/8/8 b - - 0 1",
    "K7/8/1q6/8/8/8/8/7k w - - 0 1",
    "3qk3/8/8/8/8/8/8/R3K2R w KQ - 120 200",
    "7k/8/8/8/8/8/8/K6R w - - 99 80",
]


class Failure(Exception):
    pass


# ----------------------------------------------------------------------------
# Positions and what the engine is expected to make of them.

def engine_ep_ok(board, white, field):
    """The en passant field as the engine accepts it: the right rank, the
    square empty, the enemy pawn behind it, a pawn of ours beside that one."""
    if len(field) < 2 or field[0] not in "abcdefgh" or field[1] not in "12345678":
        return False
    f, r = "abcdefgh".index(field[0]), int(field[1]) - 1
    if (f, r) in board:
        return False
    if white:
        if r != 5 or board.get((f, 4)) != "p":
            return False
        return board.get((f - 1, 4)) == "P" or board.get((f + 1, 4)) == "P"
    if r != 2 or board.get((f, 3)) != "P":
        return False
    return board.get((f - 1, 3)) == "p" or board.get((f + 1, 3)) == "p"


def usable(board, white):
    """The engine's own test of a position it may search."""
    counts = {}
    for p in board.values():
        counts[p] = counts.get(p, 0) + 1
    if counts.get("K", 0) != 1 or counts.get("k", 0) != 1:
        return False
    if counts.get("P", 0) > 8 or counts.get("p", 0) > 8:
        return False
    if sum(v for k, v in counts.items() if k.isupper()) > 16:
        return False
    if sum(v for k, v in counts.items() if k.islower()) > 16:
        return False
    if any(p in "Pp" and r in (0, 7) for (f, r), p in board.items()):
        return False
    probe = Position("%s %s - - 0 1" % (placement_text(board), "w" if white else "b"))
    return not probe.in_check(not white)


def model_of_fen(fen):
    """(Position or None, fen text to send). None: the engine should refuse
    the position. The model gets the fields as the engine reads them."""
    fields = fen.split(" ")
    pos = Position("%s %s - - 0 1" % (fields[0], fields[1]))
    if not usable(pos.board, pos.white):
        return None
    castling = fields[2] if fields[2] in CASTLING_TEXTS else "-"
    ep = fields[3] if fields[3] != "-" and engine_ep_ok(pos.board, pos.white, fields[3]) else "-"
    half = int(fields[4]) % 256 if fields[4].isdigit() else 0
    model = Position("%s %s %s %s %d 1" % (fields[0], fields[1], castling, ep, half))
    return model


def random_board(rng):
    board = {}
    squares = [(f, r) for f in range(8) for r in range(8)]
    rng.shuffle(squares)
    style = rng.random()
    if style < 0.25:    # few men: endings, near mates and stalemates
        n = rng.randint(0, 4)
    elif style < 0.45:  # many queens
        n = rng.randint(6, 24)
    else:
        n = rng.randint(2, 28)
    it = iter(squares)
    board[next(it)] = "K"
    board[next(it)] = "k"
    if rng.random() < 0.04:  # a second king or a missing one
        s = next(it)
        board[s] = rng.choice("Kk")
    if rng.random() < 0.03:
        del board[rng.choice(list(board))]
    for _ in range(n):
        s = next(it)
        if style >= 0.25 and style < 0.45 and rng.random() < 0.6:
            kind = "Q"
        else:
            kind = rng.choice("PPPNBRQ")
        if kind == "P" and s[1] in (0, 7) and rng.random() < 0.9:
            kind = "N"
        board[s] = kind if rng.random() < 0.5 else kind.lower()
    return board


def random_fen(rng):
    board = random_board(rng)
    white = rng.random() < 0.5
    if rng.random() < 0.3:
        # Put the kings and rooks home sometimes, so castling rights mean something.
        for s in [s for s, p in board.items() if p in "Kk"]:
            del board[s]
        for s, p in (((4, 0), "K"), ((4, 7), "k")):
            board[s] = p
        for s, p in (((0, 0), "R"), ((7, 0), "R"), ((0, 7), "r"), ((7, 7), "r")):
            if rng.random() < 0.7:
                board[s] = p
    castling = rng.choice(sorted(CASTLING_TEXTS) + ["KQkq", "KQkq", "kqKQ", "X", "KQkqK", "-"])
    ep = "-"
    r = rng.random()
    if r < 0.3:
        ep = sq_name(rng.randrange(8), rng.randrange(8))
    elif r < 0.5:
        # A real double push just played, sometimes.
        f = rng.randrange(8)
        if white:
            board.pop((f, 6), None)
            board.pop((f, 5), None)
            board[(f, 4)] = "p"
            if rng.random() < 0.7:
                board[(max(0, min(7, f + rng.choice((-1, 1)))), 4)] = "P"
            ep = sq_name(f, 5)
        else:
            board.pop((f, 1), None)
            board.pop((f, 2), None)
            board[(f, 3)] = "P"
            if rng.random() < 0.7:
                board[(max(0, min(7, f + rng.choice((-1, 1)))), 3)] = "p"
            ep = sq_name(f, 2)
        if "K" not in board.values():
            board[(4, 0) if (4, 0) not in board else (7, 0)] = "K"
        if "k" not in board.values():
            board[(4, 7) if (4, 7) not in board else (0, 7)] = "k"
    half = rng.choice([0, 0, 1, 5, 49, 99, 100, 101, 150, 255, 256, 300, 1000, rng.randrange(200)])
    full = rng.choice([1, 1, 40, 300, 65535])
    return "%s %s %s %s %d %d" % (placement_text(board), "w" if white else "b", castling, ep, half, full)


def near_mate_fen(rng):
    """A random lone king against a few heavy pieces: mates and stalemates."""
    for _ in range(50):
        board = {}
        squares = [(f, r) for f in range(8) for r in range(8)]
        rng.shuffle(squares)
        it = iter(squares)
        board[next(it)] = "K"
        board[next(it)] = "k"
        strong_white = rng.random() < 0.5
        for _ in range(rng.randint(1, 3)):
            k = rng.choice("QQRRBNP")
            s = next(it)
            if k == "P" and s[1] in (0, 7):
                k = "Q"
            board[s] = k if strong_white else k.lower()
        white = not strong_white if rng.random() < 0.8 else strong_white
        fen = "%s %s - - %d 1" % (placement_text(board), "w" if white else "b", rng.choice([0, 0, 99, 100]))
        model = model_of_fen(fen)
        if model is not None and len(model.legal_moves()) <= 3:
            return fen
    return rng.choice(MATE_FENS)


# ----------------------------------------------------------------------------
# Games for "position startpos moves ...".

def random_game(rng, max_plies):
    pos = Position()
    moves = []
    while len(moves) < max_plies:
        legal = pos.legal_moves()
        if not legal:
            break
        # Bias to captures and promotions now and then, so games end in
        # sparse positions, and to queen promotions for many queens.
        promos = [m for m in legal if len(m) == 5]
        m = rng.choice(promos) if promos and rng.random() < 0.8 else rng.choice(legal)
        pos.play(m)
        moves.append(m)
    return moves


class Fuzzer:
    def __init__(self, args):
        self.args = args
        self.rng = random.Random(args.seed)
        self.command = args.engine
        self.stderr_path = os.path.join(tempfile.mkdtemp(prefix="uci_fuzz_"), "stderr.txt")
        self.session = None
        self.history = []        # commands of the current session
        self.sent = 0
        self.stats = {"go": 0, "positions": 0, "sessions": 0, "stop": 0, "ponderhit": 0, "isready": 0,
                      "setoption": 0, "ucinewgame": 0, "junk": 0, "fens": 0, "games": 0}
        self.failures = []
        self.games = []
        self.ponder_option = False
        self.ponderhit_mode = "Sometimes"
        self.model = Position()  # None: refused; "unknown": not modelled
        self.margin = args.margin / 1000.0
        self.scale = args.timeout_scale

    # -- session handling -----------------------------------------------------

    def start(self):
        open(self.stderr_path, "w").close()
        wrapped = ["sh", "-c", 'exec "$@" 2>>"$UCI_FUZZ_STDERR"', "sh"] + self.command
        env = {"UCI_FUZZ_STDERR": self.stderr_path, "WINEDEBUG": "-all",
               "ASAN_OPTIONS": "detect_leaks=0:abort_on_error=0",
               "UBSAN_OPTIONS": "print_stacktrace=1"}
        self.session = EngineSession(wrapped, env=env)
        self.history = []
        self.stats["sessions"] += 1
        self.ponder_option = False
        self.ponderhit_mode = "Sometimes"
        self.model = Position()
        self.send("uci")
        self.read_until(lambda l: l == "uciok", 20)
        self.isready()

    def stderr_text(self):
        try:
            with open(self.stderr_path, "r", errors="replace") as f:
                return f.read()
        except OSError:
            return ""

    def fail(self, message):
        raise Failure(message)

    def send(self, line):
        self.history.append(line)
        self.sent += 1
        try:
            self.session.send(line)
        except (BrokenPipeError, OSError):
            self.fail("engine gone while sending %r" % line)

    def read_line(self, timeout):
        try:
            line = self.session.read_line(timeout * self.scale)
        except TimeoutError:
            self.fail("no output within %.1f s after %r" % (timeout * self.scale, self.history[-1:]))
        if line is None:
            self.fail("engine output ended (exit status %r)" % self.session.proc.poll())
        if line.endswith("\r"):
            line = line[:-1]
        if line.startswith("bestmove"):
            self.bestmoves += 1
        return line

    def read_until(self, predicate, timeout):
        deadline = time.time() + timeout * self.scale
        seen = []
        while True:
            left = max(0.01, (deadline - time.time()) / self.scale)
            line = self.read_line(left)
            seen.append(line)
            if predicate(line):
                return seen

    def isready(self, timeout=5.0):
        """Lines before the readyok of an isready sent now; none may be a bestmove."""
        self.stats["isready"] += 1
        before = self.bestmoves
        self.send("isready")
        lines = self.read_until(lambda l: l == "readyok", timeout)
        if self.bestmoves != before:
            self.fail("stray bestmove while idle: %r" % [l for l in lines if l.startswith("bestmove")])
        return lines

    # -- actions ----------------------------------------------------------------

    def act_setoption(self):
        self.stats["setoption"] += 1
        r = self.rng.random()
        if r < 0.35:
            value = self.rng.choice([4, 5, 8, 16, 32, 64, self.rng.randint(4, 64), 3, 0, -1, 99999999999999999999])
            self.send("setoption name Hash value %s" % value)
        elif r < 0.65:
            value = self.rng.choice(["true", "false", "true", "yes", "0", "maybe", ""])
            self.send("setoption name Ponder value %s" % value)
            if value in ("true", "yes"):
                self.ponder_option = True
            elif value in ("false", "0"):
                self.ponder_option = False
        elif r < 0.9:
            value = self.rng.choice(["Never", "Sometimes", "Always", "always", ""])
            self.send("setoption name Move on Ponderhit value %s" % value)
            if value in ("Never", "Sometimes", "Always"):
                self.ponderhit_mode = value
        else:
            self.send(self.rng.choice(["setoption", "setoption name", "setoption name Hash",
                                       "setoption value 5 name Hash", "setoption name  value ",
                                       "setoption name Nothing value 1"]))

    def act_newgame(self):
        self.stats["ucinewgame"] += 1
        self.send("ucinewgame")
        self.model = Position()

    def act_junk(self):
        self.stats["junk"] += 1
        self.send(self.rng.choice(["", " ", "hello", "stop", "ponderhit", "xyzzy 1 2 3", "\t", "isready now",
                                   "uci x", "ucinewgame x", "Go depth 3", "POSITION startpos",
                                   "debug on", "register later", "bestmove e2e4", "info string x",
                                   "quit now", "positionx", "\x01\x02"]))

    def act_position(self):
        self.stats["positions"] += 1
        r = self.rng.random()
        if r < 0.45:
            self.stats["fens"] += 1
            fen = near_mate_fen(self.rng) if self.rng.random() < 0.25 else random_fen(self.rng)
            model = model_of_fen(fen)
            line = "position fen " + fen
            if model is not None and self.rng.random() < 0.3:
                words, model = self.move_words(model, self.rng.randint(1, 12))
                line += " moves " + " ".join(words)
            self.send(line)
            self.model = model
        elif r < 0.85:
            self.stats["games"] += 1
            if not self.games or self.rng.random() < 0.15:
                self.games.append(random_game(self.rng, self.rng.choice([40, 150, 300, 600])))
            game = self.rng.choice(self.games)
            n = self.rng.randint(0, len(game))
            words, model = self.replay_with_junk(game[:n])
            self.send("position startpos moves " + " ".join(words))
            self.model = model
        elif r < 0.93:
            # Knights out and back: a long game of repetitions, past the
            # stacks' sizes.
            self.stats["games"] += 1
            cycle = ["g1f3", "g8f6", "f3g1", "f6g8"]
            n = self.rng.randint(100, 1400)
            words = [cycle[i % 4] for i in range(n)]
            self.send("position startpos moves " + " ".join(words))
            model = Position()
            for w in words[-(n % 4):] if n % 4 else []:
                model.play(w)
            self.model = model
        else:
            line = self.rng.choice(["position", "position ", "position startpos", "position startpos moves",
                                    "position fen", "position fen 8/8/8/8", "position fen 8/8/8/8/8/8/8/8 w",
                                    "position startpos moves e2e4 e7e5 0000 g1f3",
                                    "position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 moves",
                                    "position fen 9/8/8/8/8/8/8/8 w - - 0 1",
                                    "position fen rnbqkbnrrr/pppppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
                                    "position fen K7/8/8/8/8/8/8/7k w - - 0 1 moves a1a2 h1h2 a2a3",
                                    "position fen 4k3/8/8/8/8/8/8/4K2R w K - 0 1 moves e1g1 e8d8",
                                    "position startpos moves e2e4 e7e5 e1e2 e8e7 e2e1 e7e8 e1e2"])
            self.send(line)
            self.model = "unknown"

    def move_words(self, model, count):
        words = []
        for _ in range(count):
            legal = model.legal_moves()
            if not legal:
                break
            m = self.rng.choice(legal)
            model.play(m)
            words.append(m)
        return words, model

    def replay_with_junk(self, moves):
        """The moves, with junk words here and there; the engine skips a
        word that matches no legal move, so the model does the same."""
        model = Position()
        words = []
        junk_rate = self.rng.choice([0, 0, 0.01, 0.05])
        for m in moves:
            if junk_rate and self.rng.random() < junk_rate:
                j = self.rng.choice(["0000", "xx", "e9e4", "a1a1", "e2", "z1z2", "e2e4e5e6", "e7e8",
                                     "h1h8", "b1b3", "moves", "e1g1", m[:4] + "k"])
                words.append(j)
                if self.model_word_legal(model, j):
                    model.play(self.effective(j))
                    # The game itself now differs: stop here.
                    return words, model
            words.append(m)
            model.play(m)
        if moves and self.rng.random() < 0.2:
            words.append(self.rng.choice(["junk", "e2e4", "a7a8q", "e1g1"]))
            if self.model_word_legal(model, words[-1]):
                model.play(self.effective(words[-1]))
        return words, model

    @staticmethod
    def effective(word):
        return word[:4] + (word[4] if len(word) == 5 and word[4] in "nbrq" else "")

    def model_word_legal(self, model, word):
        if len(word) < 4 or word[0] not in "abcdefgh" or word[2] not in "abcdefgh":
            return False
        if word[1] not in "12345678" or word[3] not in "12345678":
            return False
        return self.effective(word) in model.legal_moves()

    def go_line(self):
        """A random go line and the limits it sets: (line, kind, movetime ms)."""
        rng = self.rng
        words = ["go"]
        movetime = None
        kind = "finite"
        r = rng.random()
        if r < 0.25:
            words += ["depth", str(rng.randint(1, 12) if rng.random() < 0.95 else rng.choice([0, -3, 400]))]
        elif r < 0.45:
            movetime = rng.randint(1, 200) if rng.random() < 0.95 else rng.choice([0, -5])
            words += ["movetime", str(movetime)]
            movetime = max(movetime, 1)
        elif r < 0.8:
            def clock():
                return str(rng.choice([rng.randint(1, 300), rng.randint(300, 60000), 0, -100,
                                       10 ** 12, 2 ** 63, rng.randint(60000, 3600000)]))
            for w in ("wtime", "btime", "winc", "binc", "movestogo"):
                if rng.random() < 0.7:
                    if w == "movestogo":
                        words += [w, str(rng.choice([1, 2, 3, 10, 40, 0, -1, 10 ** 9]))]
                    elif w in ("winc", "binc"):
                        words += [w, str(rng.choice([0, 10, 100, 1000, -5, 10 ** 12]))]
                    else:
                        words += [w, clock()]
        elif r < 0.9:
            words += ["infinite"]
            kind = "infinite"
        else:
            words += ["ponder"]
            if rng.random() < 0.5:
                words += ["wtime", str(rng.randint(100, 20000)), "btime", str(rng.randint(100, 20000))]
            if rng.random() < 0.3:
                words += ["movetime", str(rng.randint(20, 300))]
            kind = "ponder" if self.ponder_option else "finite?"
        if rng.random() < 0.05:
            words.append(rng.choice(["depth", "movetime", "wtime", "movestogo"]))  # value missing
        if rng.random() < 0.05:
            words.insert(rng.randrange(1, len(words) + 1), rng.choice(["searchmoves", "e2e4", "nodes", "mate"]))
        return " ".join(words), kind, movetime

    def act_go(self):
        self.stats["go"] += 1
        line, kind, movetime = self.go_line()
        words = line.split()
        limited = self.has_limit(words, "depth") or self.has_limit(words, "movetime") or self.has_own_clock(words)
        if kind == "finite?":
            kind = "finite"  # "ponder" with the option off is an ordinary search
        model = self.model
        refused = model is None
        before = self.bestmoves
        start = time.time()
        self.send(line)
        out = []
        if kind == "finite" and not limited:
            # Analysis without limits: it runs until stopped, or ends by
            # itself when nothing is left to search.
            time.sleep(self.rng.choice([0, 0.01, 0.1]))
            self.stats["stop"] += 1
            self.send("stop")
            out += self.read_until(lambda l: l.startswith("bestmove"), 3.0)
        elif kind in ("infinite", "ponder"):
            # Nothing may answer before the interface's word; isready is
            # answered meanwhile, at once.
            time.sleep(self.rng.choice([0, 0.01, 0.05, 0.2]))
            out += self.isready_allowing_bestmove()
            early = self.bestmoves > before
            if early and not refused and model != "unknown":
                self.fail("%r answered before stop: %r" % (line, out[-3:]))
            if not early and kind == "ponder" and self.rng.random() < 0.6:
                self.stats["ponderhit"] += 1
                self.send("ponderhit")
                if self.rng.random() < 0.5:
                    out += self.isready_allowing_bestmove()
                if self.bestmoves == before and limited:
                    out += self.read_until(lambda l: l.startswith("bestmove"), 60)
                if self.bestmoves == before:
                    self.stats["stop"] += 1
                    self.send("stop")
                    out += self.read_until(lambda l: l.startswith("bestmove"), 3.0)
            elif not early:
                if self.rng.random() < 0.3:
                    # Dropped while a search runs: the position stays.
                    self.stats["dropped"] = self.stats.get("dropped", 0) + 1
                    self.send(self.rng.choice(["position startpos moves e2e4", "go depth 1",
                                               "setoption name Hash value 8",
                                               "position fen 8/8/8/8/8/8/8/8 w - - 0 1", "go infinite"]))
                self.stats["stop"] += 1
                # "ucinewgame" stops a search as "stop" does and changes nothing else;
                # a "stop" may come in one write with another line.
                self.send(self.rng.choice(["stop", "stop", "stop", "ucinewgame", "isready\nstop",
                                           "junk\nstop"]))
                out += self.read_until(lambda l: l.startswith("bestmove"), 3.0)
        else:
            stopped = False
            clock = self.own_clock_ms(words)
            bound = None
            if movetime is not None and not self.has_limit(words, "depth"):
                bound = movetime / 1000.0
            if clock is not None and not self.has_limit(words, "movetime"):
                # The hard limit keeps a search inside the side's clock.
                if clock <= 3000 or (clock <= 20000 and self.rng.random() < 0.3):
                    bound = max(clock, 10) / 1000.0
                else:
                    # A long think is the engine's right: stop it.
                    time.sleep(self.rng.random() * 0.3)
                    self.stats["stop"] += 1
                    self.send("stop")
                    stopped = True
            if model == "unknown" and not (self.has_limit(words, "depth") or self.has_limit(words, "movetime")):
                # Which side moves, so whose clock counts, is not modelled here.
                time.sleep(self.rng.random() * 0.2)
                self.stats["stop"] += 1
                self.send("stop")
                stopped = True
            if not stopped and self.has_limit(words, "depth") and not self.has_limit(words, "movetime"):
                value = words[words.index("depth") + 1]
                if value.lstrip("-").isdigit() and int(value) > 14:
                    time.sleep(self.rng.random() * 0.2)
                    self.stats["stop"] += 1
                    self.send("stop")
                    stopped = True
            if not stopped and self.rng.random() < 0.15:
                time.sleep(self.rng.choice([0, 0.001, 0.01, 0.05]))
                self.stats["stop"] += 1
                self.send("stop")
                stopped = True
            if stopped:
                out += self.read_until(lambda l: l.startswith("bestmove"), 3.0)
            else:
                out += self.slow_search(20.0 if bound is None else bound + 5.0)
            elapsed = time.time() - start
            if bound is not None and not stopped and not self.args.no_timing:
                if elapsed > bound + self.margin:
                    self.fail("%r answered after %.0f ms" % (line, elapsed * 1000))
        # Exactly one bestmove: nothing more before the next readyok.
        self.isready()
        if self.bestmoves - before != 1:
            self.fail("%d bestmove lines for %r" % (self.bestmoves - before, line))
        self.check_bestmove([l for l in out if l.startswith("bestmove")][-1], model, line)
        if self.rng.random() < 0.3:
            self.check_info(out, model)

    def slow_search(self, seconds):
        """Lines up to the bestmove; a deep search of a crowded board may
        take long, so after the given time it is stopped (and counted)."""
        seen = []
        deadline = time.time() + seconds * self.scale
        while time.time() < deadline:
            try:
                line = self.session.read_line(0.2)
            except TimeoutError:
                continue
            if line is None:
                self.fail("engine output ended (exit status %r)" % self.session.proc.poll())
            line = line.rstrip("\r")
            seen.append(line)
            if line.startswith("bestmove"):
                self.bestmoves += 1
                return seen
        self.stats["slow"] = self.stats.get("slow", 0) + 1
        self.send("stop")
        return seen + self.read_until(lambda l: l.startswith("bestmove"), 3.0)

    @staticmethod
    def has_limit(words, key):
        return key in words[:-1]

    def own_clock_ms(self, words):
        """The side to move's clock as the engine reads it, or None."""
        if not isinstance(self.model, Position):
            return None
        key = "wtime" if self.model.white else "btime"
        if key not in words[:-1]:
            return None
        # The value is the word after the last mention of the keyword.
        i = len(words) - 2 - words[::-1][1:].index(key)
        try:
            return max(0, int(words[i + 1]))
        except ValueError:
            return 0

    def has_own_clock(self, words):
        if not isinstance(self.model, Position):
            return "wtime" in words[:-1] or "btime" in words[:-1]
        return ("wtime" if self.model.white else "btime") in words[:-1]

    def isready_allowing_bestmove(self):
        self.send("isready")
        return self.read_until(lambda l: l == "readyok", 2.0)

    def check_info(self, lines, model):
        """Principal variations are legal move sequences; "mate 0" and
        "pv NULL" only where the side to move has no move."""
        if not isinstance(model, Position) or not model.legal_moves():
            return
        for line in lines:
            if not line.startswith("info"):
                continue
            words = line.split()
            if "score" in words:
                i = words.index("score")
                if words[i + 1:i + 3] == ["mate", "0"]:
                    self.fail("mate 0 reported: %r" % line)
            if "pv" not in words:
                continue
            pos = Position(model.fen())
            for m in words[words.index("pv") + 1:]:
                if m not in pos.legal_moves():
                    self.fail("illegal move %s in pv %r of %s" % (m, line, model.fen()))
                pos.play(m)

    def check_bestmove(self, line, model, go):
        words = line.split()
        if len(words) not in (2, 4) or (len(words) == 4 and words[2] != "ponder"):
            self.fail("malformed %r" % line)
        best = words[1]
        if model == "unknown":
            return
        if model is None:
            if best != "NULL":
                self.fail("%r on a refused position" % line)
            return
        legal = model.legal_moves()
        if best == "NULL":
            if legal:
                self.fail("bestmove NULL with legal moves %s after %r" % (sorted(legal)[:8], go))
            if len(words) == 4:
                self.fail("ponder move after NULL: %r" % line)
            return
        if best not in legal:
            self.fail("illegal bestmove %r in %s (legal %s)" % (best, model.fen(), sorted(legal)))
        if len(words) == 4:
            after = Position(model.fen())
            after.play(best)
            if words[3] not in after.legal_moves():
                self.fail("illegal ponder move %r after %s in %s" % (words[3], best, model.fen()))

    # -- the run --------------------------------------------------------------

    def step(self):
        r = self.rng.random()
        if r < 0.40:
            self.act_position()
            self.act_go()
        elif r < 0.65:
            self.act_go()
        elif r < 0.75:
            self.act_setoption()
        elif r < 0.82:
            self.act_newgame()
        elif r < 0.90:
            self.act_junk()
        elif r < 0.995:
            self.isready()
        else:
            self.act_end()

    def act_end(self):
        """"quit" or the end of input, during a search or idle: exit status 0,
        a bestmove only where the search must give one."""
        self.stats["ends"] = self.stats.get("ends", 0) + 1
        searching = (self.rng.random() < 0.7 and isinstance(self.model, Position)
                     and bool(self.model.legal_moves()))
        finite = self.rng.random() < 0.5
        if searching:
            self.send("go depth 3" if finite else "go infinite")
            time.sleep(self.rng.random() * 0.05)
        quit = self.rng.random() < 0.5
        if quit:
            self.send("quit")
        else:
            self.history.append("<end of input>")
            self.session.close_input()
        lines = []
        while True:
            try:
                line = self.session.read_line(10 * self.scale)
            except TimeoutError:
                self.fail("engine did not end")
            if line is None:
                break
            lines.append(line.rstrip("\r"))
        try:
            status = self.session.wait_exit(10 * self.scale)
        except Exception:  # noqa: BLE001
            self.fail("engine did not exit")
        if status != 0:
            self.fail("exit status %r" % status)
        answers = [l for l in lines if l.startswith("bestmove")]
        if searching and not quit and len(answers) != 1:
            self.fail("end of input during a search gave %d bestmove lines" % len(answers))
        if answers and not searching:
            self.fail("unexpected %r" % answers)
        if answers and quit and not finite:
            self.fail("quit during go infinite answered %r" % answers)
        if answers:
            self.check_bestmove(answers[-1], self.model, "go")
        self.check_stderr()
        self.session.kill()
        self.session = None

    def check_stderr(self):
        text = self.stderr_text()
        if text.strip():
            self.fail("standard error:\n" + text[-4000:])

    def run(self):
        deadline = time.time() + self.args.seconds
        self.bestmoves = 0
        while time.time() < deadline and self.sent < self.args.count and len(self.failures) < self.args.max_failures:
            if self.session is None:
                self.bestmoves = 0
                try:
                    self.start()
                except Failure as e:
                    self.record(e)
                    continue
            try:
                self.step()
                if self.rng.random() < 0.02:
                    self.check_stderr()
            except Failure as e:
                self.record(e)
        if self.session is not None:
            try:
                self.send("quit")
                status = self.session.wait_exit(10)
                if status != 0:
                    self.fail("quit gave exit status %r" % status)
                self.check_stderr()
            except Failure as e:
                self.record(e)
            except Exception as e:  # noqa: BLE001
                self.record(Failure("at quit: %r" % e))
            self.session.kill()
        return self.failures

    def record(self, error):
        # Let a sanitizer finish its report before it is read.
        time.sleep(0.5)
        err = self.stderr_text()
        text = str(error)
        if err.strip() and "standard error" not in text:
            text += "\nstandard error:\n" + err[-4000:]
        text += "\nlast commands:\n  " + "\n  ".join(c[:300] for c in self.history[-12:])
        self.failures.append(text)
        print("FAILURE %d: %s\n" % (len(self.failures), text), flush=True)
        if self.session is not None:
            self.session.kill()
        self.session = None


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--seconds", type=float, default=60)
    parser.add_argument("--count", type=int, default=10 ** 9, help="most commands to send")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--margin", type=float, default=150, help="ms allowed beyond a movetime")
    parser.add_argument("--no-timing", action="store_true", help="skip the movetime check (sanitizer builds)")
    parser.add_argument("--timeout-scale", type=float, default=1.0)
    parser.add_argument("--max-failures", type=int, default=5)
    parser.add_argument("engine", nargs="+")
    args = parser.parse_args()
    fuzzer = Fuzzer(args)
    started = time.time()
    failures = fuzzer.run()
    print("uci_fuzz: seed %d, %.0f s, %d commands, %d sessions, stats %s" %
          (args.seed, time.time() - started, fuzzer.sent, fuzzer.stats["sessions"],
           {k: v for k, v in fuzzer.stats.items() if k != "sessions"}))
    print("uci_fuzz: %s" % ("%d failure(s)" % len(failures) if failures else "no failures"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
