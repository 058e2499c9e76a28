#!/bin/sh
# Converts the openpyxl fixtures to Excel 97-2003 with LibreOffice headless
# (Debian libreoffice-calc-nogui, used for fixture making only). Run from
# this folder after make_fixtures.py.
set -e
out=$(mktemp -d)
soffice --headless --norestore "-env:UserInstallation=file://$out/profile" \
  --convert-to xls:"MS Excel 97" --outdir "$out" orders.xlsx clients.xlsx
cp "$out/orders.xls" orders_lo.xls
cp "$out/clients.xls" clients_lo.xls
rm -rf "$out"
