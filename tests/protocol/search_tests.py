"""Protocol tests of searching: limits, stop, ponder, isready and quit during
a search, answers on finished games. Registered into the protocol runner."""
import time

from chessrules import Position


def bestmove_of(lines):
    words = lines[-1].split()
    assert words[0] == "bestmove", lines[-1]
    return words[1], (words[3] if len(words) > 3 and words[2] == "ponder" else None)


def register(test, expect):
    def wait_bestmove(ctx, s, timeout):
        out = []
        deadline = time.time() + timeout * ctx.scale
        while True:
            line = ctx.clean(s.read_line(max(0.1, deadline - time.time())))
            if line is None:
                raise EOFError("engine ended before bestmove")
            out.append(line)
            if line.startswith("bestmove"):
                return out

    def check_legal(fen_moves, best, ponder):
        board = Position() if fen_moves[0] == "startpos" else Position(fen_moves[0])
        for m in fen_moves[1]:
            board.play(m)
        legal = board.legal_moves()
        expect(best in legal, "bestmove %s is legal (%s)" % (best, sorted(legal)))
        if ponder is not None:
            board.play(best)
            expect(ponder in board.legal_moves(), "ponder move %s is legal" % ponder)

    def position_line(fen, moves):
        line = "position startpos" if fen == "startpos" else "position fen " + fen
        return line + " moves " + " ".join(moves) if moves else line

    def started(ctx):
        s = ctx.start()
        ctx.banner(s)
        ctx.uci(s)
        return s

    @test
    def go_depth_gives_legal_moves(ctx):
        s = started(ctx)
        cases = [
            ("startpos", []),
            ("startpos", ["e2e4", "e7e5", "g1f3", "b8c6", "f1b5"]),
            ("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", []),
            ("8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", []),
            ("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 2", []),
            ("r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", []),
            ("8/P6k/8/8/8/8/8/K7 w - - 0 1", []),
        ]
        for fen, moves in cases:
            s.send(position_line(fen, moves))
            s.send("go depth 6")
            lines = wait_bestmove(ctx, s, 60)
            best, ponder = bestmove_of(lines)
            check_legal((fen, moves), best, ponder)
            infos = [l for l in lines if l.startswith("info depth") and " pv " in l]
            expect(infos, "info lines with a principal variation")
            expect(" pv " + best in infos[-1], "last info line agrees with bestmove: %r" % infos[-1])

    @test
    def finds_mate_in_one(ctx):
        s = started(ctx)
        s.send("position fen 6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1")
        s.send("go depth 4")
        lines = wait_bestmove(ctx, s, 30)
        expect(bestmove_of(lines)[0] == "d1d8", "mate by Rd8: %r" % lines[-1])
        expect(any("score mate 1" in l for l in lines), "reports mate 1")

    @test
    def finished_games_answer_at_once(ctx):
        s = started(ctx)
        for fen in ["7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "7k/5Q2/7K/8/8/8/8/8 b - - 0 1",
                    "4k3/8/8/8/8/8/8/4K3 w - - 0 1 junk", "KK6/8/8/8/8/8/8/k7 w - - 0 1"]:
            s.send("position fen " + fen)
            start = time.time()
            s.send("go depth 8")
            lines = wait_bestmove(ctx, s, 10)
            if "KK" in fen:
                expect(lines[-1] == "bestmove NULL", "an unusable position: %r" % lines[-1])
            elif "4k3" in fen:
                expect(lines[-1].startswith("bestmove "), lines[-1])
                continue
            else:
                expect(lines[-1] == "bestmove NULL", "no legal move: %r" % lines[-1])
            expect(time.time() - start < 2 * ctx.scale, "at once")

    @test
    def movetime_is_kept(ctx):
        s = started(ctx)
        s.send("position startpos moves d2d4 d7d5 c2c4")
        ctx.sync(s)
        start = time.time()
        s.send("go movetime 500")
        wait_bestmove(ctx, s, 10)
        took = time.time() - start
        expect(took < 0.5 + 0.25 * ctx.scale, "answered in %.3f s" % took)
        expect(took > 0.3, "used its time (%.3f s)" % took)

    @test
    def clock_allotment_is_kept(ctx):
        s = started(ctx)
        s.send("position startpos moves e2e4 c7c5")
        ctx.sync(s)
        start = time.time()
        s.send("go wtime 10000 btime 10000 winc 100 binc 100")
        lines = wait_bestmove(ctx, s, 20)
        took = time.time() - start
        # 9.5 s available, 0.1 s increment: the hard limit is 9.5 s / 4.
        expect(took < 2.375 + 0.3 * ctx.scale, "answered in %.3f s" % took)
        check_legal(("startpos", ["e2e4", "c7c5"]), *bestmove_of(lines))

    @test
    def stop_ends_infinite_search(ctx):
        s = started(ctx)
        for together in (False, True):
            s.send("position startpos")
            s.send("go infinite")
            time.sleep(0.2)
            start = time.time()
            if together:
                s.send_raw(b"isready\nstop\n")
            else:
                s.send("stop")
            lines = wait_bestmove(ctx, s, 5)
            expect(time.time() - start < 1.0 * ctx.scale, "stopped at once")
            if together:
                expect("readyok" in lines, "isready answered during the search")
            check_legal(("startpos", []), *bestmove_of(lines))

    @test
    def isready_during_search(ctx):
        s = started(ctx)
        s.send("position startpos")
        s.send("go infinite")
        time.sleep(0.3)
        start = time.time()
        ctx.ready_while_searching(s, "no bestmove before stop")
        expect(time.time() - start < 0.5 * ctx.scale, "readyok at once")
        s.send("stop")
        wait_bestmove(ctx, s, 5)

    @test
    def infinite_search_waits_for_stop(ctx):
        s = started(ctx)
        s.send("position fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1")
        s.send("go infinite")
        time.sleep(0.5)
        ctx.ready_while_searching(s, "no bestmove by itself in go infinite")
        s.send("stop")
        expect(wait_bestmove(ctx, s, 5)[-1] == "bestmove NULL", "then bestmove NULL")

    @test
    def quit_during_search(ctx):
        s = started(ctx)
        s.send("position startpos")
        s.send("go infinite")
        time.sleep(0.3)
        s.send("quit")
        expect(s.wait_exit(10 * ctx.scale) == 0, "exit status 0")
        expect(not any(l.startswith("bestmove") for l in ctx.rest(s)), "no bestmove after quit")

    @test
    def ponderhit_modes(ctx):
        for mode in ("Always", "Never", "Sometimes"):
            s = started(ctx)
            s.send("setoption name Ponder value true")
            s.send("setoption name Move on Ponderhit value " + mode)
            s.send("position startpos moves e2e4 e7e5")
            ctx.sync(s)
            s.send("go ponder wtime 3000 btime 3000")
            time.sleep(0.8)
            ctx.ready_while_searching(s, "pondering goes on (%s)" % mode)
            start = time.time()
            s.send("ponderhit")
            lines = wait_bestmove(ctx, s, 10)
            took = time.time() - start
            if mode == "Always":
                expect(took < 0.5 * ctx.scale, "Always stops at once (%.3f s)" % took)
            else:
                # The hard limit of 3 s on the clock: 2.7 s available, so 270 ms.
                expect(took < 1.5 * ctx.scale, "%s keeps the limits (%.3f s)" % (mode, took))
            check_legal(("startpos", ["e2e4", "e7e5"]), *bestmove_of(lines))
            ctx.close()

    MATE_FEN = "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1"  # Rd8 mates at once

    def lines_within(ctx, s, seconds):
        """Every line the engine prints within the given (unscaled) time."""
        out = []
        deadline = time.time() + seconds
        while True:
            left = deadline - time.time()
            if left <= 0:
                return out
            try:
                line = s.read_line(left)
            except TimeoutError:
                return out
            if line is None:
                return out
            out.append(ctx.clean(line))

    def no_bestmove(lines, what):
        expect(not any(l.startswith("bestmove") for l in lines), what + ": %r" % lines[-3:])

    @test
    def ponder_and_infinite_answer_only_when_asked(ctx):
        # Whatever ends the search first (a depth or time limit in the same
        # command, or a position that cannot be searched at all), the answer
        # waits for the interface's word; then it comes at once, and once,
        # under every ponderhit mode.
        e4 = ("startpos", ["e2e4"])
        refused = ("KK6/8/8/8/8/8/8/k7 w - - 0 1", [])  # the set-up refuses two white kings
        cases = [  # (position, go command, Move on Ponderhit mode, the word that releases the answer)
            (e4, "go ponder wtime 60000 btime 60000 depth 6", "Never", "ponderhit"),
            (e4, "go ponder wtime 60000 btime 60000 depth 6", "Sometimes", "ponderhit"),
            (e4, "go ponder wtime 60000 btime 60000 depth 6", "Always", "ponderhit"),
            (e4, "go ponder wtime 60000 btime 60000 depth 6", "Sometimes", "stop"),
            (e4, "go infinite depth 3", "Sometimes", "stop"),
            (e4, "go infinite movetime 300", "Sometimes", "stop"),
            (refused, "go infinite", "Sometimes", "stop"),
            (refused, "go ponder wtime 60000 btime 60000", "Always", "ponderhit"),
            (refused, "go ponder wtime 60000 btime 60000", "Sometimes", "stop"),
        ]
        for position, go, mode, word in cases:
            what = "%s after %s" % (go, position_line(*position))
            s = started(ctx)
            s.send("setoption name Ponder value true")
            s.send("setoption name Move on Ponderhit value " + mode)
            s.send(position_line(*position))
            ctx.sync(s)
            s.send(go)
            no_bestmove(lines_within(ctx, s, 1.5), "%s answered unasked" % what)
            ctx.ready_while_searching(s, "%s: isready while waiting" % what)
            start = time.time()
            s.send(word)
            lines = wait_bestmove(ctx, s, 5)
            took = time.time() - start
            expect(took < 0.1 * ctx.scale, "%s: %s answered in %.3f s" % (what, word, took))
            if position is refused:
                expect(lines[-1] == "bestmove NULL", "%s: %r" % (what, lines[-1]))
            else:
                check_legal(position, *bestmove_of(lines))
            after = lines_within(ctx, s, 0.3) + ctx.sync(s)
            expect(after == [], "%s: printed after the answer: %r" % (what, after[-3:]))
            ctx.close()

    @test
    def ponder_infinite_stays_infinite_after_ponderhit(ctx):
        s = started(ctx)
        s.send("setoption name Ponder value true")
        s.send("position startpos")
        ctx.sync(s)
        s.send("go ponder infinite depth 2")
        time.sleep(0.3)
        s.send("ponderhit")
        no_bestmove(lines_within(ctx, s, 1.0), "ponderhit answered an infinite search")
        s.send("stop")
        check_legal(("startpos", []), *bestmove_of(wait_bestmove(ctx, s, 5)))

    @test
    def end_of_input_during_search(ctx):
        # At the end of input only a search with a time limit for the side
        # to move goes on (to its limits); every other one stops as by
        # "stop". Each answers, then the engine exits with status 0.
        cases = [  # (go command, seconds it may still search)
            ("go", 0),
            ("go depth 1000", 0),
            ("go btime 1000", 0),              # only the other side's clock
            ("go winc 100 binc 100", 0),
            ("go ponder wtime 60000 btime 60000", 0),
            ("go infinite movetime 5000", 0),
            ("go infinite", 0),
            ("go movetime 1000", 1.0),
        ]
        for go, searches in cases:
            s = started(ctx)
            s.send("setoption name Ponder value true")
            s.send("position startpos")
            ctx.sync(s)
            s.send(go)
            start = time.time()
            s.close_input()
            lines = wait_bestmove(ctx, s, 10)
            took = time.time() - start
            check_legal(("startpos", []), *bestmove_of(lines))
            expect(took < searches + 0.2 * ctx.scale, "%s: answered in %.3f s" % (go, took))
            expect(took > searches * 0.9, "%s: searched on for its time (%.3f s)" % (go, took))
            expect(s.wait_exit(0.2 * ctx.scale) == 0, "%s: exits with status 0" % go)
            ctx.close()

    @test
    def non_blocking_input_is_no_end(ctx):
        # A parent may leave O_NONBLOCK on the input it hands over: a read
        # that finds nothing yet, idle or searching, is not the end of input.
        if ctx.windows:
            return
        s = ctx.start(non_blocking_input=True)
        ctx.banner(s)
        expect(ctx.sync(s) == [], "readyok")
        time.sleep(0.5)
        expect(s.proc.poll() is None, "exited while idle with nothing to read")
        s.send("position startpos")
        start = time.time()
        s.send("go movetime 300")
        lines = wait_bestmove(ctx, s, 5)
        took = time.time() - start
        expect(0.27 < took < 0.3 + 0.2 * ctx.scale, "searched to its clock: %.3f s" % took)
        check_legal(("startpos", []), *bestmove_of(lines))
        time.sleep(0.5)
        expect(ctx.sync(s) == [], "still there after an idle pause")
        s.send("quit")
        expect(s.wait_exit(5 * ctx.scale) == 0, "quit exits 0")

    @test
    def line_in_pieces_never_freezes_a_search(ctx):
        # A writer that flushes part of a line must not hold the search up:
        # the rest of the line comes 3 s later, the answer still after 1 s.
        other = "4k3/8/8/8/8/8/8/R3K3 b Q - 0 1"
        cases = [  # (first piece, the rest, what the completed line does)
            ("isr", "eady\n", "readyok"),
            ("st", "op\n", None),
            ("posi", "tion fen %s\n" % other, "position"),
        ]
        for first, rest, effect in cases:
            s = started(ctx)
            s.send("position fen " + MATE_FEN)
            ctx.sync(s)
            start = time.time()
            s.send("go movetime 1000")
            time.sleep(0.2)
            s.send_raw(first.encode())
            lines = wait_bestmove(ctx, s, 5)
            took = time.time() - start
            expect(took < 1.0 + 0.1 * ctx.scale, "%r held the search up: %.3f s" % (first, took))
            expect(took > 0.9, "%r ended the search early: %.3f s" % (first, took))
            check_legal((MATE_FEN, []), *bestmove_of(lines))
            time.sleep(max(0.0, 3.0 - (time.time() - start)))
            s.send_raw(rest.encode())
            if effect == "readyok":
                expect(ctx.clean(s.read_line(2 * ctx.scale)) == "readyok", "the completed line is acted on")
            elif effect == "position":
                s.send("go depth 1")
                check_legal((other, []), *bestmove_of(wait_bestmove(ctx, s, 10)))
            expect(ctx.sync(s) == [], "nothing else printed")
            ctx.close()
        if ctx.windows:
            # The carriage return before the newline goes, even when the two
            # arrive apart.
            s = started(ctx)
            s.send("position startpos")
            ctx.sync(s)
            s.send("go infinite")
            time.sleep(0.2)
            s.send_raw(b"stop\r")
            no_bestmove(lines_within(ctx, s, 0.5), "stop stopped before its line was complete")
            start = time.time()
            s.send_raw(b"\n")
            lines = wait_bestmove(ctx, s, 5)
            expect(time.time() - start < 0.1 * ctx.scale, "stop\\r\\n in two pieces stops once complete")
            check_legal(("startpos", []), *bestmove_of(lines))

    @test
    def command_prefixes_and_new_game(ctx):
        s = started(ctx)
        # "position" and "go" are matched by their leading bytes; the ninth
        # byte of "position" is skipped whatever it is.
        s.send("position\tfen " + MATE_FEN)
        s.send("gox depth 3")
        expect(bestmove_of(wait_bestmove(ctx, s, 30))[0] == "d1d8", "prefix commands act")
        # "ucinewgame" during a search only stops it: the position stays.
        s.send("position fen " + MATE_FEN)
        s.send("go infinite")
        time.sleep(0.3)
        s.send("ucinewgame")
        lines = wait_bestmove(ctx, s, 5)
        check_legal((MATE_FEN, []), *bestmove_of(lines))
        s.send("go depth 3")
        expect(bestmove_of(wait_bestmove(ctx, s, 30))[0] == "d1d8", "no new game during a search")
        # Idle, it starts a new game from the start position.
        s.send("ucinewgame")
        s.send("go depth 2")
        check_legal(("startpos", []), *bestmove_of(wait_bestmove(ctx, s, 30)))

    @test
    def ponder_option_values(ctx):
        # (option lines before "go ponder", whether the search ponders)
        cases = [
            (["setoption name Ponder value true "], False),   # trailing blank: unchanged
            (["setoption name ponder value true"], False),    # names are case-sensitive
            (["setoption name Ponder value yes"], True),
            (["setoption name Ponder value 1", "setoption name Ponder value no"], False),
            # The reference builds' "uci" turns the option off again.
            (["setoption name Ponder value true", "uci"], ctx.variant == "posix"),
        ]
        for options, ponders in cases:
            s = started(ctx)
            for line in options:
                s.send(line)
            ctx.sync(s)
            s.send("position startpos")
            s.send("go ponder wtime 2000 btime 2000")
            if ponders:
                time.sleep(0.6)
                ctx.ready_while_searching(s, "ponders after %r" % options)
                s.send("stop")
                wait_bestmove(ctx, s, 5)
            else:
                start = time.time()
                wait_bestmove(ctx, s, 10)
                expect(time.time() - start < 1.0 * ctx.scale, "no pondering after %r" % options)
            ctx.close()

    INFO_LINE = (r"^info depth \d+ seldepth \d+ score (cp -?\d+|mate -?\d+) (upperbound|lowerbound|) "
                 r"time \d+ nodes \d+ nps \d+( cpuload \d+)? pv [a-h][1-8][a-h][1-8][nbrq]?"
                 r"( [a-h][1-8][a-h][1-8][nbrq]?)*$")
    TIME_LINE = r"^info time \d+ nodes \d+ nps \d+ cpuload \d+$"

    @test
    def info_line_fields(ctx):
        import re
        s = started(ctx)
        s.send("position startpos moves e2e4")
        s.send("go movetime 1400")
        lines = wait_bestmove(ctx, s, 10)
        pv_lines = [l for l in lines if " pv " in l]
        expect(pv_lines, "principal-variation lines")
        for l in pv_lines:
            expect(re.match(INFO_LINE, l), "info line format: %r" % l)
        expect(sum(" cpuload " in l for l in pv_lines) <= 1, "the load at most once")
        expect(" upperbound" not in pv_lines[-1] and " lowerbound" not in pv_lines[-1],
               "the final line carries no bound: %r" % pv_lines[-1])
        timing = [l for l in lines if l.startswith("info time")]
        expect(len(timing) >= 1, "a timing line after a second")
        for l in timing:
            expect(re.match(TIME_LINE, l), "timing line format: %r" % l)
