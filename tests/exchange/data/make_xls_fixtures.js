// Writes the BIFF8 .xls twins of the import fixtures with SheetJS (npm
// "xlsx" 0.18.5). Run outside the repository, e.g.:
//   mkdir /tmp/gen && cd /tmp/gen && npm install xlsx@0.18.5 &&
//   node <repo>/tests/exchange/data/make_xls_fixtures.js <repo>/tests/exchange/data
const XLSX = require('xlsx');
const path = require('path');
const out = process.argv[2] || '.';

const CAPTIONS = ['Platilac – naziv', 'Platilac-adresa', 'Platilac-mesto', 'Svrha – I red',
  'Svrha – II red', 'Svrha – III red', 'Primalac – naziv', 'Primalac – adresa',
  'Primalac – mesto', 'Šifra plaćanja', 'Valuta', 'Iznos', 'Račun 1', 'Model',
  'Poziv na broj', 'Račun 2', 'Model', 'Poziv na broj', 'Mesto prijema naloga'];
const n = null;
const ORDERS = [
  CAPTIONS,
  ['Firma A d.o.o.', 'Bulevar 1', '11000 Beograd', 'Uplata po računu', 'br. 12/2024', n,
    'Primalac B', 'Ulica 2', '21000 Novi Sad', 221, 'RSD', 1234.56, '160-123456-54', 97,
    '12-345', '205-9876543-79', 0, n, 'Beograd'],
  ['Čedomir Šćekić', n, n, 'Članarina', n, n, 'Udruženje Ž', n, n, '289',
    'EUR', '1.234,56', '160000000012345654', n, n, '340-11-91', 11, '55', 'Niš'],
  [],
  ['  Razmak  ', n, n, 'Svrha', n, n, 'Prim', n, n, n, 'rsd', n,
    '123-123456-70', n, n, '123-123456-70', n, n, n],
];
const CLIENTS = [
  ['NAZIV', 'Mesto', 'Adresa', 'Račun', 'PTT'],
  ['Komitent 1', 'Beograd', 'Bulevar 1', '160-123456-54', 11000],
  ['Komitent 2', 'Novi Sad', n, n, n],
  ['Komitent 3', 'Niš', 'Trg 3', '205-9876543-79', '18000'],
];

function save(rows, name, title, bookType) {
  const ws = XLSX.utils.aoa_to_sheet(rows);
  const wb = XLSX.utils.book_new();
  XLSX.utils.book_append_sheet(wb, ws, title);
  XLSX.writeFile(wb, path.join(out, name), { bookType: bookType || 'biff8' });
}

save(ORDERS, 'orders.xls', 'Nalozi');
save(CLIENTS, 'clients.xls', 'Komitenti');
