'use strict';
// The reader of ISTAT's file, on the file as ISTAT publishes it (2023) and as
// a re-export gives it (2026), whole and damaged.

const test = require('node:test');
const assert = require('node:assert/strict');
const { readIstatFile, IstatFileError } = require('../lib/istat-file');
const { parseRecords } = require('../lib/csv');
const { bytesOf, edited, withRow } = require('./files');

const byCadastral = (file, cc) => file.municipalities.find((m) => m.cadastral === cc);

const WHOLE = [
  {
    year: 2026, encoding: 'UTF-8', delimiter: ',', columns: 27, count: 7894,
    olbia: { istat: '113017', name: 'Olbia', province: 'OT', region: 'Sardegna', cadastral: 'G015' },
    lirio: false,
  },
  {
    year: 2023, encoding: 'Windows-1252', delimiter: ';', columns: 26, count: 7901,
    olbia: { istat: '090047', name: 'Olbia', province: 'SS', region: 'Sardegna', cadastral: 'G015' },
    lirio: true,
  },
];

for (const c of WHOLE) {
  test(`${c.year}: every municipality, with the fields ISTAT gives it`, () => {
    const file = readIstatFile(bytesOf(c.year));
    assert.equal(file.encoding, c.encoding);
    assert.equal(file.delimiter, c.delimiter);
    assert.equal(file.columns, c.columns);
    assert.equal(file.municipalities.length, c.count);
    assert.equal(file.notes, 0);
    assert.deepEqual(byCadastral(file, 'G015'), c.olbia);
    // Accents decoded from the file's own encoding; no padding left.
    assert.deepEqual(byCadastral(file, 'A074'), { istat: '001001', name: 'Agliè', province: 'TO', region: 'Piemonte', cadastral: 'A074' });
    // The Italian name alone, and a name with " - " whole.
    assert.equal(byCadastral(file, 'A952').name, 'Bolzano');
    assert.equal(byCadastral(file, 'A952').region, 'Trentino-Alto Adige/Südtirol');
    assert.equal(byCadastral(file, 'D312').name, 'Doberdò del Lago');
    assert.equal(Boolean(byCadastral(file, 'E608')), c.lirio, 'Lirio (PV)');
  });
}

test('2026: Castegnero Nanto in, its former municipalities out, the new names', () => {
  const file = readIstatFile(bytesOf(2026));
  assert.deepEqual(byCadastral(file, 'M439'), { istat: '024129', name: 'Castegnero Nanto', province: 'VI', region: 'Veneto', cadastral: 'M439' });
  assert.equal(byCadastral(file, 'C056'), undefined, 'Castegnero');
  assert.equal(byCadastral(file, 'F838'), undefined, 'Nanto');
  assert.equal(byCadastral(file, 'L431').name, 'Tripi - Abakainon');
  assert.equal(byCadastral(file, 'E321').name, 'Jonadi');
  assert.equal(file.municipalities.filter((m) => m.province === 'SU').length, 0);
});

// The file re-written with its columns in reverse order, quoted where needed.
function reversed(year) {
  return edited(year, (text, { delimiter, eol }) => parseRecords(text, delimiter)
    .filter((r) => r.fields.some((f) => f !== ''))
    .map((r) => [...r.fields].reverse().map((f) => (/["\n\r,;]/.test(f) ? `"${f.replace(/"/g, '""')}"` : f)).join(delimiter))
    .join(eol) + eol);
}

const READ_ALL_THE_SAME = [
  { fault: 'columns found by position', make: reversed },
  {
    fault: 'notes after the data read as municipalities',
    make: (year) => edited(year, (t, { delimiter, eol }) => `${t}${eol}(1) Codice della provincia storica${delimiter}${delimiter}${eol}Fonte: Istat${eol}`),
    notes: 2,
  },
  // A byte-order mark says UTF-8: only a re-export has one.
  { fault: 'a byte-order mark taken for text', make: (year) => Buffer.concat([Buffer.from([0xef, 0xbb, 0xbf]), bytesOf(year)]), years: [2026] },
];

for (const year of [2026, 2023]) {
  for (const c of READ_ALL_THE_SAME.filter((x) => !x.years || x.years.includes(year))) {
    test(`${year}: ${c.fault}`, () => {
      const whole = readIstatFile(bytesOf(year)).municipalities;
      const file = readIstatFile(c.make(year));
      assert.equal(file.notes, c.notes || 0);
      assert.deepEqual(file.municipalities, whole);
    });
  }
}

// Each refused, with the problem named.
const REFUSED = [
  {
    fault: 'a missing column unnoticed',
    make: (year) => edited(year, (t) => t.replace(/Codice Catastale del comune/i, 'Codice Belfiore')),
    problem: /no column "Codice Catastale del comune"/,
  },
  {
    fault: 'a municipality left without its province',
    make: (year) => withRow(year, 'G015', (f) => f.map((v) => (v === 'OT' || v === 'SS' ? '' : v))),
    problem: /Olbia\): "Sigla automobilistica" is empty/,
  },
  {
    fault: 'a row cut short read as far as it goes',
    make: (year) => withRow(year, 'G015', (f) => f.slice(0, 10)),
    problem: /10 fields, the header has/,
  },
  {
    fault: 'half the list taken for the whole',
    make: (year) => edited(year, (t, { eol }) => t.split(eol).slice(0, 4000).join(eol)),
    problem: /39\d\d municipalities, far from about 7900/,
  },
  {
    fault: 'the data after a blank line dropped as notes',
    make: (year) => edited(year, (t, { eol }) => t.split(eol).flatMap((l, i) => (i === 3000 ? ['', l] : [l])).join(eol)),
    problem: /a municipality after the end of the data/,
  },
  {
    fault: 'a cadastral code twice',
    make: (year) => withRow(year, 'G015', (f) => f.map((v) => (v === 'G015' ? 'A074' : v))),
    problem: /"Codice Catastale del comune" A074 also on line/,
  },
];

for (const year of [2026, 2023]) {
  for (const c of REFUSED) {
    test(`${year}: ${c.fault}`, () => {
      assert.throws(() => readIstatFile(c.make(year)), (e) => {
        assert.ok(e instanceof IstatFileError, e.stack);
        assert.match(e.message, c.problem);
        return true;
      });
    });
  }
}

// Git leaves both as they are (.gitattributes): ISTAT's own form is CR LF and
// Windows-1252, the re-export LF and UTF-8.
test('the files are kept byte for byte', () => {
  assert.ok(bytesOf(2023).includes(Buffer.from('\r\n01;201;001; 001 ;001001;Agli\xe8;', 'latin1')));
  assert.ok(bytesOf(2026).includes(Buffer.from('\n01,201,001,001,001001,Agliè,', 'utf8')));
  assert.ok(!bytesOf(2026).includes('\r'));
});
