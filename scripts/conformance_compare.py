#!/usr/bin/env python3
"""Compares two outputs of the conformance corpus call by call and prints the agreement per group.

usage: conformance_compare.py <native output> <windows output> [differences shown per group]

A call is keyed by its group, function and inputs; it agrees when both outputs hold it with the
same result and output. A call found in one output only counts as a difference.
"""
import sys
from collections import OrderedDict


def read(path):
    calls = OrderedDict()
    with open(path, encoding="ascii", errors="replace") as f:
        for line in f:
            fields = line.rstrip("\r\n").split("\t")
            if len(fields) < 5:
                continue
            calls[(fields[0], fields[1], fields[2])] = (fields[3], fields[4])
    return calls


def main():
    native, windows = read(sys.argv[1]), read(sys.argv[2])
    shown = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    groups = OrderedDict()
    for key in list(windows) + [k for k in native if k not in windows]:
        group = groups.setdefault(key[0], {"calls": 0, "agree": 0, "diffs": []})
        group["calls"] += 1
        a, b = native.get(key), windows.get(key)
        if a == b:
            group["agree"] += 1
        else:
            group["diffs"].append((key, a, b))
    total = agree = 0
    print("%-10s %9s %9s %8s" % ("group", "calls", "agree", "percent"))
    for name, g in groups.items():
        total += g["calls"]
        agree += g["agree"]
        print("%-10s %9d %9d %8.3f" % (name, g["calls"], g["agree"], 100.0 * g["agree"] / g["calls"]))
    print("%-10s %9d %9d %8.3f" % ("all", total, agree, 100.0 * agree / max(total, 1)))
    for name, g in groups.items():
        if not g["diffs"]:
            continue
        print("\n== %s: %d differences (native | windows)" % (name, len(g["diffs"])))
        for key, a, b in g["diffs"][:shown]:
            show = lambda r: "missing" if r is None else "%s [%s]" % r
            print("  %s %s\n    native:  %s\n    windows: %s" % (key[1], key[2], show(a), show(b)))


if __name__ == "__main__":
    main()
