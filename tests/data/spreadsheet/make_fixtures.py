#!/usr/bin/python3
# Makes the binary fixtures of the spreadsheet tests once (.xls with python3-xlwt, a zip bomb with zipfile); the files
# are committed beside this script. The small .xlsx fixtures are built inside the tests from XML strings instead.
import datetime
import os
import zipfile

import xlwt

here = os.path.dirname(os.path.abspath(__file__))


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
    wb.save(os.path.join(here, "statement.xls"))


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
    wb.save(os.path.join(here, "active-second.xls"))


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


statement()
activeSecond()
zipBomb()
fuzzSeeds()
with open(os.path.join(here, "statement.xls"), "rb") as f:
    data = f.read()
with open(os.path.join(here, "truncated.xls"), "wb") as f:
    f.write(data[: len(data) // 2])
# Four bytes changed in statement.xls: FreeXL 1.0.6 over-reads a stack buffer converting the damaged string.
damaged = bytearray(data)
for offset, value in ((1157, 0x1B), (3116, 0x3D), (3512, 0xF4), (5185, 0xA9)):
    damaged[offset] = value
with open(os.path.join(here, "freexl-overread.xls"), "wb") as f:
    f.write(damaged)
with open(os.path.join(here, "text-named.xls"), "w") as f:
    f.write("Date,Payee,Amount\n3/15/2023,Coffee,-4.50\n")
