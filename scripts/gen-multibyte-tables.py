#!/usr/bin/env python3
"""Writes src/codec/MultiByteTables.inc: the East Asian multibyte encodings as the C library's
converter (glibc's iconv) reads and writes them, for the program's own converters
(src/codec/TableConversion.cpp), which stand in for glibc's where it is missing or differs
(the WebAssembly builds).

Every table is read off glibc: each two-byte code (and the three- and four-byte ones) decoded
alone from a fresh state. A table is stored as a stream of small steps (runs of consecutive
code points, gaps, the next code point not yet used, slots copied from a table it shares rows
with, differences to the previous code point). The converters write by inverting the tables;
where glibc writes a character otherwise than the inversion gives (one of several codes, a
code that reads back as another character, none), the character is listed as an override,
found by writing every Unicode scalar value through glibc.

The structure around the tables (lead bytes, lengths, escape sequences, shift states) is the
converters' own code; the codec tests compare it with glibc byte for byte."""
import ctypes
import errno
import multiprocessing
import platform
import sys

libc = ctypes.CDLL("libc.so.6", use_errno=True)
libc.iconv_open.restype = ctypes.c_void_p
libc.iconv_open.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
libc.iconv.restype = ctypes.c_size_t
libc.iconv.argtypes = [ctypes.c_void_p] + [ctypes.c_void_p] * 4
FAILED = ctypes.c_size_t(-1).value


class Conversion:
    """One iconv conversion; convert() gives (ok, bytes read, bytes written)."""

    def __init__(self, to, source):
        self.cd = libc.iconv_open(to.encode(), source.encode())
        if self.cd in (None, ctypes.c_void_p(-1).value):
            sys.exit(f"iconv has no conversion from {source} to {to}")
        self.inbuf = ctypes.create_string_buffer(64)
        self.outbuf = ctypes.create_string_buffer(64)
        self.inptr, self.outptr = ctypes.c_void_p(), ctypes.c_void_p()
        self.inleft, self.outleft = ctypes.c_size_t(), ctypes.c_size_t()
        self.args = [ctypes.byref(self.inptr), ctypes.byref(self.inleft),
                     ctypes.byref(self.outptr), ctypes.byref(self.outleft)]

    def convert(self, data, finish=False):
        libc.iconv(self.cd, None, None, None, None)
        ctypes.memmove(self.inbuf, data, len(data))
        self.inptr.value, self.inleft.value = ctypes.addressof(self.inbuf), len(data)
        self.outptr.value, self.outleft.value = ctypes.addressof(self.outbuf), 64
        ok = libc.iconv(self.cd, *self.args) != FAILED
        if not ok and ctypes.get_errno() not in (errno.EILSEQ, errno.EINVAL):
            sys.exit(f"iconv failed: errno {ctypes.get_errno()}")
        if ok and finish:
            libc.iconv(self.cd, None, None, ctypes.byref(self.outptr), ctypes.byref(self.outleft))
        return ok, len(data) - self.inleft.value, self.outbuf.raw[:64 - self.outleft.value]


def code_points(utf32):
    return tuple(int.from_bytes(utf32[i:i + 4], "little") for i in range(0, len(utf32), 4))


class Reader:
    """Decodes one code at a time with glibc."""

    def __init__(self, system_name):
        self.conversion = Conversion("UTF-32LE", system_name)

    def read(self, code):
        """The characters of `code` when glibc reads all of it as one character, else None."""
        ok, used, out = self.conversion.convert(code)
        return code_points(out) if ok and used == len(code) else None

    def single(self, code):
        chars = self.read(code)
        return chars[0] if chars is not None and len(chars) == 1 else 0


# Table geometry: rows x columns of slots, and how a slot's code is written in bytes.
class Table:
    def __init__(self, name, rows, columns, code_of, ref=None, order=None):
        self.name, self.rows, self.columns, self.code_of, self.ref = name, rows, columns, code_of, ref
        # Blocks (first row, last row, first column, last column) in the order the stream
        # fills them; slots outside every block stay empty.
        self.order = order or [(0, rows - 1, 0, columns - 1)]
        self.values = [0] * (rows * columns)

    def slots(self):
        for r0, r1, c0, c1 in self.order:
            for r in range(r0, r1 + 1):
                for c in range(c0, c1 + 1):
                    yield r * self.columns + c


GBK_TRAILS = [t for t in range(0x40, 0xFF) if t != 0x7F]
BIG5_TRAILS = list(range(0x40, 0x7F)) + list(range(0xA1, 0xFF))
UHC_TRAILS = list(range(0x41, 0x5B)) + list(range(0x61, 0x7B)) + list(range(0x81, 0xFF))


def sjis_code(row, column):
    """Shift_JIS bytes of row and column (from 0) of CP932's rows of 94."""
    lead = row // 2 + (0x81 if row < 62 else 0xC1)
    if row % 2 == 0:
        trail = column + (0x40 if column < 63 else 0x41)
    else:
        trail = column + 0x9F
    return bytes([lead, trail])


def gb_four(index):
    b3 = index % 10
    b2 = index // 10 % 126
    b1 = index // 1260 % 10
    b0 = index // 12600
    return bytes([0x81 + b0, 0x30 + b1, 0x81 + b2, 0x30 + b3])


TABLES = {
    "Jis0208": Table("Jis0208", 94, 94, lambda r, c: bytes([0x21 + r, 0x21 + c])),
    "EucJpMs0208": Table("EucJpMs0208", 94, 94, lambda r, c: bytes([0xA1 + r, 0xA1 + c]), ref="Jis0208"),
    "EucJpMs0212": Table("EucJpMs0212", 94, 94, lambda r, c: bytes([0x8F, 0xA1 + r, 0xA1 + c])),
    "Cp932": Table("Cp932", 120, 94, sjis_code, ref="EucJpMs0208"),
    # GB2312's rows first: the rest of GBK holds the other ideographs in code point order.
    "Gbk": Table("Gbk", 126, 190, lambda r, c: bytes([0x81 + r, GBK_TRAILS[c]]),
                 order=[(0x20, 0x7D, GBK_TRAILS.index(0xA1), 189), (0, 0x1F, 0, 189),
                        (0x20, 0x7D, 0, GBK_TRAILS.index(0xA1) - 1)]),
    "Gb18030Four": Table("Gb18030Four", 3942, 10, lambda r, c: gb_four(r * 10 + c), ref="Gbk"),
    "Big5Hkscs": Table("Big5Hkscs", 120, 157, lambda r, c: bytes([0x87 + r, BIG5_TRAILS[c]])),
    # KS X 1001 first: the rest holds the other Hangul syllables in code point order.
    "Uhc": Table("Uhc", 125, 178, lambda r, c: bytes([0x81 + r, UHC_TRAILS[c]]),
                 order=[(0x20, 0x7C, UHC_TRAILS.index(0xA1), 177), (0, 0x1F, 0, 177),
                        (0x20, 0x7C, 0, UHC_TRAILS.index(0xA1) - 1)]),
}


def read_tables():
    readers = {}

    def reader(name):
        if name not in readers:
            readers[name] = Reader(name)
        return readers[name]

    sources = {"Jis0208": ("ISO-2022-JP", b"\x1b$B"), "EucJpMs0208": ("EUC-JP-MS", b""),
               "EucJpMs0212": ("EUC-JP-MS", b""), "Cp932": ("CP932", b""), "Gbk": ("GB18030", b""),
               "Gb18030Four": ("GB18030", b""), "Big5Hkscs": ("BIG5-HKSCS", b""),
               "Uhc": ("CP949", b"")}
    for name, table in TABLES.items():
        system_name, prefix = sources[name]
        for slot in range(table.rows * table.columns):
            code = table.code_of(*divmod(slot, table.columns))
            chars = reader(system_name).read(prefix + code)
            if name == "Jis0208" and chars is not None:
                # After the escape sequence: nothing for it, then the character.
                chars = chars if len(chars) == 1 else None
            table.values[slot] = chars[0] if chars is not None and len(chars) == 1 else 0


def big5_pairs():
    """Codes Big5-HKSCS reads as two characters: (code, first, second)."""
    reader = Reader("BIG5-HKSCS")
    table = TABLES["Big5Hkscs"]
    pairs = []
    for slot in range(table.rows * table.columns):
        code = table.code_of(*divmod(slot, table.columns))
        chars = reader.read(code)
        if chars is not None and len(chars) == 2:
            pairs.append((int.from_bytes(code, "big"), chars[0], chars[1]))
    return pairs


def swallowed_uhc_codes():
    """Codes CP949 rejects after reading them (glibc moves past them)."""
    conversion = Conversion("UTF-32LE", "CP949")
    table = TABLES["Uhc"]
    found = []
    for slot in range(table.rows * table.columns):
        code = table.code_of(*divmod(slot, table.columns))
        ok, used, _ = conversion.convert(code)
        if not ok and used == 2:
            found.append(int.from_bytes(code, "big"))
    return found


# The codes each converter writes from: of several codes of one character, the lowest or the
# highest (as a number, first byte highest) is written, then the overrides.
def listed_codes(encoding):
    def table(name):
        t = TABLES[name]
        for slot in range(t.rows * t.columns):
            if t.values[slot]:
                yield t.code_of(*divmod(slot, t.columns)), t.values[slot]

    if encoding == "GB18030":
        yield from table("Gbk")
        yield from table("Gb18030Four")
    elif encoding == "BIG5-HKSCS":
        yield b"\x80", 0x80
        yield from table("Big5Hkscs")
    elif encoding == "EUC-JP-MS":
        for byte in list(range(0x80, 0x8E)) + list(range(0x90, 0xA0)):
            yield bytes([byte]), byte
        for byte in range(0xA1, 0xE0):
            yield bytes([0x8E, byte]), 0xFF61 + byte - 0xA1
        yield from table("EucJpMs0208")
        yield from table("EucJpMs0212")
    elif encoding == "CP932":
        for byte in range(0xA1, 0xE0):
            yield bytes([byte]), 0xFF61 + byte - 0xA1
        yield from table("Cp932")
    elif encoding == "CP949":
        yield from table("Uhc")
    elif encoding == "ISO-2022-JP":
        yield from table("Jis0208")


def derived_writer(encoding, highest_wins):
    written = {}
    for code, char in sorted(listed_codes(encoding), key=lambda entry: int.from_bytes(entry[0], "big")):
        if highest_wins or char not in written:
            written[char] = code
    return written


def glibc_writes(encoding):
    """What glibc writes for each Unicode scalar value from U+0080 on, alone: bytes, or None."""
    conversion = Conversion(encoding, "UTF-32LE")
    out = {}
    for char in list(range(0x80, 0xD800)) + list(range(0xE000, 0x110000)):
        ok, used, written = conversion.convert(char.to_bytes(4, "little"), finish=True)
        out[char] = written if ok and used == 4 else None
    return encoding, out


def iso2022jp_table_writes(writes):
    """ISO-2022-JP's writes of JIS X 0208 characters: the two bytes between the escapes."""
    table = {}
    for char, written in writes.items():
        if written is not None and written.startswith(b"\x1b$B"):
            assert written.endswith(b"\x1b(B") and len(written) == 8, (hex(char), written)
            table[char] = written[3:5]
        elif written is not None:
            # ASCII and JIS X 0201 Roman are the converter's own code.
            assert char in (0xA5, 0x203E), hex(char)
    return table


def is_tag(char):
    return 0xE0000 <= char <= 0xE007F


def own_write(encoding, derived, char):
    """What the converter writes for `char` before its overrides, as in TableConversion.cpp."""
    if char in derived:
        return derived[char]
    if encoding == "GB18030" and char >= 0x10000:
        return gb_supplementary(char)
    if is_tag(char) and encoding != "ISO-2022-JP":
        return b""  # glibc drops the tag characters it cannot write
    return None


def overrides(encoding, writes):
    """(highest_wins, [(char, bytes, or b"" for none)]) with the fewer overrides."""
    if encoding == "ISO-2022-JP":
        writes = iso2022jp_table_writes(writes)
    best = None
    for highest_wins in (False, True):
        derived = derived_writer(encoding, highest_wins)
        listed = []
        for char in sorted(set(derived) | set(writes)):
            wanted, own = writes.get(char), own_write(encoding, derived, char)
            if wanted != own:
                assert wanted is None or wanted != b"", hex(char)
                listed.append((char, wanted or b""))
        if best is None or len(listed) < len(best[1]):
            best = (highest_wins, listed)
    return best


def gb_supplementary(char):
    return gb_four(189000 + char - 0x10000)


# The stream of a table: steps that fill its slots in order, as bits, first bit highest.
#   0     + d         the previous code point plus a difference d
#   100   + n         a run: n slots, each the previous code point plus one
#   101   + n         a gap: n empty slots
#   1100  + n         n slots, each the next code point above the previous one not yet used (in
#                     this table or the one it refers to; surrogates skipped)
#   1101  + n         n slots as in the table it refers to
#   111   + 0 + 16 bits, or 1 + 21 bits: a code point
# Counts n are exp-Golomb numbers of order 1 of n - 1; differences d exp-Golomb numbers of the
# table's order of 2d (d >= 0) or -2d - 1.
def used_by(values):
    """Which BMP code points `values` (a table's, or None) holds: 1 at each."""
    used = bytearray(0x10000)
    for v in values or ():
        if v < 0x10000:
            used[v] = 1
    return used


def steps(table):
    """The steps of a table: greedily the longest run, gap, copy or fresh code points."""
    ref = TABLES[table.ref].values if table.ref else None
    used = used_by(ref)
    order = list(table.slots())
    values = [table.values[s] for s in order]
    # Slots are copied only between tables of the same width (the same rows).
    same_rows = ref is not None and TABLES[table.ref].columns == table.columns
    copies = [same_rows and s < len(ref) and ref[s] == table.values[s] for s in order]

    def next_unused(p):
        p += 1
        while p < 0x10000 and (used[p] or 0xD800 <= p <= 0xDFFF):
            p += 1
        return p

    out = []
    prev = 0
    i = 0
    n = len(values)
    while i < n:
        v = values[i]
        copy = 0
        while i + copy < n and copies[i + copy]:
            copy += 1
        gap = 0
        while i + gap < n and values[i + gap] == 0:
            gap += 1
        run = 0
        while prev and i + run < n and values[i + run] == prev + 1 + run:
            run += 1
        fresh, p = 0, prev
        if prev:
            while i + fresh < n and 0 < values[i + fresh] < 0x10000 and values[i + fresh] == next_unused(p):
                p = values[i + fresh]
                used[p] = 1
                fresh += 1
            for k in range(fresh):
                used[values[i + k]] = 0
        best = max(copy, gap, run, fresh)
        if best >= 1:
            kind = "copy" if best == copy else "gap" if best == gap else "run" if best == run else "fresh"
            out.append((kind, best))
            for k in range(best):
                w = values[i + k]
                if w:
                    if w < 0x10000:
                        used[w] = 1
                    prev = w
            i += best
            continue
        out.append(("value", v, v - prev))
        if v < 0x10000:
            used[v] = 1
        prev = v
        i += 1
    return out


class BitWriter:
    def __init__(self):
        self.bits = []

    def put(self, value, count):
        self.bits += [(value >> k) & 1 for k in range(count - 1, -1, -1)]

    def exp_golomb(self, n, order):
        m = n + (1 << order)
        self.put(0, m.bit_length() - order - 1)
        self.put(m, m.bit_length())

    def bytes(self):
        bits = self.bits + [0] * (-len(self.bits) % 8)
        return bytes(int("".join(map(str, bits[k:k + 8])), 2) for k in range(0, len(bits), 8))


def exp_golomb_length(n, order):
    m = n + (1 << order)
    return 2 * m.bit_length() - order - 1


def encode_steps(table_steps, order):
    out = BitWriter()
    prefixes = {"run": (0b100, 3), "gap": (0b101, 3), "fresh": (0b1100, 4), "copy": (0b1101, 4)}
    for step in table_steps:
        if step[0] != "value":
            out.put(*prefixes[step[0]])
            out.exp_golomb(step[1] - 1, 1)
            continue
        _, v, d = step
        zigzag = 2 * d if d >= 0 else -2 * d - 1
        wide = 16 if v < 0x10000 else 21
        if 1 + exp_golomb_length(zigzag, order) <= 4 + wide:
            out.put(0, 1)
            out.exp_golomb(zigzag, order)
        else:
            out.put(0b111, 3)
            out.put(0 if wide == 16 else 1, 1)
            out.put(v, wide)
    return out.bytes()


def compress(table):
    """(difference order, stream): the order that gives the shortest stream."""
    table_steps = steps(table)
    return min(((order, encode_steps(table_steps, order)) for order in range(12)),
               key=lambda pair: len(pair[1]))


def expand(table, order, stream):
    """The decoder's reading of a stream, as src/codec/MultiByteTables.cpp does it."""
    ref = TABLES[table.ref].values if table.ref else None
    used = used_by(ref)
    values = [0] * (table.rows * table.columns)
    slots = list(table.slots())
    bit = prev = at = 0

    def take(count):
        nonlocal bit
        n = 0
        for _ in range(count):
            n = n << 1 | (stream[bit >> 3] >> (7 - (bit & 7))) & 1
            bit += 1
        return n

    def exp_golomb(k):
        zeros = 0
        while take(1) == 0:
            zeros += 1
        return ((1 << (zeros + k)) | take(zeros + k)) - (1 << k)

    def put(v):
        nonlocal prev, at
        values[slots[at]] = v
        at += 1
        if v:
            if v < 0x10000:
                used[v] = 1
            prev = v

    while at < len(slots):
        if take(1) == 0:
            z = exp_golomb(order)
            put(prev + (z >> 1 if z % 2 == 0 else -(z + 1 >> 1)))
            continue
        kind = take(2)
        if kind == 0b11:
            put(take(21 if take(1) else 16))
            continue
        if kind == 0b10:
            kind = 0b100 | take(1)
        count = exp_golomb(1) + 1
        for _ in range(count):
            if kind == 0b00:
                put(prev + 1)
            elif kind == 0b01:
                at += 1
            elif kind == 0b100:
                p = prev + 1
                while used[p] or 0xD800 <= p <= 0xDFFF:
                    p += 1
                put(p)
            else:
                s = slots[at]
                put(ref[s] if s < len(ref) else 0)
    return values


def c_bytes(name, data):
    lines = [f"constexpr unsigned char {name}[] = {{"]
    for k in range(0, len(data), 24):
        lines.append("    " + ",".join(str(b) for b in data[k:k + 24]) + ",")
    lines.append("};")
    return "\n".join(lines) + "\n"


ENCODINGS = ["GB18030", "BIG5-HKSCS", "EUC-JP-MS", "ISO-2022-JP", "CP932", "CP949"]
ENCODER_NAMES = {"GB18030": "Gb18030", "BIG5-HKSCS": "Big5Hkscs", "EUC-JP-MS": "EucJpMs",
                 "ISO-2022-JP": "Iso2022Jp", "CP932": "Cp932", "CP949": "Uhc"}


def main():
    out_path = sys.argv[1] if len(sys.argv) > 1 else "src/codec/MultiByteTables.inc"
    with multiprocessing.Pool(2) as pool:
        sweeps = pool.map_async(glibc_writes, ENCODINGS)
        read_tables()
        all_writes = dict(sweeps.get())
    pairs = big5_pairs()
    swallowed = swallowed_uhc_codes()

    text = [f"// Generated by scripts/gen-multibyte-tables.py from glibc {platform.libc_ver()[1]}'s "
            "iconv; do not edit.\n"]
    total = 0
    orders = {}
    for name, table in TABLES.items():
        orders[name], stream = compress(table)
        assert expand(table, orders[name], stream) == table.values, name
        total += len(stream)
        print(f"{name}: {len(stream)} bytes")
        text.append(c_bytes(f"k{name}Stream", stream))
    text.append("\nconstexpr StoredTable kStoredTables[] = {\n")
    for name, table in TABLES.items():
        blocks = ", ".join(f"{{{a}, {b}, {c}, {d}}}" for a, b, c, d in table.order)
        ref = f"TableId::{table.ref}" if table.ref else "TableId::None"
        text.append(f"    {{TableId::{name}, {table.rows}, {table.columns}, {ref}, {len(table.order)}, "
                    f"{{{{{blocks}}}}}, {orders[name]}, k{name}Stream}},\n")
    text.append("};\n\n")

    text.append("// Big5-HKSCS codes read as two characters: {code, first, second}.\n")
    text.append("constexpr CodePair kBig5HkscsPairs[] = {\n")
    text += [f"    {{0x{c:04X}, 0x{a:04X}, 0x{b:04X}}},\n" for c, a, b in pairs]
    text.append("};\n\n")
    text.append("// CP949 codes rejected after they are read: the reading stops behind them.\n")
    text.append("constexpr std::uint16_t kUhcSwallowedCodes[] = {"
                + ", ".join(f"0x{c:04X}" for c in swallowed) + "};\n\n")

    text.append("// Where the writers differ from the inverted tables: {character, code (0: none)}.\n")
    rules = []
    for encoding in ENCODINGS:
        highest_wins, listed = overrides(encoding, all_writes[encoding])
        total += 8 * len(listed)
        print(f"{encoding}: {len(listed)} overrides, the {'highest' if highest_wins else 'lowest'} code wins")
        name = ENCODER_NAMES[encoding]
        if listed:
            text.append(f"constexpr WriterOverride k{name}Overrides[] = {{\n")
            for char, code in listed:
                value = int.from_bytes(code, "big") if code else 0
                text.append(f"    {{0x{char:04X}, 0x{value:X}}},\n")
            text.append("};\n")
        rules.append(f"    {{WriterId::{name}, {'true' if highest_wins else 'false'}, "
                     f"{f'k{name}Overrides' if listed else '{}'}}},\n")
    text.append("\n// {writer, whether the highest of several codes of a character wins, overrides}\n")
    text.append("constexpr StoredWriterRule kStoredWriterRules[] = {\n" + "".join(rules) + "};\n")

    with open(out_path, "w") as f:
        f.write("".join(text))
    print(f"{len(TABLES)} tables, about {total} bytes -> {out_path}")


if __name__ == "__main__":
    main()
