#!/usr/bin/env python3
"""The golden player's comparison of a data file written by the program with the
replay's: it lets a record stand a few records off its place among another port's
records (the threads' order on a loaded machine), and fails a lost, changed or
added record, a port's own records out of order, and a record far from its place.

    golden_compare_test.py PLAY_GOLDEN EXPECTED_FILE
"""
import os
import subprocess
import sys
import tempfile

RECORD = 27


def records(path):
    data = open(path, "rb").read()
    return [data[i:i + RECORD] for i in range(0, len(data), RECORD)]


def index_of(recs, start, prefix):
    for i in range(start, len(recs)):
        if recs[i].startswith(prefix):
            return i
    raise SystemExit(f"no record {prefix!r} after {start}")


def compare(play, expected, recs):
    with tempfile.NamedTemporaryFile(suffix=".mgr", delete=False) as f:
        f.write(b"".join(recs))
    try:
        r = subprocess.run([sys.executable, play, "compare", expected, f.name], capture_output=True, text=True)
    finally:
        os.remove(f.name)
    return r.returncode, r.stdout


def moved(recs, frm, to):
    out = list(recs)
    r = out.pop(frm)
    out.insert(to if to < frm else to - 1, r)
    return out


def main():
    play, expected = sys.argv[1], sys.argv[2]
    recs = records(expected)
    # The recording after the first "&Go": a GGA group at 1 Hz, its GSA group,
    # three consoles' readings, the swath's segment records, the next GGA.
    gga = index_of(recs, index_of(recs, 0, b"X$STARTED") + 120, b"@$GPGGA")
    gsa = index_of(recs, gga + 1, b"@$GPGSA")
    first_reading = index_of(recs, gsa + 1, b"T$P")
    segment = index_of(recs, first_reading, b"{")
    next_gga = index_of(recs, segment, b"@$GPGGA")
    t_after = index_of(recs, next_gga, b"T$P")
    t_second = index_of(recs, first_reading + 1, b"T$P")
    changed = list(recs)
    changed[first_reading] = changed[first_reading][:10] + b"9" + changed[first_reading][11:]

    cases = [
        # (what, records, passes, text the output must hold)
        ("the file itself", recs, True, "0 stand a few records off"),
        ("a reading written before the fix's GPS group, after its segment records",
         moved(recs, t_after, next_gga), True, "1 stand a few records off"),
        ("two readings written before the GSA group of their fix",
         moved(moved(recs, first_reading, gsa), first_reading + 1, gsa), True, "2 stand a few records off"),
        ("a reading lost", recs[:t_after] + recs[t_after + 1:], False, "FAIL"),
        ("a reading's value changed", changed, False, "FAIL"),
        ("a reading written twice", recs[:t_after] + [recs[t_after]] + recs[t_after:], False, "FAIL"),
        ("a console's own readings out of order", moved(recs, t_second, first_reading), False, "FAIL"),
        ("a reading some fixes away from its place", moved(recs, t_after, t_after + 90), False, "FAIL"),
    ]
    failures = 0
    for what, case, passes, text in cases:
        rc, out = compare(play, expected, case)
        ok = (rc == 0) == passes and text in out
        failures += not ok
        print(("ok    " if ok else "WRONG ") + what + ("" if ok else "\n" + out))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
