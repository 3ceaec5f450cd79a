'use strict';
// ISTAT's list of municipalities, "Elenco-comuni-italiani.csv", as ISTAT
// publishes it (Windows-1252, ";" separated, CR LF) or as a re-export gives it
// (UTF-8, "," separated). Columns are found by their header text, which
// changes between years in wording, case, line breaks, footnote marks and
// trailing spaces; the data end where the notes that may follow them begin.

const { decodeCp1252 } = require('./cp1252');
const { parseRecords, detectDelimiter } = require('./csv');

// The columns the list is built from, by ISTAT's header text.
const COLUMNS = {
  istat: 'Codice Comune formato alfanumerico',
  name: 'Denominazione in italiano',
  region: 'Denominazione Regione',
  province: 'Sigla automobilistica',
  cadastral: 'Codice Catastale del comune',
};

// Italy has had about 7,900 municipalities since the mergers of 2014-2019 and
// loses a few a year; a count outside this band is not a whole list.
const EXPECTED_COUNT = { about: 7900, tolerance: 400 };

const FORMS = {
  istat: { test: (v) => /^\d{6}$/.test(v), form: '6 digits' },
  name: { test: (v) => v !== '' && !/[\u0000-\u001f\u007f\ufffd]/.test(v), form: 'a name' },
  region: { test: (v) => v !== '', form: 'a region' },
  province: { test: (v) => /^[A-Z]{2}$/.test(v), form: '2 capital letters' },
  cadastral: { test: (v) => /^[A-Z]\d{3}$/.test(v), form: 'a capital letter and 3 digits' },
};

class IstatFileError extends Error {
  constructor(problems) {
    super(`ISTAT's file can't be read whole (${problems.length} problem(s)):\n` + problems.map((p) => '  ' + p).join('\n'));
    this.problems = problems;
  }
}

// "Codice Provincia (Storico)(1)" and "Codice provincia (storico) " alike:
// footnote marks "(1)" dropped, white space and line breaks as one space,
// lower case.
function normaliseHeader(text) {
  return text.normalize('NFC').replace(/\(\d+\)/g, ' ').replace(/\s+/g, ' ').trim().toLowerCase();
}

function decode(bytes) {
  if (bytes[0] === 0xef && bytes[1] === 0xbb && bytes[2] === 0xbf) {
    return { encoding: 'UTF-8', text: new TextDecoder('utf-8').decode(bytes.subarray(3)) };
  }
  try {
    return { encoding: 'UTF-8', text: new TextDecoder('utf-8', { fatal: true }).decode(bytes) };
  } catch {
    // Italian accents in Windows-1252 are never valid UTF-8.
    return { encoding: 'Windows-1252', text: decodeCp1252(bytes) };
  }
}

function findColumns(header, problems) {
  const normalised = header.map(normaliseHeader);
  const index = {};
  for (const [key, title] of Object.entries(COLUMNS)) {
    const found = normalised.flatMap((h, i) => (h === normaliseHeader(title) ? [i] : []));
    if (found.length === 0) problems.push(`no column "${title}" among the headers: ${header.map((h) => JSON.stringify(h.replace(/\s+/g, ' ').trim())).join(', ')}`);
    else if (found.length > 1) problems.push(`column "${title}" ${found.length} times`);
    else index[key] = found[0];
  }
  return index;
}

const isBlank = (record) => record.fields.every((f) => f.trim() === '');
// A municipality's row begins with its region's code, or holds an ISTAT or a
// cadastral code where the header says; a note holds none of them.
function looksLikeMunicipality(record, index) {
  const value = (key) => (record.fields[index[key]] || '').trim();
  return /^\d+$/.test(record.fields[0].trim()) || FORMS.istat.test(value('istat')) || FORMS.cadastral.test(value('cadastral'));
}

// The municipalities of the file: [{ istat, name, region, province, cadastral }]
// in the file's order, with how the file was read. Throws IstatFileError,
// naming every problem, when the file can't be read whole.
function readIstatFile(bytes) {
  const problems = [];
  const { encoding, text } = decode(bytes);
  if (text.includes('\ufffd')) problems.push(`bytes that are neither UTF-8 nor Windows-1252`);
  const delimiter = detectDelimiter(text);
  let records;
  try {
    records = parseRecords(text, delimiter);
  } catch (e) {
    throw new IstatFileError([...problems, e.message]);
  }
  if (records.length === 0) throw new IstatFileError([...problems, 'the file is empty']);
  const header = records[0].fields;
  const index = findColumns(header, problems);
  if (problems.length > 0) throw new IstatFileError(problems);

  const municipalities = [];
  let notesFrom = null;
  for (const record of records.slice(1)) {
    if (!looksLikeMunicipality(record, index)) {
      if (notesFrom === null) notesFrom = record.line;
      continue;
    }
    const where = `line ${record.line}`;
    if (notesFrom !== null) {
      problems.push(`${where}: a municipality after the end of the data (line ${notesFrom})`);
      continue;
    }
    if (record.fields.length !== header.length) {
      problems.push(`${where}: ${record.fields.length} fields, the header has ${header.length}`);
      continue;
    }
    const m = {};
    for (const key of Object.keys(COLUMNS)) m[key] = record.fields[index[key]].trim();
    for (const [key, { test, form }] of Object.entries(FORMS)) {
      if (!test(m[key])) problems.push(`${where} (${m.istat || 'no ISTAT code'} ${m.name}): "${COLUMNS[key]}" is ${m[key] === '' ? 'empty' : `"${m[key]}", not ${form}`}`);
    }
    m.line = record.line;
    municipalities.push(m);
  }
  for (const key of ['istat', 'cadastral']) {
    const seen = new Map();
    for (const m of municipalities) {
      if (m[key] === '') continue;
      if (seen.has(m[key])) problems.push(`line ${m.line}: "${COLUMNS[key]}" ${m[key]} also on line ${seen.get(m[key])}`);
      else seen.set(m[key], m.line);
    }
  }
  const { about, tolerance } = EXPECTED_COUNT;
  if (Math.abs(municipalities.length - about) > tolerance) {
    problems.push(`${municipalities.length} municipalities, far from about ${about}: not the whole list`);
  }
  if (problems.length > 0) throw new IstatFileError(problems);
  const notes = notesFrom === null ? 0 : records.filter((r) => r.line >= notesFrom && !isBlank(r)).length;
  return { encoding, delimiter, columns: header.length, notes, municipalities: municipalities.map(({ line, ...m }) => m) };
}

module.exports = { readIstatFile, IstatFileError, COLUMNS, EXPECTED_COUNT };
