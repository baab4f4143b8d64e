#!/usr/bin/python3
# Writes hostile workbooks for measuring what a refused file costs: small files whose text multiplies when read.
# They are made on demand and never committed (one inflates to 1 GiB).
#
#   python3 tests/spreadsheet/make_hostile_workbooks.py FOLDER
#
# many-uses.xlsx    250 cells, all pointing at one shared string of 1 MiB characters (about 2.3 KB)
# long-cell.xlsx    one inline cell of 200M characters (about 200 KB)
# string-bomb.xlsx  one shared string of 1 GiB characters (about 1 MB)
# many-uses.xls     4,000 cells, all pointing at one shared string of 65,535 characters, the most a BIFF8
#                   string holds (about 130 KB)
# at-cell-cap.xlsx  2,000 cells, all pointing at one shared string of 524,288 characters, as long as a cell may be
# many-uses-8k.xls  8,200 cells, all pointing at one shared string of 65,535 characters
# statement-1m.xlsx no attack: a statement of 1M rows as Excel writes one, which must still load (about 40 MB)
# deep-nested.xls   an OLE2 directory of 33,000 storages, each inside the one before (about 4.3 MB)
# deep-left.xls     an OLE2 directory of 33,000 streams chained as left siblings
# deep-right.xls    the same chained as right siblings
# many-attributes.xlsx  one start tag of 270,000 attributes, 1.9 MB of XML (about 600 KB)
# merge-flood.xlsx  10M "mergeCell" elements naming one area (about 580 KB)
# cell-flood.xlsx   1M cells at A1, each of 200 characters (about 1 MB)
# style-flood.xlsx  25,000 styles over 10,000 number formats of 255 characters, each style used by a cell
import os
import struct
import sys
import zipfile

NS = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PKG = "http://schemas.openxmlformats.org/package/2006/relationships"
CHUNK = 1 << 20


def package(path, sheet_parts, shared_parts=None, styles=None):
    """An .xlsx of one sheet; each part is a list of byte pieces or (piece, times) runs, written as it deflates."""
    rels = '<Relationship Id="rId1" Type="%s/worksheet" Target="worksheets/sheet1.xml"/>' % REL
    if shared_parts is not None:
        rels += '<Relationship Id="rId2" Type="%s/sharedStrings" Target="sharedStrings.xml"/>' % REL
    if styles is not None:
        rels += '<Relationship Id="rId3" Type="%s/styles" Target="styles.xml"/>' % REL
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
        z.writestr("[Content_Types].xml",
                   '<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/'
                   'content-types"/>')
        z.writestr("_rels/.rels",
                   '<?xml version="1.0"?><Relationships xmlns="%s"><Relationship Id="rId1" '
                   'Type="%s/officeDocument" Target="xl/workbook.xml"/></Relationships>' % (PKG, REL))
        z.writestr("xl/workbook.xml",
                   '<?xml version="1.0"?><workbook xmlns="%s" xmlns:r="%s"><sheets><sheet name="Sheet1" '
                   'sheetId="1" r:id="rId1"/></sheets></workbook>' % (NS, REL))
        z.writestr("xl/_rels/workbook.xml.rels",
                   '<?xml version="1.0"?><Relationships xmlns="%s">%s</Relationships>' % (PKG, rels))
        write_part(z, "xl/worksheets/sheet1.xml", sheet_parts)
        if shared_parts is not None:
            write_part(z, "xl/sharedStrings.xml", shared_parts)
        if styles is not None:
            z.writestr("xl/styles.xml", styles)


def write_part(z, name, pieces):
    with z.open(name, "w") as out:
        for piece in pieces:
            data, times = piece if isinstance(piece, tuple) else (piece, 1)
            for _ in range(times):
                out.write(data)


def sheet(rows):
    return [('<?xml version="1.0"?><worksheet xmlns="%s"><sheetData>' % NS).encode(), rows.encode(),
            b"</sheetData></worksheet>"]


def shared(chars):
    """One shared string of `chars` x's."""
    whole, rest = divmod(chars, CHUNK)
    return [('<?xml version="1.0"?><sst xmlns="%s"><si><t>' % NS).encode(), (b"x" * CHUNK, whole), b"x" * rest,
            b"</t></si></sst>"]


def many_uses(path, cells=250, chars=1 << 20):
    rows = '<row><c t="s"><v>0</v></c></row>' * cells
    package(path, sheet(rows), shared(chars))


def long_cell(path):
    chars = 200 * 1000 * 1000
    head = sheet("")[0] + b'<row r="1"><c r="A1" t="inlineStr"><is><t>'
    whole, rest = divmod(chars, CHUNK)
    package(path, [head, (b"x" * CHUNK, whole), b"x" * rest, b"</t></is></c></row></sheetData></worksheet>"])


def string_bomb(path):
    package(path, sheet('<row r="1"><c r="A1" t="s"><v>0</v></c></row>'), shared(1 << 30))


def statement(path):
    """Date, payee, amount, memo and balance on each of 1M rows; payees repeat, memos do not."""
    rows_count = 1000 * 1000
    titles = ["Date", "Payee", "Amount", "Memo", "Balance"]
    payees = ["Payee %04d Ltd" % i for i in range(2000)]
    strings = [s.encode() for s in titles + payees] + [("Card payment ref %07d" % r).encode()
                                                        for r in range(rows_count)]
    shared_parts = [('<?xml version="1.0"?><sst xmlns="%s">' % NS).encode()]
    shared_parts += [b"".join(b"<si><t>" + s + b"</t></si>" for s in strings[i:i + 10000])
                     for i in range(0, len(strings), 10000)]
    shared_parts.append(b"</sst>")
    rows = ['<row r="1">' + "".join('<c r="%s1" t="s"><v>%d</v></c>' % (col, i) for i, col in enumerate("ABCDE"))
            + "</row>"]
    balance = 0.0
    for r in range(rows_count):
        n = r + 2
        amount = ((r * 7919) % 100000 - 50000) / 100.0
        balance += amount
        rows.append('<row r="%d"><c r="A%d" s="1"><v>%d</v></c><c r="B%d" t="s"><v>%d</v></c>'
                    '<c r="C%d" s="2"><v>%.2f</v></c><c r="D%d" t="s"><v>%d</v></c><c r="E%d" s="2"><v>%.2f</v></c>'
                    '</row>' % (n, n, 44927 + r // 3000, n, 5 + r % 2000, n, amount, n, 2005 + r, n, balance))
    sheet_parts = [sheet("")[0]] + ["".join(rows[i:i + 10000]).encode() for i in range(0, len(rows), 10000)]
    sheet_parts.append(b"</sheetData></worksheet>")
    styles = ('<?xml version="1.0"?><styleSheet xmlns="%s"><cellXfs><xf numFmtId="0"/><xf numFmtId="14"/>'
              '<xf numFmtId="4"/></cellXfs></styleSheet>' % NS)
    package(path, sheet_parts, shared_parts, styles)


def many_attributes(path, count=270000):
    """One start tag of `count` attributes with names as short as they can be, so that the tag stays under 2 MB."""
    first = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
    rest = first + "0123456789"

    def name(n):
        out = first[n % len(first)]
        n //= len(first)
        while n:
            n -= 1
            out += rest[n % len(rest)]
            n //= len(rest)
        return out

    attributes = " ".join('%s=""' % name(i) for i in range(count))
    package(path, sheet('<row %s><c r="A1"><v>1</v></c></row>' % attributes))


def merge_flood(path, count=10 * 1000 * 1000):
    """One area merged over and over."""
    head = sheet('<row r="1"><c r="A1"><v>1</v></c></row>')
    package(path, head[:2] + [b'</sheetData><mergeCells>', (b'<mergeCell ref="A1:B2"/>' * 1000, count // 1000),
                              b"</mergeCells></worksheet>"])


def cell_flood(path, count=1000 * 1000):
    """Every cell of one row at A1, each an inline text of 200 characters, a hundred texts over and over."""
    cells = ['<c r="A1" t="inlineStr"><is><t>Card payment %03d %s</t></is></c>' % (i % 100, "x" * 183)
             for i in range(count)]
    package(path, [sheet("")[0], b'<row r="1">'] + ["".join(cells[i:i + 10000]).encode()
                                                    for i in range(0, count, 10000)]
            + [b"</row></sheetData></worksheet>"])


def style_flood(path, styles=25000, formats=10000):
    """Number formats of 255 characters, each of many parts, used by as many styles and cells as there are."""
    codes = ['<numFmt numFmtId="%d" formatCode="%s"/>' % (164 + i, ("0\\a" * 85)[:250] + "%05d" % i)
             for i in range(formats)]
    xfs = ['<xf numFmtId="%d"/>' % (164 + i % formats) for i in range(styles)]
    styles_xml = ('<?xml version="1.0"?><styleSheet xmlns="%s"><numFmts>%s</numFmts><cellXfs>%s</cellXfs>'
                  '</styleSheet>' % (NS, "".join(codes), "".join(xfs)))
    rows = "".join('<row r="%d"><c r="A%d" s="%d"><v>1.5</v></c></row>' % (i + 1, i + 1, i) for i in range(styles))
    package(path, sheet(rows), styles=styles_xml)


# ---- .xls: a BIFF8 workbook stream in an OLE2 container written by hand -------------------------------------------

def record(rt, body):
    return struct.pack("<HH", rt, len(body)) + body


def biff_stream(chars, cells):
    BOF, EOF, BOUNDSHEET, SST, CONTINUE, LABELSST = 0x0809, 0x000A, 0x0085, 0x00FC, 0x003C, 0x00FD
    # The string's characters run on from SST into CONTINUE records of 8224 bytes at most, each of which begins
    # with the flags byte of the characters it carries on (0: one byte each).
    text = b"x" * chars
    first = 8224 - 8 - 3
    sst = record(SST, struct.pack("<IIHB", cells, 1, chars, 0) + text[:first])
    for at in range(first, len(text), 8223):
        sst += record(CONTINUE, b"\x00" + text[at:at + 8223])
    name = b"Sheet1"
    boundsheet_size = 4 + 8 + len(name)
    globals_size = len(record(BOF, bytes(16))) + len(sst) + boundsheet_size + len(record(EOF, b""))
    globals_ = (record(BOF, struct.pack("<HH", 0x0600, 0x0005) + bytes(12)) + sst
                + record(BOUNDSHEET, struct.pack("<IBBBB", globals_size, 0, 0, len(name), 0) + name)
                + record(EOF, b""))
    assert len(globals_) == globals_size
    sheet_ = record(BOF, struct.pack("<HH", 0x0600, 0x0010) + bytes(12))
    for r in range(cells):
        sheet_ += record(LABELSST, struct.pack("<HHHI", r, 0, 0, 0))
    return globals_ + sheet_ + record(EOF, b"")


def ole2(stream_name, stream):
    """A compound file of one stream, in 512-byte sectors: the stream, one directory sector, then the FAT."""
    SECTOR, FREE, END, FATSECT, NOSTREAM = 512, 0xFFFFFFFF, 0xFFFFFFFE, 0xFFFFFFFD, 0xFFFFFFFF
    assert len(stream) >= 4096  # smaller streams belong in the mini stream
    data_sectors = -(-len(stream) // SECTOR)
    fat_sectors = 1
    while (data_sectors + 1 + fat_sectors) > fat_sectors * 128:
        fat_sectors += 1
    assert fat_sectors <= 109
    directory = data_sectors
    fat = [i + 1 for i in range(data_sectors - 1)] + [END, END] + [FATSECT] * fat_sectors
    fat += [FREE] * (fat_sectors * 128 - len(fat))
    difat = [directory + 1 + i for i in range(fat_sectors)] + [FREE] * (109 - fat_sectors)
    header = (bytes.fromhex("D0CF11E0A1B11AE1") + bytes(16)
              + struct.pack("<HHHHH", 0x3E, 3, 0xFFFE, 9, 6) + bytes(6)
              + struct.pack("<IIIIIIIII", 0, fat_sectors, directory, 0, 4096, END, 0, END, 0)
              + struct.pack("<109I", *difat))

    def entry(name, kind, child, start, size):
        encoded = name.encode("utf-16-le") + b"\x00\x00" if name else b""
        return (encoded.ljust(64, b"\x00") + struct.pack("<HBB", len(encoded), kind, 1)
                + struct.pack("<III", NOSTREAM, NOSTREAM, child) + bytes(16 + 4 + 8 + 8)
                + struct.pack("<IQ", start, size))

    dirs = (entry("Root Entry", 5, 1, END, 0) + entry(stream_name, 2, NOSTREAM, 0, len(stream))
            + (bytes(64) + struct.pack("<HBB", 0, 0, 0) + struct.pack("<III", NOSTREAM, NOSTREAM, NOSTREAM)
               + bytes(48)) * 2)
    assert len(header) == SECTOR and len(dirs) == SECTOR
    return header + stream.ljust(data_sectors * SECTOR, b"\x00") + dirs + struct.pack("<%dI" % len(fat), *fat)


def ole2_tree(stream, links):
    """A compound file whose root holds a "Workbook" stream and `links`, a directory of more entries given as
    (kind, left, right, child) by entry number (1 for the first of them, 0 for none); the workbook stream is the
    root's child and the first of them its right sibling. The directory spans as many sectors as it needs."""
    SECTOR, FREE, END, FATSECT, NOSTREAM = 512, 0xFFFFFFFF, 0xFFFFFFFE, 0xFFFFFFFD, 0xFFFFFFFF
    assert len(stream) >= 4096
    data_sectors = -(-len(stream) // SECTOR)
    count = len(links) + 2  # the root and the workbook stream first
    dir_sectors = -(-count // 4)
    used = data_sectors + dir_sectors
    fat_sectors = 1
    while used + fat_sectors > fat_sectors * 128:
        fat_sectors += 1
    assert fat_sectors <= 109
    fat = [i + 1 for i in range(data_sectors - 1)] + [END]
    fat += [data_sectors + i + 1 for i in range(dir_sectors - 1)] + [END] + [FATSECT] * fat_sectors
    fat += [FREE] * (fat_sectors * 128 - len(fat))
    difat = [used + i for i in range(fat_sectors)] + [FREE] * (109 - fat_sectors)
    header = (bytes.fromhex("D0CF11E0A1B11AE1") + bytes(16)
              + struct.pack("<HHHHH", 0x3E, 3, 0xFFFE, 9, 6) + bytes(6)
              + struct.pack("<IIIIIIIII", 0, fat_sectors, data_sectors, 0, 4096, END, 0, END, 0)
              + struct.pack("<109I", *difat))

    def entry(name, kind, left, right, child, start, size):
        encoded = name.encode("utf-16-le") + b"\x00\x00"
        return (encoded.ljust(64, b"\x00") + struct.pack("<HBB", len(encoded), kind, 1)
                + struct.pack("<III", left, right, child) + bytes(16 + 4 + 8 + 8) + struct.pack("<IQ", start, size))

    def link(n):
        return NOSTREAM if n == 0 else n + 1

    dirs = [entry("Root Entry", 5, NOSTREAM, NOSTREAM, 1, END, 0),
            entry("Workbook", 2, NOSTREAM, link(1) if links else NOSTREAM, NOSTREAM, 0, len(stream))]
    for i, (kind, left, right, child) in enumerate(links, start=1):
        dirs.append(entry("E%d" % i, kind, link(left), link(right), link(child), END if kind == 2 else 0, 0))
    directory = b"".join(dirs).ljust(dir_sectors * SECTOR, b"\x00")
    return header + stream.ljust(data_sectors * SECTOR, b"\x00") + directory + struct.pack("<%dI" % len(fat), *fat)


def deep_directory(path, shape, entries=33000):
    """Storages nested `entries` deep, or streams chained as left or right siblings."""
    STORAGE, STREAM = 1, 2
    if shape == "nested":
        links = [(STORAGE, 0, 0, i + 1 if i < entries else 0) for i in range(1, entries + 1)]
    elif shape == "left":
        links = [(STREAM, i + 1 if i < entries else 0, 0, 0) for i in range(1, entries + 1)]
    else:
        links = [(STREAM, 0, i + 1 if i < entries else 0, 0) for i in range(1, entries + 1)]
    with open(path, "wb") as f:
        f.write(ole2_tree(biff_stream(5000, 1), links))


def many_uses_xls(path, cells=4000):
    with open(path, "wb") as f:
        f.write(ole2("Workbook", biff_stream(65535, cells)))


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_hostile_workbooks.py FOLDER")
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for name, make in [("many-uses.xlsx", many_uses), ("long-cell.xlsx", long_cell),
                       ("string-bomb.xlsx", string_bomb), ("many-uses.xls", many_uses_xls),
                       ("at-cell-cap.xlsx", lambda p: many_uses(p, 2000, 1 << 19)),
                       ("many-uses-8k.xls", lambda p: many_uses_xls(p, 8200)), ("statement-1m.xlsx", statement),
                       ("deep-nested.xls", lambda p: deep_directory(p, "nested")),
                       ("deep-left.xls", lambda p: deep_directory(p, "left")),
                       ("deep-right.xls", lambda p: deep_directory(p, "right")),
                       ("many-attributes.xlsx", many_attributes), ("merge-flood.xlsx", merge_flood),
                       ("cell-flood.xlsx", cell_flood), ("style-flood.xlsx", style_flood)]:
        path = os.path.join(folder, name)
        make(path)
        print("%-20s %10d bytes" % (name, os.path.getsize(path)))


if __name__ == "__main__":
    main()
