'use strict';
// A throwaway copy of what the generator reads and writes in the repository,
// and the generator run on it.

const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawnSync } = require('child_process');

const REPOSITORY = path.join(__dirname, '..', '..', '..');
const COPIED = ['data/comuni.csv', 'data/comuni-source.txt', 'docs/municipality-list.md', 'tools/municipalities/istat'];

function copyRepository(t) {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'municipalities-'));
  t.after(() => fs.rmSync(root, { recursive: true, force: true }));
  for (const p of COPIED) fs.cpSync(path.join(REPOSITORY, p), path.join(root, p), { recursive: true });
  return root;
}

// Every file under `dir` with its bytes, by its path there.
function snapshot(dir) {
  const files = {};
  for (const entry of fs.readdirSync(dir, { recursive: true, withFileTypes: false })) {
    const file = path.join(dir, entry);
    if (fs.statSync(file).isFile()) files[entry] = fs.readFileSync(file).toString('base64');
  }
  return files;
}

// { status, stdout, stderr } of `node generate.js --root=ROOT ARGS...`.
function generate(root, ...args) {
  const result = spawnSync(process.execPath, [path.join(__dirname, '..', 'generate.js'), `--root=${root}`, ...args], { encoding: 'utf8' });
  return { status: result.status, stdout: result.stdout, stderr: result.stderr };
}

module.exports = { REPOSITORY, copyRepository, snapshot, generate };
