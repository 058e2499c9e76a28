// Writes formats.xls (BIFF8) and biff5.xls (BIFF5) with SheetJS (npm "xlsx"
// 0.18.5). Run outside the repository, e.g.:
//   mkdir /tmp/gen && cd /tmp/gen && npm install xlsx@0.18.5 &&
//   node <repo>/tests/platform/spreadsheet/data/make_xls_fixtures.js <this folder>
const XLSX = require('xlsx');
const path = require('path');
const out = process.argv[2] || '.';

function save(ws, name, bookType) {
  const wb = XLSX.utils.book_new();
  XLSX.utils.book_append_sheet(wb, ws, 'Prvi');
  const second = XLSX.utils.aoa_to_sheet([['drugi list']]);
  XLSX.utils.book_append_sheet(wb, second, 'Drugi');
  XLSX.writeFile(wb, path.join(out, name), { bookType, cellDates: true });
}

const ws = XLSX.utils.aoa_to_sheet([
  ['Tekst', 1234.5, new Date(Date.UTC(2024, 2, 5)), true, 221],
  [],
  ['Ćirilica: Ђорђе'],
], { cellDates: true });
ws['C1'].z = 'dd.mm.yyyy';
XLSX.utils.sheet_add_aoa(ws, [['  razmak  ']], { origin: 'C7' });
save(ws, 'formats.xls', 'biff8');

const ws5 = XLSX.utils.aoa_to_sheet([['Zdravo', 42], ['Šta je ovo', 0.5]]);
save(ws5, 'biff5.xls', 'biff5');
