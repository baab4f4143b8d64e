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


statement()
activeSecond()
zipBomb()
with open(os.path.join(here, "statement.xls"), "rb") as f:
    data = f.read()
with open(os.path.join(here, "truncated.xls"), "wb") as f:
    f.write(data[: len(data) // 2])
with open(os.path.join(here, "text-named.xls"), "w") as f:
    f.write("Date,Payee,Amount\n3/15/2023,Coffee,-4.50\n")
