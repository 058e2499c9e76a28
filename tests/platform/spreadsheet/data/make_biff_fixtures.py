#!/usr/bin/python3
"""Writes the .xls fixtures of texts over CONTINUE records, rich texts,
formula results and the 1904 date system with Debian's python3-xlwt (1.3)
and gnumeric's ssconvert (1.12), both used for fixture making only. Run
from this folder: /usr/bin/python3 make_biff_fixtures.py

sst_xlwt.xls: a 9,000- and a 17,000-character Cyrillic text (shared strings
over CONTINUE records), cells after them, a rich-text shared string.
sst_gnumeric.xls: the same workbook saved again by gnumeric.
formulas_gnumeric.xls: formulas with a cached number, text (also one of
9,000 characters, a STRING record over CONTINUE records), Boolean, error,
empty text and date result, and a rich-text cell (gnumeric writes RSTRING).
dates_1904.xls: a workbook in the 1904 date system.
"""
import datetime
import os
import subprocess
import tempfile

import xlwt

CYRILLIC = "АБВГДЂЕЖЗИЈКЛЉМНЊОПРСТЋУФХЦЧЏШабвгдђежзијклљмнњопрстћуфхцчџш"


def cyrillic(n):
    """n characters: the alphabet over and over, a space after every 60th."""
    return "".join(" " if i % 61 == 60 else CYRILLIC[i % len(CYRILLIC)] for i in range(n))


def gnumeric(src, dst):
    subprocess.run(["ssconvert", "--recalc", "-T", "Gnumeric_Excel:excel_biff8", src, dst],
                   check=True, stderr=subprocess.DEVNULL)


def sst(path):
    wb = xlwt.Workbook(encoding="utf-8")
    ws = wb.add_sheet("Dugi")
    ws.write(0, 0, cyrillic(9000))
    ws.write(0, 1, 1.5)
    ws.write(1, 0, cyrillic(17000))
    ws.write(1, 1, "posle dugog teksta")
    ws.write_rich_text(2, 0, (("Bogati ", xlwt.easyfont("bold true")),
                              ("tekst", xlwt.easyfont("italic true"))))
    ws.write(3, 0, "kraj")
    wb.save(path)


def formulas(path):
    wb = xlwt.Workbook(encoding="utf-8")
    ws = wb.add_sheet("Formule")
    ws.write(0, 0, 5)
    ws.write(0, 1, xlwt.Formula("A1*2+0.5"))
    ws.write(1, 1, xlwt.Formula('"Ђорђе"&" "&"čćž"'))
    ws.write(2, 1, xlwt.Formula("A1>2"))
    ws.write(3, 1, xlwt.Formula("1/0"))
    ws.write(4, 1, xlwt.Formula('""'))
    ws.write(5, 1, xlwt.Formula("A1+45351"), xlwt.easyxf(num_format_str="dd.mm.yyyy"))
    ws.write(6, 1, xlwt.Formula('REPT("Ђж",4500)'))
    ws.write_rich_text(7, 0, (("Bogati ", xlwt.easyfont("bold true")),
                              ("tekst", xlwt.easyfont("italic true"))))
    ws.write(8, 0, "Ćirilica Ђорђе")
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "src.xls")
        wb.save(src)
        gnumeric(src, path)


def dates_1904(path):
    wb = xlwt.Workbook(encoding="utf-8")
    wb.dates_1904 = True
    ws = wb.add_sheet("Prvi")
    ws.write(0, 0, datetime.datetime(2024, 3, 5), xlwt.easyxf(num_format_str="dd.mm.yyyy"))
    ws.write(0, 1, datetime.datetime(2024, 3, 5, 14, 30),
             xlwt.easyxf(num_format_str="yyyy-mm-dd hh:mm"))
    ws.write(0, 2, 1234.5, xlwt.easyxf(num_format_str="#,##0.00"))
    wb.save(path)


sst("sst_xlwt.xls")
gnumeric("sst_xlwt.xls", "sst_gnumeric.xls")
formulas("formulas_gnumeric.xls")
dates_1904("dates_1904.xls")
