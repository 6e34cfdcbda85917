#!/usr/bin/env python3
"""Writes the seed corpora of fuzz/corpus/<target>/: inputs in each target's layout, made from
the cases of the ordinary tests (and, for the loader, small boot and sort files and the bundled
data when a build has made it). Run from anywhere: fuzz/make_seeds.py [bundled data dir]."""
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "corpus")


def write(target, name, data):
    d = os.path.join(CORPUS, target)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, name), "wb") as f:
        f.write(data)


def b8(s):
    s = s.encode("latin-1") if isinstance(s, str) else s
    return bytes([len(s)]) + s


def w16(s):
    return bytes([len(s)]) + b"".join(struct.pack("<H", ord(c)) for c in s)


def u16(v):
    return struct.pack("<H", v & 0xFFFF)


def u32(v):
    return struct.pack("<I", v & 0xFFFFFFFF)


# Locale choices of fuzz_support.h: 0 en-US, 1 de-DE, 2 fr-FR, 3 ja-JP.
EN, DE, FR, JA = 0, 1, 2, 3


def boot_image(sorts, langs, charsets):
    sort_list = 24
    lcid_map = sort_list + 8 * len(sorts)
    charset_map = lcid_map + 4 * len(langs)
    names = charset_map + 8 * len(charsets)
    out = bytearray(u32(sort_list) + u16(len(sorts)) + b"\0\0" + u32(lcid_map) + u16(len(langs)) + b"\0\0" +
                    u32(charset_map) + u16(len(charsets)) + b"\0\0")
    name_bytes = bytearray()
    for name, sid in sorts:
        out += u32(names + len(name_bytes)) + u16(sid) + b"\0\0"
        name_bytes += name.encode() + b"\0"
    for key, sid in langs:
        out += u16(key) + u16(sid)
    for cs, cp in charsets:
        out += struct.pack("<ii", cs, cp)
    return bytes(out + name_bytes)


def sort_image(sort_id, info=(0, 1, 0, 0), flags=0):
    primary = 71
    secondary = primary + 8
    expansions = secondary + 8
    contractions = expansions + 6
    upper = contractions + 6
    lower = upper + 10
    weights = lower + 10
    head = bytearray(71)
    struct.pack_into("<IIHHB", head, 0, 0, 0, sort_id, 0, flags)
    head[20:24] = bytes(info)
    struct.pack_into("<IIIhhh", head, 24, primary, secondary, 0, 1, 1, 0)
    struct.pack_into("<IIBB", head, 44, expansions, contractions, 1, 1)
    struct.pack_into("<IIIBBB", head, 56, upper, lower, 0, 1, 1, 0)
    body = bytearray()
    body += bytes([0, 0, 0, 1]) + u32(weights)           # primary page 0, width 1
    body += bytes([0, 0, 0, 1]) + u32(weights + 256)     # secondary page 0
    body += u16(0xE6) + bytes([ord('a'), ord('e'), 1, 1])  # ae expands
    body += u16(ord('c')) + u16(ord('h')) + bytes([ord('c') + 1, 1])  # ch contracts
    body += bytes([1, 0]) + u16(ord('a')) + u16(0) + u16(ord('A')) + u16(0)
    body += bytes([1, 0]) + u16(ord('A')) + u16(0) + u16(ord('a')) + u16(0)
    body += bytes((i | 0x20) if 0x41 <= i <= 0x5A else i for i in range(256))
    body += bytes(1 if i else 0 for i in range(256))
    return bytes(head + body)


def loader_seed(boot, sort, tail=b""):
    return b"\0" + u16(len(boot)) + boot + u16(len(sort)) + sort + tail


def loader(bundled):
    boot = boot_image([("BINARY", 0), ("GENERIC", 1)], [(0x0007, 1), (0x0009, 1)], [(1, 1252), (832, 932)])
    tail = w16("chae Apple") + w16("cha") + bytes([40, 0x11, 30])
    write("lingdata", "generic", loader_seed(boot, sort_image(1), tail))
    write("lingdata", "binary", loader_seed(boot, sort_image(0, flags=1), tail))
    write("lingdata", "no-sort", loader_seed(boot, b"", tail))
    if bundled and os.path.isdir(bundled):
        with open(os.path.join(bundled, "LX1BOOT.D"), "rb") as f:
            real = f.read()
        for sid in ("0000", "0002"):
            path = os.path.join(bundled, "lx%s.d" % sid)
            if os.path.exists(path):
                with open(path, "rb") as f:
                    write("lingdata", "bundled-" + sid, loader_seed(real, f.read(), tail))


def utf8():
    # capacity byte, split (16 bits), mode flag, then the text.
    for i, text in enumerate([b"\x41\xC3\xA9\xE2\x82\xAC", b"\x41\xC3", b"\xE2\x82", b"\xC3\x41", b"ABC",
                              b"\x00A", b"\xED\xA0\x80", b"\xC0\x80\xF0\x80"]):
        write("utf8", "bytes%d" % i, bytes([2 + 3 * i]) + u16(i) + b"\0" + text)
    for i, units in enumerate([[0x41, 0x20AC], [0xD800, 0x7FF, 0x800, 0xFFFF], [0]]):
        write("utf8", "units%d" % i, bytes([3 + i]) + u16(1) + b"\1" + b"".join(u16(u) for u in units))


def utf8_icu():
    # mode (0 code points, 1 bytes, 2 units), capacity byte, then the text.
    points = [0x41, 0xE9, 0x20AC, 0x1F600, 0x10FFFF, 0x10000, 0xFFFF, 0]
    write("utf8_icu", "points", b"\0\x40" + b"".join(struct.pack("<I", p)[:3] for p in points))
    texts = [b"A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", b"\xC0\x80\xE0\x80\xAF\xED\xA0\x80",
             b"\xF0\x8F\xBF\xBF\xF4\x90\x80\x80\xF8\x80", b"plain ASCII text, long enough for a vector " * 3,
             "caf\u00e9 \u0391\u03b8\u03ae\u03bd\u03b1 \u65e5\u672c\u8a9e \U0001F600 end".encode() * 4]
    for i, text in enumerate(texts):
        write("utf8_icu", "bytes%d" % i, b"\1" + bytes([5 + 13 * i]) + text)
        write("utf8_icu", "units%d" % i, b"\2" + bytes([7 + 11 * i]) + text.decode("latin-1").encode("utf-16-le"))


def codepage():
    # code page index, other index, capacity, direction, text. Indices of the table in codepage.cpp.
    pages = {437: 0, 850: 4, 932: 16, 936: 17, 949: 18, 950: 19, 1252: 22, 1251: 21, 65001: 34, 20127: 29}
    cases = [(932, 1252, b"\x41\x82\xA0\x83\x41"), (1252, 65001, "caf\xe9".encode("latin-1")),
             (65001, 932, "\u3042a".encode("utf-8")), (936, 950, b"\xC4\xE3\xBA\xC3"),
             (949, 1251, b"\xB0\xA1x"), (437, 850, bytes(range(0x80, 0xA0))), (20127, 1252, b"\xFFab")]
    for i, (a, b, text) in enumerate(cases):
        write("codepage", "case%d" % i, bytes([pages[a], pages[b], 40, 1]) + text)


def strftime():
    # locale, range flag(0 = in range), y(16) m d wd... capacity, size byte, wide flag, format.
    def t(y, m, wd, d, hh, mi, ss):
        return b"\0" + u16(y) + bytes([m, wd, d, hh, mi, ss])
    cases = [(EN, t(1996, 3, 2, 5, 0, 30, 0), "%d/%m/%y"), (DE, t(995, 12, 0, 31, 13, 0, 5), "%D %Y %y %I %p"),
             (FR, t(2024, 2, 4, 29, 12, 59, 59), "%a %A %b %B %j %U %W %w"), (JA, t(2000, 1, 6, 1, 0, 0, 0), "%c %x %X"),
             (EN, t(2005, 1, 6, 1, 0, 0, 0), "abc%"), (EN, t(2005, 1, 6, 1, 0, 0, 0), "%q")]
    for i, (loc, time, fmt) in enumerate(cases):
        for wide in (0, 1):
            body = w16(fmt) if wide else b8(fmt)
            write("strftime", "case%d%s" % (i, "w" if wide else "a"),
                  bytes([loc]) + time + bytes([60, 0, wide, 0]) + body)


def int_text():
    # locale, wide flag, value(32), width flag [width], group flag, capacity, text, maximum flag...
    cases = [(EN, 1234567, 0, 1, "1,234,567"), (DE, -2147483648, 0, 1, "-2.147.483.648"), (EN, 42, 8, 0, "+0042x"),
             (FR, 1000, 0, 1, "1 000"), (EN, 0, 0, 0, "-"), (EN, 7, 12, 1, "99999999999")]
    for i, (loc, value, width, group, text) in enumerate(cases):
        for wide in (0, 1):
            w = bytes([1, width]) if width else b"\0"
            body = w16(text) if wide else b8(text)
            write("int_text", "case%d%s" % (i, "w" if wide else "a"),
                  bytes([loc, wide]) + u32(value) + w + bytes([group, 30]) + body + bytes([1, group]))


def strings():
    # locale, wide flag, operation, then each operation's fields.
    for wide in (0, 1):
        enc = w16 if wide else b8
        s = "w" if wide else "a"
        write("strings", "replace" + s, bytes([EN, wide, 0, 0]) + enc("abcabc") + enc("bc") + enc("XYZ") + bytes([20]))
        write("strings", "replace-cut" + s, bytes([JA, wide, 0, 0]) + enc("a\x82\xa0b") + enc("b") + enc("") + bytes([3]))
        write("strings", "pad" + s, bytes([EN, wide, 1]) + enc("abc") + bytes([1, 10]) + u16(ord("*")) + b"\0")
        write("strings", "search" + s, bytes([EN, wide, 2, 0, 0, 1]) + enc("Hello World") + enc("WORLD") + b"\1\1")
        write("strings", "primitives" + s, bytes([DE, wide, 3, 0]) + enc("ab  ") + enc("b ") + b"\1\1" +
              u16(ord("b")) + enc("tail") + b"\0\3")


def identifier():
    for i, name in enumerate(["EMP", "emp_no", "X1", "A$B", "A#1", "1ABC", "_ABC", "A-B", '"A"', "caf\xe9", ""]):
        write("identifier", "case%d" % i, bytes([EN, 1]) + name.encode("latin-1"))
    write("identifier", "long", bytes([EN, 0]) + b"ABCDEFGH")


def setlocale():
    names = ["AMERICAN_AMERICA.XYZ", "german_switzerland", "RUSSIAN_RUSSIA", "_SWITZERLAND",
             "BRAZILIAN PORTUGUESE", "A_B_GERMANY", "ZULU", "_", "X" * 45]
    for i, name in enumerate(names):
        write("setlocale", "case%d" % i, bytes([i & 1]) + name.encode())


def date():
    # locale, operation; operation 0: model mode 1 (raw bytes) ...; 5: round trip.
    for i, model in enumerate(["YYYY-MM-DD HH24:MI:SS", "Day DD Month YYYY", "fmDdspth \"of\" Month",
                               "HH12:MI:SS AM", "J SSSSS", "RM Q WW IW IYYY", "Y,YYY BC"]):
        time = b"\1" + u16(2024) + bytes([2, 29, 13, 45, 30])
        write("date", "format%d" % i, bytes([i % 4, 0, 1]) + b8(model) + time + bytes([60, 0, 0]))
        write("date", "formata%d" % i, bytes([i % 4, 1, 1]) + b8(model) + bytes([60, 1, 1]) + time)
        write("date", "parse%d" % i, bytes([i % 4, 3, 1]) + b8(model) + bytes([i & 1, 0]) +
              b8("2024-02-29 13:45:30") + b"\1")
    for i, pic in enumerate(["dd/MM/yyyy", "dddd, MMMM d, yyyy", "H:mm:ss tt", "yyy 'x' gg"]):
        write("date", "picture%d" % i, bytes([EN, 4]) + b8(pic) + bytes([40, i & 1]))
    for i in range(11):
        write("date", "roundtrip%d" % i, bytes([EN, 5, i % 4, i]) + u16(1995 + i) + bytes([i, i * 3, i, i * 7, i * 11]))


def number():
    # locale, operation; 0/1 format, 2/3 parse, 4 floats, 5 round trip.
    for i, (digits, model) in enumerate([("1234.5", "9,999.99"), ("-0.001", "FM0.999"), ("12345678", "9.99EEEE"),
                                         ("3999", "RN"), ("730000", "date"), ("5", "FML9"), ("-12", "99PR")]):
        dig = digits.lstrip("-")
        num = bytes([0, 1 if digits.startswith("-") else 0, len(dig)]) + bytes(ord(c) - 48 for c in dig if c != ".")
        for op in (0, 1):
            write("number", "format%d%d" % (i, op), bytes([i % 4, op]) + num + b"\1" + b8(model) + bytes([30]))
        for op in (2, 3):
            write("number", "parse%d%d" % (i, op), bytes([i % 4, op, 1]) + b8(model) + b8(digits) + b"\1")
    write("number", "float", bytes([EN, 4]) + struct.pack("<d", 1234.5678) + b"\1" + b8("9999.99") + bytes([20, 1]))
    for i in range(14):
        write("number", "roundtrip%d" % i, bytes([EN, 5, i % 4, i, i & 1]) + u32(1234567 * (i + 1)) + bytes([i * 7]))


def picture():
    # locale, decimal, thousand, symbol, digits, leading zero, grouping, negative, positive, size,
    # nulls, form (0 number A, 1 number W, 2 currency A, 3 currency W).
    cases = [(EN, ".", ",", "$", 2, 1, 3, 1, 0, 40), (DE, ",", ".", "\x80", 2, 1, 3, 8, 3, 40),
             (FR, ",", " ", "EUR", 0, 0, 0, 4, 1, 5), (JA, ".", ",", "\\", 0, 1, 3, 15, 2, 3)]
    for i, (loc, dec, th, sym, dg, lz, gr, neg, pos, size) in enumerate(cases):
        for form in range(4):
            write("picture", "case%d%d" % (i, form), bytes([loc]) + b8(dec) + b8(th) + b8(sym) +
                  bytes([dg, lz, gr, neg, pos, size, 0, form]))


if __name__ == "__main__":
    picture()
    loader(sys.argv[1] if len(sys.argv) > 1 else "")
    utf8()
    utf8_icu()
    codepage()
    strftime()
    int_text()
    strings()
    identifier()
    setlocale()
    date()
    number()
