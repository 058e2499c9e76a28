#!/usr/bin/env python3
"""Writes the .xlsx import fixtures with openpyxl (Debian python3-openpyxl).

The .xls twins come from make_xls_fixtures.js (SheetJS); both hold the same
rows. Run from this folder: python3 make_fixtures.py
"""
import openpyxl

CAPTIONS = ["Platilac – naziv", "Platilac-adresa", "Platilac-mesto", "Svrha – I red",
            "Svrha – II red", "Svrha – III red", "Primalac – naziv", "Primalac – adresa",
            "Primalac – mesto", "Šifra plaćanja", "Valuta", "Iznos", "Račun 1", "Model",
            "Poziv na broj", "Račun 2", "Model", "Poziv na broj", "Mesto prijema naloga"]

ORDERS = [
    CAPTIONS,
    ["Firma A d.o.o.", "Bulevar 1", "11000 Beograd", "Uplata po računu", "br. 12/2024", None,
     "Primalac B", "Ulica 2", "21000 Novi Sad", 221, "RSD", 1234.56, "160-123456-54", 97,
     "12-345", "205-9876543-79", 0, None, "Beograd"],
    ["Čedomir Šćekić", None, None, "Članarina", None, None, "Udruženje Ž", None, None, "289",
     "EUR", "1.234,56", "160000000012345654", None, None, "340-11-91", 11, "55", "Niš"],
    [],
    ["  Razmak  ", None, None, "Svrha", None, None, "Prim", None, None, None, "rsd", None,
     "123-123456-70", None, None, "123-123456-70", None, None, None],
]

CLIENTS = [
    ["NAZIV", "Mesto", "Adresa", "Račun", "PTT"],
    ["Komitent 1", "Beograd", "Bulevar 1", "160-123456-54", 11000],
    ["Komitent 2", "Novi Sad", None, None, None],
    ["Komitent 3", "Niš", "Trg 3", "205-9876543-79", "18000"],
]

BAD_ORDERS = [
    CAPTIONS,
    ORDERS[1],
    [],
    ORDERS[1][:11] + [12.345] + ORDERS[1][12:],
]


def save(rows, name, title="Nalozi"):
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = title
    for r, row in enumerate(rows, start=1):
        for c, value in enumerate(row, start=1):
            if value is not None:
                ws.cell(row=r, column=c, value=value)
    wb.save(name)


save(ORDERS, "orders.xlsx")
save(CLIENTS, "clients.xlsx", "Komitenti")
save(BAD_ORDERS, "bad_orders.xlsx")
