#!/usr/bin/env python3
"""Compares two outputs of the conformance corpus call by call and prints the agreement per group.

usage: conformance_compare.py <native output> <windows output> [differences shown per group]
                              [known differences file]

A call is keyed by its group, function and inputs; it agrees when both outputs hold it with the
same result and output. A call found in one output only counts as a difference. Differences that
the known-differences file names (where Wine is known to give what Windows does not) are counted
and listed apart; the plain agreement counts every difference.
"""
import re
import sys
from collections import OrderedDict


def read_known(path):
    rules = []
    if not path:
        return rules
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            group, function, inputs, reason = line.rstrip("\n").split("\t", 3)
            rules.append((group, re.compile(function), re.compile(inputs), reason))
    return rules


def known_reason(rules, key):
    for group, function, inputs, reason in rules:
        if key[0] == group and function.fullmatch(key[1]) and inputs.search(key[2]):
            return reason
    return None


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
    rules = read_known(sys.argv[4] if len(sys.argv) > 4 else None)
    groups = OrderedDict()
    for key in list(windows) + [k for k in native if k not in windows]:
        group = groups.setdefault(key[0], {"calls": 0, "agree": 0, "known": 0, "diffs": [], "reasons": OrderedDict()})
        group["calls"] += 1
        a, b = native.get(key), windows.get(key)
        if a == b:
            group["agree"] += 1
            continue
        reason = known_reason(rules, key)
        if reason is None:
            group["diffs"].append((key, a, b))
        else:
            group["known"] += 1
            group["reasons"][reason] = group["reasons"].get(reason, 0) + 1
    total = agree = known = 0
    print("%-9s %9s %9s %8s %9s %8s" % ("group", "calls", "agree", "percent", "+known", "percent"))
    for name, g in groups.items():
        total += g["calls"]
        agree += g["agree"]
        known += g["known"]
        print("%-9s %9d %9d %8.3f %9d %8.3f" % (name, g["calls"], g["agree"], 100.0 * g["agree"] / g["calls"],
                                                g["known"], 100.0 * (g["agree"] + g["known"]) / g["calls"]))
    print("%-9s %9d %9d %8.3f %9d %8.3f" % ("all", total, agree, 100.0 * agree / max(total, 1), known,
                                            100.0 * (agree + known) / max(total, 1)))
    for name, g in groups.items():
        for reason, count in g["reasons"].items():
            print("\n== %s: %d known Wine differences: %s" % (name, count, reason))
    for name, g in groups.items():
        if not g["diffs"]:
            continue
        print("\n== %s: %d other differences (native | windows)" % (name, len(g["diffs"])))
        for key, a, b in g["diffs"][:shown]:
            show = lambda r: "missing" if r is None else "%s [%s]" % r
            print("  %s %s\n    native:  %s\n    windows: %s" % (key[1], key[2], show(a), show(b)))


if __name__ == "__main__":
    main()
