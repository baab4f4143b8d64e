#!/usr/bin/python3
# Makes the binary fixtures of the spreadsheet tests once (.xls with python3-xlwt, a zip bomb with zipfile); the files
# are committed beside this script. The small .xlsx fixtures are built inside the tests from XML strings instead.
# What xlwt cannot write (cached formula results, a chart sheet, an SST split inside a string) is set in its
# workbook stream record by record, after the BIFF8 layout, before the stream goes into its OLE2 container.
import datetime
import os
import struct
import sys
import zipfile

import xlwt
from xlwt.CompoundDoc import XlsDoc

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "spreadsheet"))
import make_hostile_workbooks as hostile  # noqa: E402  (its OLE2 writer takes any directory shape)
xls = os.path.join(here, "xls")
seeds = os.path.join(here, "biff-seeds")  # the bare workbook streams, for the BIFF fuzz target


def statement():
    wb = xlwt.Workbook(encoding="utf-8")
    ws = wb.add_sheet("Statement")
    date = xlwt.easyxf(num_format_str="M/D/YY")
    money = xlwt.easyxf(num_format_str="#,##0.00")
    for col, title in enumerate(["Date", "Payee", "Amount", "Note"]):
        ws.write(0, col, title)
    rows = [
        (datetime.date(2023, 3, 15), "Smith, John", -1234.5, 'say "hi"'),
        (datetime.date(2023, 3, 16), "Caf\u00e9 \u20ac", 42, None),
        (datetime.datetime(2023, 3, 17, 10, 30), "Big", 1234567890123456, True),
    ]
    for r, (d, payee, amount, note) in enumerate(rows, start=1):
        ws.write(r, 0, d, date)
        ws.write(r, 1, payee)
        ws.write(r, 2, amount, money)
        if note is not None:
            ws.write(r, 3, note)
    ws.write(5, 5, 0.1 + 0.2)  # F6: a gap row and gap columns before it
    other = wb.add_sheet("Other")
    other.write(0, 0, "not the active sheet")
    save(wb.get_biff_data(), "statement.xls")


def activeSecond():
    wb = xlwt.Workbook(encoding="utf-8")
    first = wb.add_sheet("First")
    first.write(0, 0, "first sheet")
    second = wb.add_sheet("Second")
    second.write(0, 0, "second sheet")
    second.write(0, 1, 7)
    first.set_selected(False)
    second.set_selected(True)
    wb.active_sheet = 1
    save(wb.get_biff_data(), "active-second.xls")


# ---- BIFF8 records of an xlwt workbook stream ------------------------------------------------------------------

BOF, EOF, WINDOW1, BOUNDSHEET, SST, EXTSST, CONTINUE = 0x0809, 0x000A, 0x003D, 0x0085, 0x00FC, 0x00FF, 0x003C
FORMULA, STRING = 0x0006, 0x0207


def records(stream):
    out, pos = [], 0
    while pos < len(stream):
        rt, size = struct.unpack_from("<HH", stream, pos)
        out.append([rt, bytes(stream[pos + 4:pos + 4 + size])])
        pos += 4 + size
    return out


def substreams(stream):
    """The workbook globals and each sheet's substream, as lists of records."""
    parts, depth = [], 0
    for r in records(stream):
        if depth == 0:
            parts.append([])
        parts[-1].append(r)
        if r[0] == BOF:
            depth += 1
        elif r[0] == EOF:
            depth -= 1
    return parts


def assemble(parts):
    """The stream of globals and sheets, each BOUNDSHEET pointing at its sheet's BOF again."""
    size = lambda recs: sum(4 + len(d) for _, d in recs)
    globals_ = [r for r in parts[0] if r[0] != EXTSST]  # its stream offsets would be stale
    offset = size(globals_)
    sheets = [r for r in globals_ if r[0] == BOUNDSHEET]
    for bs, sheet in zip(sheets, parts[1:]):
        bs[1] = struct.pack("<I", offset) + bs[1][4:]
        offset += size(sheet)
    return b"".join(struct.pack("<HH", rt, len(d)) + d for part in [globals_] + parts[1:] for rt, d in part)


def save(stream, name):
    XlsDoc().save(os.path.join(xls, name), stream)
    os.makedirs(seeds, exist_ok=True)
    with open(os.path.join(seeds, name.replace(".xls", ".biff")), "wb") as f:
        f.write(stream)


def unicodeString(text, length_bytes=2):
    wide = any(ord(c) > 0xFF for c in text)
    body = text.encode("utf-16-le") if wide else text.encode("latin-1")
    return struct.pack("<H" if length_bytes == 2 else "<B", len(text)) + bytes([1 if wide else 0]) + body


def setFormulaResults(parts, results):
    """Cached results of the formula cells: a number, ("str", text), ("bool", 0/1) or ("err", code)."""
    for sheet in parts[1:]:
        out = []
        for rt, d in sheet:
            if rt == FORMULA:
                row, col = struct.unpack_from("<HH", d)
                result = results.get((row, col))
                if isinstance(result, float):
                    d = d[:6] + struct.pack("<d", result) + d[14:]
                elif result is not None:
                    kind, value = result
                    code = {"str": 0, "bool": 1, "err": 2}[kind]
                    raw = bytes([code, 0, value if kind != "str" else 0, 0, 0, 0, 0xFF, 0xFF])
                    d = d[:6] + raw + d[14:]
                    if kind == "str":
                        out.append([rt, d])
                        out.append([STRING, unicodeString(value)])
                        continue
            out.append([rt, d])
        sheet[:] = out


def formats():
    wb = xlwt.Workbook(encoding="utf-8")
    ws = wb.add_sheet("Formats")
    codes = ["0.00", "#,##0.00", "#,##0.00;(#,##0.00)", "0.0%", "M/D/YY", "DD/MM/YYYY", "D-MMM-YY",
             "yyyy-mm-dd hh:mm", "mmm d, yyyy", "General", "@", '"$"#,##0.00_);[Red]\\("$"#,##0.00\\)']
    for col, code in enumerate(codes):
        ws.write(0, col, code)
        style = xlwt.easyxf(num_format_str=code)
        ws.write(1, col, 1234567.891, style)
        ws.write(2, col, -1234.5, style)
        ws.write(3, col, datetime.datetime(2024, 2, 29, 13, 45), style)
        ws.write(4, col, 0, style)
    save(wb.get_biff_data(), "formats.xls")


def dates1904():
    wb = xlwt.Workbook(encoding="utf-8")
    wb.dates_1904 = True
    ws = wb.add_sheet("Dates")
    for col, code in enumerate(["yyyy-mm-dd", "d mmmm yyyy", "M/D/YY", "h:mm:ss"]):
        style = xlwt.easyxf(num_format_str=code)
        ws.write(0, col, datetime.datetime(2023, 3, 15, 10, 30), style)
        ws.write(1, col, datetime.date(1904, 1, 2), style)
    save(wb.get_biff_data(), "dates1904.xls")


def sharedStrings():
    # Strings enough to pass one SST record; the table is written again so that the first CONTINUE begins in the
    # middle of the characters of a string that holds accents, with a wide (UTF-16) first half and a compressed
    # second half, and the second CONTINUE begins inside a compressed string with a wide tail.
    wb = xlwt.Workbook(encoding="utf-8")
    ws = wb.add_sheet("Strings")
    texts = ["Caf\u00e9 n\u00ba %03d \u00e0 Z\u00fcrich, \u00f1and\u00fa" % i for i in range(260)]
    texts[200] = "\u0141\u00f3d\u017a \u20ac " + "\u00e9t\u00e9 \u00e0 Gen\u00e8ve " * 6  # the first boundary
    texts[255] = "Soci\u00e9t\u00e9 g\u00e9n\u00e9rale " * 4 + "\u0141\u00f3d\u017a \u20ac"  # the second
    for i, t in enumerate(texts):
        ws.write(i, 0, t)
    parts = substreams(wb.get_biff_data())
    encoded = [unicodeString(t) for t in texts]
    head = struct.pack("<II", len(texts), len(texts))
    before = len(head) + sum(len(e) for e in encoded[:200])
    first = before + 3 + 2 * 8  # "\u0141\u00f3d\u017a \u20ac " and 2 more: 8 wide characters before the boundary
    tail200 = texts[200][8:]
    pieces = [head + b"".join(encoded[:200]) + encoded[200][:3 + 2 * 8]]
    second = b"\x00" + tail200.encode("latin-1") + b"".join(encoded[201:255]) \
        + struct.pack("<HB", len(texts[255]), 0) + texts[255][:10].encode("latin-1")
    pieces.append(second)
    pieces.append(b"\x01" + texts[255][10:].encode("utf-16-le") + b"".join(encoded[256:]))
    assert texts[200][:8] == "\u0141\u00f3d\u017a \u20ac \u00e9" and all(ord(c) <= 0xFF for c in tail200)
    assert all(ord(c) <= 0xFF for c in texts[255][:10]) and all(len(p) <= 8224 for p in pieces)
    g = parts[0]
    at = next(i for i, r in enumerate(g) if r[0] == SST)
    g[at:at + 1] = [[SST, pieces[0]], [CONTINUE, pieces[1]], [CONTINUE, pieces[2]]]
    assert not any(r[0] == CONTINUE for r in g[at + 3:at + 4])
    save(assemble(parts), "sst-continue.xls")


def formulas():
    wb = xlwt.Workbook(encoding="utf-8")
    ws = wb.add_sheet("Formulas")
    money = xlwt.easyxf(num_format_str="#,##0.00")
    ws.write(0, 0, 1234.5, money)
    ws.write(0, 1, "Caf\u00e9")
    ws.write(1, 0, xlwt.Formula("A1*-2"), money)
    ws.write(1, 1, xlwt.Formula('B1&" cr\u00e8me"'))
    ws.write(1, 2, xlwt.Formula("A1>0"))
    ws.write(1, 3, xlwt.Formula("A1/0"))
    ws.write(1, 4, xlwt.Formula('""&""'))
    ws.write(1, 5, "after")
    parts = substreams(wb.get_biff_data())
    setFormulaResults(parts, {(1, 0): -2469.0, (1, 1): ("str", "Caf\u00e9 cr\u00e8me"), (1, 2): ("bool", 1),
                              (1, 3): ("err", 0x07)})
    save(assemble(parts), "formulas.xls")


def merged():
    wb = xlwt.Workbook(encoding="utf-8")
    ws = wb.add_sheet("Merged", cell_overwrite_ok=True)
    ws.merge(0, 0, 0, 1)
    ws.merge(1, 2, 0, 0)
    ws.write(0, 0, "Header over two columns")
    ws.write(0, 1, "hidden by the merge")
    ws.write(1, 0, "Tall")
    ws.write(2, 0, "hidden too")
    ws.write(1, 1, 5)
    ws.write(2, 1, 6)
    save(wb.get_biff_data(), "merged.xls")


def numbers():
    # A row of RK values (xlwt writes one MULRK for it), integers and hundredths, and a NUMBER among them.
    wb = xlwt.Workbook(encoding="utf-8")
    ws = wb.add_sheet("Numbers")
    fixed = xlwt.easyxf(num_format_str="0.00")
    for col, v in enumerate([1, -2, 0.01, -12.34, 536870911, -536870912, 0.5, 1234567.891]):
        ws.write(0, col, v, fixed if col % 2 else xlwt.Style.default_style)
    ws.write(1, 3, 7)  # one RK
    save(wb.get_biff_data(), "rk-mulrk.xls")


def chartFirst():
    # A chart sheet before the worksheet, which is the selected tab; the worksheet also embeds a chart substream
    # whose records must not be read as the sheet's cells.
    wb = xlwt.Workbook(encoding="utf-8")
    ws = wb.add_sheet("Data")
    ws.write(0, 0, "Date")
    ws.write(0, 1, "Amount")
    ws.write(1, 0, datetime.date(2024, 1, 31), xlwt.easyxf(num_format_str="M/D/YY"))
    ws.write(1, 1, -50, xlwt.easyxf(num_format_str="#,##0.00"))
    parts = substreams(wb.get_biff_data())
    g = parts[0]
    at = next(i for i, r in enumerate(g) if r[0] == BOUNDSHEET)
    g.insert(at, [BOUNDSHEET, struct.pack("<IBB", 0, 0, 2) + unicodeString("Chart1", 1)])
    w1 = next(r for r in g if r[0] == WINDOW1)
    w1[1] = w1[1][:10] + struct.pack("<H", 1) + w1[1][12:]
    chartBof = struct.pack("<HHHHII", 0x0600, 0x0020, 0x0DBB, 0x07CC, 0, 6)
    chart = [[BOF, chartBof], [EOF, b""]]
    embedded = [[BOF, chartBof], [0x0204, struct.pack("<HHH", 5, 0, 15) + unicodeString("not a cell")], [EOF, b""]]
    parts[1][-1:-1] = embedded
    save(assemble([g, chart, parts[1]]), "chart-first.xls")


def directorySeeds():
    # Containers whose directories chain entries nested, as left or right siblings, and round a cycle, each a few
    # dozen deep: the shapes that, thousands deep, overflowed libgsf's stack.
    with open(os.path.join(seeds, "statement.biff"), "rb") as f:
        stream = f.read().ljust(4096, b"\0")  # past the mini stream's cutoff; the reader stops at the sheet's EOF
    shapes = {
        "directory-nested.xls": [(1, 0, 0, i + 1 if i < 40 else 0) for i in range(1, 41)],
        "directory-left.xls": [(2, i + 1 if i < 40 else 0, 0, 0) for i in range(1, 41)],
        "directory-right.xls": [(2, 0, i + 1 if i < 40 else 0, 0) for i in range(1, 41)],
        "directory-cycle.xls": [(2, 0, 2, 0), (1, 1, 3, 1), (2, 2, 0, 0)],
    }
    for name, links in shapes.items():
        with open(os.path.join(seeds, name), "wb") as f:
            f.write(hostile.ole2_tree(stream, links))


def zipBomb():
    # A sheet part of 300 MiB of blanks, past the 256 MiB cap on one inflated entry, in about 300 KiB.
    rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
    with zipfile.ZipFile(os.path.join(here, "bomb.xlsx"), "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
        z.writestr("_rels/.rels", '<Relationships><Relationship Id="rId1" Type="%s/officeDocument" '
                   'Target="xl/workbook.xml"/></Relationships>' % rel)
        z.writestr("xl/workbook.xml", '<workbook xmlns:r="%s"><sheets><sheet name="S" sheetId="1" r:id="rId1"/>'
                   '</sheets></workbook>' % rel)
        z.writestr("xl/_rels/workbook.xml.rels", '<Relationships><Relationship Id="rId1" Type="%s/worksheet" '
                   'Target="worksheets/sheet1.xml"/></Relationships>' % rel)
        z.writestr("xl/worksheets/sheet1.xml",
                   b"<worksheet><sheetData>" + b" " * (300 * 1024 * 1024) + b"</sheetData></worksheet>")


def fuzzSeeds():
    # Small workbooks that touch every road of the OOXML reader; stored, so that the fuzzer mutates the XML itself.
    ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
    rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
    folder = os.path.join(here, "fuzz-seeds")
    os.makedirs(folder, exist_ok=True)

    def package(path, sheets, strings=None, styles=None, workbookPr="", view="", method=zipfile.ZIP_STORED):
        with zipfile.ZipFile(os.path.join(folder, path), "w", method) as z:
            z.writestr("_rels/.rels", '<Relationships><Relationship Id="rId1" Type="%s/officeDocument" '
                       'Target="xl/workbook.xml"/></Relationships>' % rel)
            lst = "".join('<sheet name="S%d" sheetId="%d" r:id="rId%d"/>' % (i, i, i) for i in range(1, len(sheets) + 1))
            rels = "".join('<Relationship Id="rId%d" Type="%s/worksheet" Target="worksheets/sheet%d.xml"/>'
                           % (i, rel, i) for i in range(1, len(sheets) + 1))
            if strings is not None:
                rels += '<Relationship Id="rIdS" Type="%s/sharedStrings" Target="sharedStrings.xml"/>' % rel
                z.writestr("xl/sharedStrings.xml", '<sst xmlns="%s">%s</sst>' % (ns, strings))
            if styles is not None:
                rels += '<Relationship Id="rIdT" Type="%s/styles" Target="/xl/styles.xml"/>' % rel
                z.writestr("xl/styles.xml", '<styleSheet xmlns="%s">%s</styleSheet>' % (ns, styles))
            z.writestr("xl/workbook.xml", '<workbook xmlns="%s" xmlns:r="%s"><workbookPr %s/><bookViews>'
                       '<workbookView %s/></bookViews><sheets>%s</sheets></workbook>' % (ns, rel, workbookPr, view, lst))
            z.writestr("xl/_rels/workbook.xml.rels", "<Relationships>%s</Relationships>" % rels)
            for i, rows in enumerate(sheets, start=1):
                z.writestr("xl/worksheets/sheet%d.xml" % i, '<worksheet xmlns="%s"><sheetData>%s</sheetData>%s'
                           '</worksheet>' % ((ns,) + rows))

    formats = ['#,##0.00;(#,##0.00)', 'dd/mm/yyyy', '0.0%', '[h]:mm:ss', '# ?/?', '[&gt;=1000]0,&quot;K&quot;;0',
               '0.00E+00', 'mmm d, yyyy h:mm AM/PM', '&quot;$&quot;#,##0_);[Red]\\(&quot;$&quot;#,##0\\)', '@']
    numFmts = "".join('<numFmt numFmtId="%d" formatCode="%s"/>' % (164 + i, f) for i, f in enumerate(formats))
    xfs = '<xf numFmtId="0"/><xf numFmtId="4"/><xf numFmtId="14"/>' + "".join(
        '<xf numFmtId="%d"/>' % (164 + i) for i in range(len(formats)))
    styles = "<numFmts>%s</numFmts><cellXfs>%s</cellXfs>" % (numFmts, xfs)
    strings = ('<si><t>Smith, John</t></si><si><r><t xml:space="preserve">Rich </t></r><r><t>text</t></r>'
               '<rPh><t>x</t></rPh></si><si><t>esc_x000D__x000A_aped "q"</t></si>')
    cells = "".join('<c r="%s1" s="%d"><v>%s</v></c>' % (chr(65 + i), i, v)
                    for i, v in enumerate(["1234.5", "-1234.5", "45000", "-1234.5", "45000.25", "0.125", "1.5",
                                           "0.75", "12345", "45000.5", "-42", "7"]))
    first = ('<row r="1"><c r="A1" t="s"><v>0</v></c></row>', '')
    second = ('<row r="1">%s</row><row r="2"><c r="A2" t="s"><v>1</v></c><c r="B2" t="s"><v>2</v></c>'
              '<c r="C2" t="b"><v>1</v></c><c r="D2" t="e"><v>#N/A</v></c><c r="E2" t="str"><f>A1</f><v>x</v></c>'
              '<c r="F2" t="inlineStr"><is><t>inline</t></is></c><c r="G2" t="d"><v>2023-03-15T10:00:00</v></c>'
              '</row><row r="4" hidden="1"><c r="C4"><v>3</v></c></row>' % cells,
              '<mergeCells count="1"><mergeCell ref="B2:C3"/></mergeCells>')
    package("styled.xlsx", [first, second], strings, styles, 'date1904="1"', 'activeTab="1"')
    package("plain.xlsx", [('<row><c><v>1</v></c><c><v>2</v></c></row><row><c t="inlineStr"><is><t>a</t></is></c>'
                            '</row>', '')], method=zipfile.ZIP_DEFLATED)
    # Small shapes of the floods the reader caps: a start tag of many attributes, a cell repeated at A1 and cells
    # out of order, merged areas repeated, many number formats in use.
    attributes = "".join(' a%d=""' % i for i in range(990))
    repeated = '<c r="A1"><v>1</v></c>' * 40 + '<c r="C1"><v>3</v></c><c r="B1"><v>2</v></c>' * 20
    merges = '<mergeCells>%s<mergeCell ref="D2:E3"/><mergeCell ref="A5"/></mergeCells>' % (
        '<mergeCell ref="A1:B1"/>' * 40)
    flood = ('<row r="1"%s>%s</row><row r="2">%s</row>' % (attributes, repeated, "".join(
        '<c r="%s2" s="%d"><v>%d.5</v></c>' % (chr(65 + i), 3 + i, i) for i in range(len(formats)))), merges)
    package("floods.xlsx", [flood, flood], None, styles, "", 'activeTab="1"')


statement()
activeSecond()
formats()
dates1904()
sharedStrings()
formulas()
merged()
numbers()
chartFirst()
zipBomb()
fuzzSeeds()
directorySeeds()
with open(os.path.join(xls, "statement.xls"), "rb") as f:
    data = f.read()
with open(os.path.join(xls, "truncated.xls"), "wb") as f:
    f.write(data[: len(data) // 2])
# Four bytes changed in statement.xls, on which the FreeXL 1.0.6 library (once used for .xls) over-read a stack
# buffer.
damaged = bytearray(data)
for offset, value in ((1157, 0x1B), (3116, 0x3D), (3512, 0xF4), (5185, 0xA9)):
    damaged[offset] = value
with open(os.path.join(xls, "freexl-overread.xls"), "wb") as f:
    f.write(damaged)
with open(os.path.join(here, "text-named.xls"), "w") as f:
    f.write("Date,Payee,Amount\n3/15/2023,Coffee,-4.50\n")
