#!/usr/bin/env python3
"""Writes text files of hostile shapes into the folder given, to measure the delimited road's time and memory on
them (bench_road FILE ENCODING under /usr/bin/time -v). The files are large: make them where there is room, and
keep them out of the repository.

usage: make_hostile_text.py FOLDER
"""

import os
import random
import sys

MB = 1000 * 1000
CHUNK = 1 << 20


def write_repeated(path, unit, size):
    """unit repeated to size bytes."""
    block = unit * (CHUNK // len(unit) + 1)
    with open(path, "wb") as f:
        left = size
        while left > 0:
            piece = block[: min(left, CHUNK)]
            f.write(piece)
            left -= len(piece)


def write_generated(path, size, make):
    """Pieces of make(n) to size bytes."""
    with open(path, "wb") as f:
        left = size
        while left > 0:
            piece = make(min(left, CHUNK))
            f.write(piece)
            left -= len(piece)


def random_printable(rng):
    # letters, digits and punctuation, the four separators and a line break now and then
    printable = bytes(range(0x20, 0x7F))
    marks = b",;\t|"
    table = printable * 4 + marks * 20 + b"\n"

    def make(n):
        return bytes(rng.choices(table, k=n))

    return make


def long_cells(rng):
    # cells of 200 printable characters, each with a slash and digits, that every date test reads to its end
    alphabet = bytes(c for c in range(0x21, 0x7F) if c not in b',;|"')

    def make(n):
        out = bytearray()
        while len(out) < n:
            cells = [bytes(rng.choices(alphabet, k=199)) + b"/" for _ in range(40)]
            out += b",".join(cells) + b"\n"
        return bytes(out[:n])

    return make


def words_without_separators(rng):
    # a line of words and spaces: no comma, semicolon, tab, bar, quote or break
    words = [b"payment", b"card", b"transfer", b"Lastschrift", b"12.50", b"2020-01-02", b"REF", b"ABC123"]
    text = b" ".join(rng.choice(words) for _ in range(200_000)) + b" "
    return text


def main():
    if len(sys.argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    rng = random.Random(20240229)

    def at(name):
        return os.path.join(folder, name)

    write_repeated(at("commas-1m.csv"), b",", 1 * MB)
    write_repeated(at("commas-breaks-1m.csv"), b"," * (10 * 1000 - 1) + b"\n", 1 * MB)
    write_repeated(at("one-line-50m.csv"), words_without_separators(rng), 50 * MB)
    write_repeated(at("semicolons-10m.csv"), b";", 10 * MB)
    write_generated(at("random-100m.csv"), 100 * MB, rng.randbytes)
    write_generated(at("random-10m.csv"), 10 * MB, rng.randbytes)
    write_generated(at("printable-10m.csv"), 10 * MB, random_printable(rng))
    with open(at("open-quote-10m.csv"), "wb") as f:
        f.write(b'"')
        row = b"01/02/2020,Payee of the row,12.50,EUR\n"
        f.write(row * ((10 * MB - 1) // len(row)))
    write_repeated(at("breaks-10m.csv"), b"\n", 10 * MB)
    write_generated(at("long-cells-10m.csv"), 10 * MB, long_cells(rng))
    # a statement's head, then random bytes: the text-or-binary test looks at the head alone
    with open(at("text-then-random-10m.csv"), "wb") as f:
        head = b"Date,Payee,Amount\n" + b"01/02/2020,Shop,-12.50\n" * 4000
        f.write(head)
        f.write(rng.randbytes(10 * MB - len(head)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
