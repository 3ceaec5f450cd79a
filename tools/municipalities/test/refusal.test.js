'use strict';
// A file the generator can't read whole, or one it can't date, is refused
// before anything is written, in either mode. (It is refused before the npm
// packages are loaded, so this runs without them.)

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const { copyRepository, snapshot, generate } = require('./repository');
const { edited, withRow } = require('./files');

const DAMAGED = [
  { fault: 'a missing column', make: () => edited(2023, (t) => t.replace('Sigla automobilistica', 'Sigla')), says: /no column "Sigla automobilistica"/ },
  { fault: 'a municipality without a field', make: () => withRow(2026, 'M439', (f) => f.map((v) => (v === 'M439' ? '' : v))), says: /Castegnero Nanto\): "Codice Catastale del comune" is empty/ },
  { fault: 'a count far from about 7,900', make: () => edited(2026, (t) => t.split('\n').slice(0, 7000).join('\n')), says: /6997 municipalities, far from about 7900/ },
];

for (const c of DAMAGED) {
  for (const mode of [[], ['--report']]) {
    test(`${c.fault}${mode.length ? ', reported' : ''}: refused, nothing written`, (t) => {
      const root = copyRepository(t);
      const download = path.join(root, 'download', 'Elenco-comuni-italiani.csv');
      fs.mkdirSync(path.dirname(download));
      fs.writeFileSync(download, c.make());
      const before = snapshot(root);
      const run = generate(root, download, '--date=2027-01-01', ...mode);
      assert.equal(run.status, 1, run.stdout + run.stderr);
      assert.match(run.stderr, /REFUSED, nothing written/);
      assert.match(run.stderr, c.says);
      assert.deepEqual(snapshot(root), before);
    });
  }
}

test('a file whose date is unknown: refused, nothing written', (t) => {
  const root = copyRepository(t);
  const download = path.join(root, 'Elenco-comuni-italiani.csv');
  fs.copyFileSync(path.join(root, 'tools/municipalities/istat/Elenco-comuni-italiani-2026-02-21.csv'), download);
  const before = snapshot(root);
  const run = generate(root, download);
  assert.equal(run.status, 2);
  assert.match(run.stderr, /--date=YYYY-MM-DD/);
  assert.deepEqual(snapshot(root), before);
});
