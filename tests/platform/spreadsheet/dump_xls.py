#!/usr/bin/python3
"""Prints the first worksheet of an .xls file as read by xlrd (Debian
python3-xlrd 1.2), one line per non-empty cell:
row<TAB>column<TAB>t|n<TAB>value<TAB>horizontal alignment
after a first line with the sheet names joined by "|". Control characters
of a text are written as \\xHH, so that every cell stays on its line."""
import re
import sys

import xlrd

book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
out = ["|".join(book.sheet_names())]
sheet = book.sheet_by_index(0)


def escaped(text):
    return re.sub("[\\x00-\\x1f\\x7f]", lambda m: "\\x%02X" % ord(m.group()), text)


for r in range(sheet.nrows):
    for c in range(sheet.ncols):
        cell = sheet.cell(r, c)
        if cell.ctype == xlrd.XL_CELL_EMPTY or cell.ctype == xlrd.XL_CELL_BLANK:
            continue
        align = book.xf_list[cell.xf_index].alignment.hor_align
        if cell.ctype == xlrd.XL_CELL_TEXT:
            out.append("%d\t%d\tt\t%s\t%d" % (r, c, escaped(cell.value), align))
        else:
            out.append("%d\t%d\tn\t%r\t%d" % (r, c, cell.value, align))
sys.stdout.buffer.write(("\n".join(out) + "\n").encode("utf-8"))
