'use strict';
// The generator whole, on a copy of the repository: it needs the npm packages
// (`npm ci` here first).

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const { copyRepository, snapshot, generate } = require('./repository');
const { FILES, withRow } = require('./files');

test('regenerating from the file kept in istat/ gives the same bytes', (t) => {
  const root = copyRepository(t);
  const before = snapshot(root);
  const run = generate(root);
  assert.equal(run.status, 0, run.stdout + run.stderr);
  assert.match(run.stdout, /to this file's list \(ISTAT, 21 febbraio 2026, 7894\):\n {2}none\n/);
  assert.deepEqual(snapshot(root), before);
});

test("report only, on ISTAT's file of 2023: its differences from today's list, the mergers of January 2024 among them; nothing written", (t) => {
  const root = copyRepository(t);
  const before = snapshot(root);
  const run = generate(root, FILES[2023].path, '--report');
  assert.equal(run.status, 0, run.stdout + run.stderr);
  const out = run.stdout;
  assert.match(out, /^ {2}12 added, 5 removed, 5 renamed, 155 with a new province, 377 with a new ISTAT code$/m);
  for (const line of [
    // The merger of 2026, and Lirio, as the list of 2023 still has them.
    '  - 024129 Castegnero Nanto (VI) M439: merger of Castegnero and Nanto',
    '  + 024027 Castegnero (VI) C056: merged into Castegnero Nanto',
    '  + 018082 Lirio (PV) E608: absorbed by Montalto Pavese',
    // January 2024.
    '  - 013256 Uggiate con Ronago (CO) M435: merger of Uggiate-Trevano and Ronago',
    '  + 013199 Ronago (CO) H521: merged into Uggiate con Ronago',
    '  - 024128 Sovizzo (VI) M436: merger of Sovizzo and Gambugliano',
    '  + 024103 Sovizzo (VI) I879: merged into Sovizzo',
    '  - 025075 Setteville (BL) M437: merger of Alano di Piave, Quero Vas, Quero and Vas',
    "  - 028108 Santa Caterina d'Este (PD) M438: merger of Carceri and Vighizzolo d'Este",
    '  + 018002 Albaredo Arnaboldi (PV) A134: absorbed by Campospinoso Albaredo',
    '  E321 (VV) Jonadi -> Ionadi',
    '  G015 Olbia OT -> SS',
    '  G015 Olbia (SS) 113017 -> 090047',
  ]) assert.ok(out.includes(line + '\n'), `the report lacks "${line}":\n${out}`);
  // What would stop it being written: corrections made for the newer list.
  assert.match(out, /What stops the list being written/);
  assert.match(out, /corrections: 024129 Castegnero Nanto is not in ISTAT's file; remove it/);
  assert.match(out, /Report only: nothing written\./);
  assert.deepEqual(snapshot(root), before);
});

test('a newer file: kept in istat/ in place of the old one, the list dated as ISTAT dates it, the history told', (t) => {
  const root = copyRepository(t);
  const download = path.join(root, 'Elenco-comuni-italiani.csv');
  fs.copyFileSync(FILES[2026].path, download);
  const list = fs.readFileSync(path.join(root, 'data/comuni.csv'));
  const run = generate(root, download, '--date=2027-01-01');
  assert.equal(run.status, 0, run.stdout + run.stderr);
  assert.deepEqual(fs.readdirSync(path.join(root, 'tools/municipalities/istat')).filter((f) => f.endsWith('.csv')),
    ['Elenco-comuni-italiani-2027-01-01.csv']);
  assert.deepEqual(fs.readFileSync(path.join(root, 'tools/municipalities/istat/Elenco-comuni-italiani-2027-01-01.csv')), fs.readFileSync(download));
  assert.match(fs.readFileSync(path.join(root, 'data/comuni-source.txt'), 'utf8'), /^date=1 gennaio 2027$/m);
  assert.deepEqual(fs.readFileSync(path.join(root, 'data/comuni.csv')), list);
  const doc = fs.readFileSync(path.join(root, 'docs/municipality-list.md'), 'utf8');
  assert.match(doc, /newest first\. -->\n\n### ISTAT, 1 gennaio 2027, 7894\n\nFrom the list carried before \(ISTAT, 21 febbraio 2026, 7894\): no municipality changed\.\n\n### ISTAT, 21 febbraio 2026/);
});

test('a new municipality that no source gives a postal code: the corrections must give it; nothing written', (t) => {
  const root = copyRepository(t);
  const download = path.join(root, 'Elenco-comuni-italiani-2027-01-01.csv');
  // Castegnero Nanto as if it were new again, under another code.
  fs.writeFileSync(download, withRow(2026, 'M439', (f) => f.map((v) => ({ '024129': '024130', M439: 'M499', 'Castegnero Nanto': 'Nanto Castegnero' })[v] || v)));
  const before = snapshot(root);
  const run = generate(root, download);
  assert.equal(run.status, 1, run.stdout + run.stderr);
  assert.match(run.stdout, /024130 Nanto Castegnero \(VI\): no telephone prefix and no postal code in any source; needs a line in the corrections/);
  assert.match(run.stderr, /nothing written/);
  assert.deepEqual(snapshot(root), before);
});
