#!/usr/bin/env python3
"""Writes the .xlsx reader fixtures. Run from this folder with Debian's
python3 (python3-openpyxl): /usr/bin/python3 make_fixtures.py

formats.xlsx, formats_1904.xlsx: written by openpyxl (number formats, dates,
Booleans, a sparse sheet, a second sheet).
handmade.xlsx: the XML written out by hand the way other producers do it:
rich-text shared strings with a phonetic run, inline strings, rows and cells
without references, a namespace prefix, an error and a formatted blank cell.
"""
import datetime
import zipfile

import openpyxl
from openpyxl.utils.datetime import CALENDAR_MAC_1904


def formats(name, epoch=None):
    wb = openpyxl.Workbook()
    if epoch is not None:
        wb.epoch = epoch
    ws = wb.active
    ws.title = "Prvi"
    ws["A1"] = "Tekst"
    ws["B1"] = 1234.5
    ws["C1"] = 1234.5
    ws["C1"].number_format = "#,##0.00"
    ws["D1"] = datetime.datetime(2024, 3, 5)
    ws["D1"].number_format = "dd.mm.yyyy"
    ws["E1"] = True
    ws["F1"] = 0.125
    ws["F1"].number_format = "0.0%"
    ws["G1"] = 221
    ws["H1"] = datetime.datetime(2024, 3, 5, 14, 30)
    ws["H1"].number_format = "yyyy-mm-dd hh:mm"
    ws["I1"] = -1234.5
    ws["I1"].number_format = "#,##0.00;(#,##0.00)"
    ws["A3"] = "Ćirilica: Ђорђе"
    ws["C7"] = "  razmak  "
    wb.create_sheet("Drugi")["A1"] = "drugi list"
    wb.save(name)


formats("formats.xlsx")
formats("formats_1904.xlsx", CALENDAR_MAC_1904)

CONTENT_TYPES = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>
<Default Extension="xml" ContentType="application/xml"/>
<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>
<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>
<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>
<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>
</Types>"""
ROOT_RELS = """<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>
</Relationships>"""
WB = """<?xml version="1.0" encoding="UTF-8"?>
<x:workbook xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<x:sheets><x:sheet name="Ručno" sheetId="1" r:id="rId7"/></x:sheets></x:workbook>"""
WB_RELS = """<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId7" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/xl/worksheets/sheet1.xml"/>
<Relationship Id="rId8" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>
<Relationship Id="rId9" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>
</Relationships>"""
SST = """<?xml version="1.0" encoding="UTF-8"?>
<x:sst xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="3" uniqueCount="3">
<x:si><x:r><x:t>Bogati </x:t></x:r><x:r><x:rPr><x:b/></x:rPr><x:t xml:space="preserve">tekst &amp; "navodnici"</x:t></x:r><x:rPh sb="0" eb="1"><x:t>FONETSKI</x:t></x:rPh></x:si>
<x:si><x:t>obični</x:t></x:si>
<!-- a comment between strings -->
<x:si><x:t/></x:si>
</x:sst>"""
STYLES = """<?xml version="1.0" encoding="UTF-8"?>
<x:styleSheet xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<x:numFmts count="1"><x:numFmt numFmtId="164" formatCode="0.000"/></x:numFmts>
<x:cellXfs count="3"><x:xf numFmtId="0"/><x:xf numFmtId="164"/><x:xf numFmtId="14"/></x:cellXfs>
</x:styleSheet>"""
SHEET = """<?xml version="1.0" encoding="UTF-8"?>
<x:worksheet xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<x:dimension ref="A1:Z40"/>
<x:sheetData>
<x:row><x:c t="s"><x:v>0</x:v></x:c><x:c t="s"><x:v>1</x:v></x:c><x:c t="s"><x:v>2</x:v></x:c><x:c t="inlineStr"><x:is><x:r><x:t>ugra</x:t></x:r><x:r><x:t>đeni</x:t></x:r></x:is></x:c></x:row>
<x:row><x:c s="1"><x:v>3.14159</x:v></x:c><x:c t="b"><x:v>0</x:v></x:c><x:c t="e"><x:v>#DIV/0!</x:v></x:c><x:c s="2"><x:v>45356</x:v></x:c><x:c t="str"><x:f>A1</x:f><x:v>formula</x:v></x:c></x:row>
<x:row r="5"><x:c r="Z5"><x:v>7</x:v></x:c><x:c><x:v>8</x:v></x:c></x:row>
<x:row r="20"><x:c r="B20" s="1"/></x:row>
</x:sheetData>
<x:mergeCells count="0"/>
</x:worksheet>"""

with zipfile.ZipFile("handmade.xlsx", "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("[Content_Types].xml", CONTENT_TYPES)
    z.writestr("_rels/.rels", ROOT_RELS)
    z.writestr("xl/workbook.xml", WB)
    z.writestr("xl/_rels/workbook.xml.rels", WB_RELS)
    z.writestr("xl/sharedStrings.xml", SST)
    z.writestr("xl/styles.xml", STYLES)
    z.writestr("xl/worksheets/sheet1.xml", SHEET)
