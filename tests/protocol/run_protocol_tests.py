#!/usr/bin/env python3
"""Protocol tests: start a built engine as a child process and talk UCI to it.

Usage: run_protocol_tests.py --variant posix -- ./engine-posix
       run_protocol_tests.py --variant x64 -- wine relay.exe engine-x64.exe
"""
import argparse
import os
import re
import sys
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from engine_session import EngineSession  # noqa: E402

NAMES = {
    "popcnt": "Orvanel 1.260c4 POPCNT",
    "x64": "Orvanel 1.260c4 x64",
    "w32": "Orvanel 1.260c4 w32 no SSE2",
    "posix": "Orvanel 1.260c4l x86_64",
}
DATE_LINE = re.compile(r"^(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [ 123][0-9] [0-9]{4} "
                       r"[0-2][0-9]:[0-5][0-9]:[0-5][0-9]$")

TESTS = []


def test(fn):
    TESTS.append(fn)
    return fn


class Context:
    def __init__(self, variant, command, timeout_scale, memory_limit):
        self.memory_limit = memory_limit
        self.variant = variant
        self.command = command
        self.scale = timeout_scale
        self.windows = variant != "posix"
        self.sessions = []

    def start(self, memory_limit=False, non_blocking_input=False):
        limit = 3 << 30 if memory_limit and self.memory_limit else None
        s = EngineSession(self.command, env={"WINEDEBUG": "-all"}, address_space_limit=limit,
                          non_blocking_input=non_blocking_input)
        self.sessions.append(s)
        return s

    def clean(self, line):
        # Windows programs write text-mode newlines.
        if line is not None and self.windows and line.endswith("\r"):
            return line[:-1]
        return line

    def banner(self, s):
        count = 5 if self.variant == "posix" else 3
        return [self.clean(s.read_line(10 * self.scale)) for _ in range(count)]

    def sync(self, s):
        s.send("isready")
        out = []
        while True:
            line = self.clean(s.read_line(20 * self.scale))
            if line is None:
                raise EOFError("engine ended before readyok")
            if line == "readyok":
                return out
            out.append(line)

    def uci(self, s):
        s.send("uci")
        out = []
        while True:
            line = self.clean(s.read_line(10 * self.scale))
            if line is None:
                raise EOFError("engine ended before uciok")
            out.append(line)
            if line == "uciok":
                return out

    def rest(self, s, timeout=5.0):
        """Every line up to the end of the engine's output."""
        out = []
        while True:
            line = s.read_line(timeout * self.scale)
            if line is None:
                return out
            out.append(self.clean(line))

    def ready_while_searching(self, s, what):
        """Sends isready and reads up to readyok; no bestmove may come first."""
        s.send("isready")
        while True:
            line = self.clean(s.read_line(5 * self.scale))
            expect(line is not None and not line.startswith("bestmove"), what + ": %r" % line)
            if line == "readyok":
                return

    def close(self):
        for s in self.sessions:
            s.kill()
        self.sessions = []


def expect(cond, message):
    if not cond:
        raise AssertionError(message)


@test
def banner_lines(ctx):
    s = ctx.start()
    lines = ctx.banner(s)
    expect(lines[0] == NAMES[ctx.variant], "name line %r" % lines[0])
    expect(DATE_LINE.match(lines[1]), "date line %r" % lines[1])
    if ctx.variant == "popcnt":
        expect(lines[2] == "Compiled with POPCNT support", "third line %r" % lines[2])
    if ctx.variant == "posix":
        expect(lines[4] == "", "an empty line follows the POSIX banner, got %r" % lines[4])
    expect(ctx.sync(s) == [], "nothing but readyok after the banner")


@test
def uci_reply(ctx):
    s = ctx.start()
    ctx.banner(s)
    reply = ctx.uci(s)
    expect(len(reply) == 10, "ten lines, got %r" % reply)
    expect(reply[0] == "id name " + NAMES[ctx.variant], reply[0])
    expect(reply[1].startswith("id author "), reply[1])
    keywords = [line.split()[1] for line in reply[1:6]]
    expect(all(line.startswith("id ") for line in reply[1:6]), "five id lines")
    expect(len(set(keywords)) == 5 and "name" not in keywords, "id keywords of their own: %r" % keywords)
    default = 256 if ctx.variant == "posix" else 128
    expect(reply[6:] == [
        "option name Hash type spin default %d min 4 max 16384" % default,
        "option name Ponder type check default false",
        "option name Move on Ponderhit type combo var Never var Sometimes var Always default Sometimes",
        "uciok"], "option lines %r" % reply[6:])


@test
def hash_option_edges(ctx):
    """Accepted and ignored Hash values, seen through the POSIX "uci" default."""
    if ctx.variant != "posix":
        s = ctx.start()
        ctx.banner(s)
        for value in ["4", "5", "3", "16385", "-1", "x", "99999999999999999999"]:
            s.send("setoption name Hash value " + value)
        expect(ctx.sync(s) == [], "setoption writes nothing")
        return
    cases = [  # (line, expected default afterwards)
        ("setoption name Hash value 4", 4),
        ("setoption name Hash value 3", 4),
        ("setoption name Hash value 16385", 4),
        ("setoption name Hash value 16384", 16384),
        ("setoption name Hash value 8MB", 8),
        ("setoption name Hash value 99999999999999999999", 8),
        ("setoption name Hash value -8", 8),
        ("setoption name Hash value ", 8),
        ("setoption name hash value 16", 8),
        ("setoption name  Hash value 16", 8),
        ("setoption name Hash  value 16", 8),
        ("setoption value 16 name Hash", 8),
        ("setoption  name Hash value 16", 16),
        ("setoptionX name Hash value 32", 32),
        ("setoption name Hash value 5\r", 5),
    ]
    if not ctx.memory_limit:
        cases = [c for c in cases if c[1] != 16384]
    # Under an address-space limit the 16 GiB table cannot be had: the engine
    # keeps its old table, and the accepted value still shows as the default.
    s = ctx.start(memory_limit=True)
    ctx.banner(s)
    for line, expected in cases:
        s.send(line)
        reply = ctx.uci(s)
        want = "option name Hash type spin default %d min 4 max 16384" % expected
        expect(reply[6] == want, "after %r: %r" % (line, reply[6]))


@test
def isready_and_ignored_lines(ctx):
    s = ctx.start()
    ctx.banner(s)
    for line in ["uci ", " uci", "Quit", "isready now", "UCI", "quitx", "stop", "ponderhit",
                 "hello", "", "position", "positionX", "setoption", "setoption name"]:
        s.send(line)
    s.send(b"\x00isready")  # a line whose text is empty before its zero byte
    expect(ctx.sync(s) == [], "nothing answers ignored lines")
    s.send("quit")
    expect(s.wait_exit(10 * ctx.scale) == 0, "quit exits 0")


@test
def carriage_returns(ctx):
    s = ctx.start()
    ctx.banner(s)
    s.send("isready", newline=b"\r\n")
    if ctx.windows:
        expect(ctx.clean(s.read_line(10 * ctx.scale)) == "readyok", "text mode drops the carriage return")
        expect(ctx.sync(s) == [], "one reply")
    else:
        expect(ctx.sync(s) == [], "a carriage return is part of the line on POSIX")
    s.send("quit", newline=b"\r\n")
    if ctx.windows:
        expect(s.wait_exit(10 * ctx.scale) == 0, "quit with CR LF")
    else:
        expect(ctx.sync(s) == [], "quit\\r is not quit")


@test
def quit_at_once(ctx):
    s = ctx.start()
    ctx.banner(s)
    start = time.time()
    s.send("quit")
    expect(s.wait_exit(10 * ctx.scale) == 0, "exit status 0")
    expect(time.time() - start < 5 * ctx.scale, "quit is immediate")


@test
def end_of_input_exits(ctx):
    s = ctx.start()
    ctx.banner(s)
    s.send("uci")
    s.close_input()
    expect(s.wait_exit(10 * ctx.scale) == 0, "end of input exits 0")
    lines = ctx.rest(s)
    expect(lines and lines[-1] == "uciok", "pending command answered before the end: %r" % lines[-3:])


@test
def last_line_without_newline(ctx):
    s = ctx.start()
    ctx.banner(s)
    s.send_raw(b"isready")
    s.close_input()
    expect(ctx.clean(s.read_line(10 * ctx.scale)) == "readyok", "the final line keeps its last character")
    expect(s.wait_exit(10 * ctx.scale) == 0, "then it ends")


@test
def over_long_line_dropped(ctx):
    s = ctx.start()
    ctx.banner(s)
    # Pieces of an over-long line must never be dispatched as commands.
    s.send(b" " * 65535 + b"uci")
    s.send(b"x" * 65534)          # exactly at the limit with its newline: one ordinary line
    s.send(b"isready" + b" " * 70000 + b"isready")
    s.send(b"\x00" + b"x" * 65534 + b"uci")  # a zero byte hides nothing
    expect(ctx.sync(s) == [], "no piece of a long line is a command")


MALFORMED_POSITIONS = [
    "position",
    "position ",
    "position startpos",
    "position startpos ",
    "position startpos moves",
    "position startpos moves ",
    "position startpos moves e2",
    "position startpos moves e2e4 e7",
    "position startpos moves 0000 e2e4",
    "position startpos moves e2e5 e7e5",
    "position startpos moves e2e4 e7e5 e1e2 e8e7 e2e1 e7e8 " * 40,
    "position startpos moves z9z9 e2e4",
    "position startpos moves e7e8q",
    "position startpos moves a2a4b",
    "position fen",
    "position fen ",
    "position fen 8/8/8/8/8/8/8/8",
    "position fen 8/8/8/8/8/8/8/8 w - - 0 1",
    "position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR",
    "position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w",
    "position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq",
    "position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq e3",
    "position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w junk junk 0 1",
    "position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq z9 0 1",
    "position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq - 0 1",
    "position fen rnbqkbnrr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "position fen rnbqkbnr/pppppppp/99/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/8/8/8 w KQkq - 0 1",
    "position fen 8p8p8p8p8p8p8p8p8p8p8p/8/8 w - - 0 1",
    "position fen KKKKKKKK/kkkkkkkk/8/8/8/8/8/8 w - - 0 1",
    "position fen QQQQQQQQ/QQQQQQQQ/8/8/8/8/qqqqqqqq/qqqqqqqq w - - 0 1",
    "position fen 4k3/8/8/8/8/8/8/4K2R w KQkq - 0 1 moves e1g1",
    "position fen 4k3/8/8/8/8/8/8/R3K3 w KQ - 0 1 moves e1c1 e8d8",
    "position fen 4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1 moves e5d6",
    "position fen 4k3/8/8/8/8/8/8/4K3 w - - 300 1",
    "position fen 4k3/4Q3/8/8/8/8/8/4K3 w - - 0 1",
    "position fen 4k3/8/8/8/8/8/8/4K3 w - - -5 -9",
    "position fen PPPPPPPP/8/8/8/8/8/8/pppppppp w - - 0 1",
    "position fen " + "x" * 10000,
    "position startpos moves " + "e2e4" * 2500,
    "position startpos moves " + "a" * 10000,
    "position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 moves " + "g1f3 g8f6 f3g1 f6g8 " * 300,
    "position\tstartpos",
    "positionXstartpos moves e2e4",
]


@test
def malformed_positions_never_crash(ctx):
    s = ctx.start()
    ctx.banner(s)
    for line in MALFORMED_POSITIONS:
        s.send(line)
        try:
            ctx.sync(s)
        except Exception as exc:
            raise AssertionError("after %r: %s" % (line[:80], exc))
    s.send("quit")
    expect(s.wait_exit(10 * ctx.scale) == 0, "still quits cleanly")


def main():
    import search_tests
    search_tests.register(test, expect)
    parser = argparse.ArgumentParser()
    parser.add_argument("--variant", required=True, choices=sorted(NAMES))
    parser.add_argument("--timeout-scale", type=float, default=1.0)
    parser.add_argument("--only", default=None)
    parser.add_argument("--no-memory-limit", action="store_true",
                        help="sanitizer builds cannot run under an address-space limit")
    parser.add_argument("command", nargs="+")
    args = parser.parse_args()
    ctx = Context(args.variant, args.command, args.timeout_scale, not args.no_memory_limit)
    passed = failed = 0
    for fn in TESTS:
        if args.only and args.only not in fn.__name__:
            continue
        start = time.time()
        try:
            fn(ctx)
            passed += 1
            print("ok   %-32s %.2fs" % (fn.__name__, time.time() - start), flush=True)
        except Exception as exc:  # noqa: BLE001
            failed += 1
            print("FAIL %-32s %s" % (fn.__name__, exc), flush=True)
            traceback.print_exc()
        finally:
            ctx.close()
    print("protocol: %d passed, %d failed" % (passed, failed))
    if passed + failed == 0:
        # A run that tested nothing is not a pass (a mistyped --only, say).
        print(("protocol: no test matched %r" % args.only) if args.only else "protocol: no tests")
        return 1
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
