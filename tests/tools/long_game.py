#!/usr/bin/env python3
"""Plays a long legal game with the independent rules module, by seeded
random moves biased towards castling, en passant, promotions and pawn
advances, and prints its moves and final FEN for the replay test.

    python3 tests/tools/long_game.py [SEED]

Seeds are tried from SEED upwards until a game of at least 200 plies has
castled both ways, taken en passant at least twice and promoted at least
three times (one under-promotion), without ending early, and ends with eight
men or more on the board."""
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "protocol"))
import chessrules  # noqa: E402

MIN_PLIES = 200


def kind_of(pos, text):
    f, r = "abcdefgh".index(text[0]), int(text[1]) - 1
    tf, tr = "abcdefgh".index(text[2]), int(text[3]) - 1
    piece = pos.board[(f, r)].upper()
    if piece == "K" and abs(tf - f) == 2:
        return "short" if tf == 6 else "long"
    if piece == "P" and (tf, tr) == pos.ep and (tf, tr) not in pos.board:
        return "ep"
    if len(text) == 5:
        return "promotion" if text[4] == "q" else "under"
    if (tf, tr) in pos.board:
        return "capture"
    if piece == "P":
        return "pawn"
    if piece == "K":
        return "king"
    return "quiet"


WEIGHTS = {"short": 400, "long": 400, "ep": 800, "promotion": 300, "under": 150, "capture": 0.4, "pawn": 3,
           "king": 0.2, "quiet": 1}


def play_out(seed):
    rng = random.Random(seed)
    pos = chessrules.Position()
    moves, seen = [], {}
    while len(moves) < MIN_PLIES or not done(seen, pos):
        legal = pos.legal_moves()
        if not legal or len(moves) > 400:
            return None
        kinds = {m: kind_of(pos, m) for m in legal}
        order = sorted(legal, key=lambda m: rng.random() ** (1.0 / WEIGHTS[kinds[m]]), reverse=True)
        for m in order:
            trial = chessrules.Position(pos.fen())
            trial.history = list(pos.history)
            trial.play(m)
            if trial.result() is None:
                pos = trial
                moves.append(m)
                seen[kinds[m]] = seen.get(kinds[m], 0) + 1
                break
        else:
            return None
    return moves, pos, seen


def done(seen, pos):
    return (len(pos.board) >= 8 and seen.get("short", 0) >= 1 and seen.get("long", 0) >= 1 and seen.get("ep", 0) >= 2 and
            seen.get("promotion", 0) + seen.get("under", 0) >= 3 and seen.get("under", 0) >= 1)


def main():
    seed = int(sys.argv[1]) if len(sys.argv) > 1 else 1
    while True:
        result = play_out(seed)
        if result:
            break
        seed += 1
    moves, pos, seen = result
    print("seed", seed, "plies", len(moves), seen)
    print(" ".join(moves))
    # The position after every castling, en passant capture, promotion and
    # double push, and the final one.
    replay = chessrules.Position()
    for i, m in enumerate(moves):
        kind = kind_of(replay, m)
        double = kind == "pawn" and abs(int(m[3]) - int(m[1])) == 2
        replay.play(m)
        if kind in ("short", "long", "ep", "promotion", "under") or double or i + 1 == len(moves):
            castles = "true" if kind in ("short", "long") else "false"
            print('    {%d, "%s", %s},  // %s' % (i + 1, replay.fen(), castles, m))


if __name__ == "__main__":
    main()
