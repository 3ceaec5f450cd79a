'use strict';
// What a new list changes against the list in the repository, municipality by
// municipality: matched by cadastral code, which neither a new name, a new
// province nor a new ISTAT code changes.

const { byName } = require('./list-file');

// The fields a municipality keeps while it may change, as the report names them.
const FIELDS = [
  { key: 'name', title: 'Renamed' },
  { key: 'province', title: 'New province' },
  { key: 'region', title: 'New region' },
  { key: 'istat', title: 'New ISTAT code' },
  { key: 'cap', title: 'New postal code' },
  { key: 'prefix', title: 'New telephone prefix' },
];

// { added, removed, changed: { name: [{ before, after }], province, ... } },
// each list in the order of the list file.
function compareLists(before, after) {
  const beforeByCc = new Map(before.map((r) => [r.cc, r]));
  const afterByCc = new Map(after.map((r) => [r.cc, r]));
  const changes = {
    added: after.filter((r) => !beforeByCc.has(r.cc)).sort(byName),
    removed: before.filter((r) => !afterByCc.has(r.cc)).sort(byName),
    changed: {},
  };
  for (const { key } of FIELDS) {
    changes.changed[key] = after.filter((r) => beforeByCc.has(r.cc) && beforeByCc.get(r.cc)[key] !== r[key])
      .sort(byName).map((r) => ({ before: beforeByCc.get(r.cc), after: r }));
  }
  return changes;
}

const isEmpty = (changes) => changes.added.length === 0 && changes.removed.length === 0 &&
  FIELDS.every(({ key }) => changes.changed[key].length === 0);

const joined = (names) => (names.length < 2 ? names.join('') : names.slice(0, -1).join(', ') + ' and ' + names[names.length - 1]);

// Why a municipality came or went, as the corrections record it: "merger of
// Castegnero and Nanto", "merged into Castegnero Nanto", "absorbed by
// Montalto Pavese"; or null.
function explainer(corrections, absorbed) {
  const newOnes = new Map(corrections.map((c) => [c.istat + '|' + c.name, c]));
  const formers = new Map();
  // A former municipality by its name and its province's part of the code.
  for (const c of corrections) for (const n of c.from || []) formers.set(n + '|' + c.istat.slice(0, 3), c);
  const absorbedBy = new Map(absorbed.map((a) => [a.old + '|' + a.prov, a.into]));
  return (r) => {
    const own = newOnes.get(r.istat + '|' + r.name);
    if (own && own.from) return `merger of ${joined(own.from)}`;
    if (own && own.partOf) return `carved out of ${joined(own.partOf)}`;
    const into = formers.get(r.name + '|' + r.istat.slice(0, 3));
    if (into) return `merged into ${into.name}`;
    if (absorbedBy.has(r.name + '|' + r.province)) return `absorbed by ${absorbedBy.get(r.name + '|' + r.province)}`;
    return null;
  };
}

function counts(changes) {
  const parts = [`${changes.added.length} added`, `${changes.removed.length} removed`];
  for (const { key, title } of FIELDS) {
    const n = changes.changed[key].length;
    if (n > 0) parts.push(key === 'name' ? `${n} renamed` : `${n} with a ${title.replace(/^New /, 'new ')}`);
  }
  return parts.join(', ');
}

// The report on the console: every change, one a line.
function formatChanges(changes, { before, after, explain }) {
  const lines = [`Changes from the list in the repository (${before}) to this file's list (${after}):`];
  if (isEmpty(changes)) return lines.concat('  none').join('\n');
  lines.push('  ' + counts(changes));
  const about = (r) => {
    const why = explain(r);
    return `${r.istat} ${r.name} (${r.province}) ${r.cc}${why ? ': ' + why : ''}`;
  };
  const section = (title, items, line) => {
    if (items.length === 0) return;
    lines.push(`${title} (${items.length}):`);
    for (const item of items) lines.push('  ' + line(item));
  };
  section('Added', changes.added, (r) => '+ ' + about(r));
  section('Removed', changes.removed, (r) => '- ' + about(r));
  for (const { key, title } of FIELDS) {
    section(title, changes.changed[key], ({ before: b, after: a }) =>
      `${a.cc} ${key === 'name' ? '' : a.name + ' '}${key === 'province' ? '' : `(${a.province}) `}${b[key]} -> ${a[key]}`);
  }
  return lines.join('\n');
}

// A Markdown list item wrapped at `width`, continuation lines indented under
// its text.
function wrapItem(text, depth = 0, width = 100) {
  const indent = '  '.repeat(depth);
  const lines = [];
  let line = indent + '-';
  // "111002 → 118001" stays on one line.
  for (const word of text.replace(/ → /g, '\u00a0→\u00a0').split(' ').map((w) => w.replace(/\u00a0/g, ' '))) {
    if (line.length + 1 + word.length > width && line.trim() !== '-') {
      lines.push(line);
      line = indent + ' ';
    }
    line += ' ' + word;
  }
  lines.push(line);
  return lines.join('\n');
}

// The entry of docs/municipality-list.md's history for this change: its
// heading names the new list, its items every change.
function historyEntry(changes, { before, after, explain }) {
  const out = [`### ${after}`, '', `From the list carried before (${before}): ${isEmpty(changes) ? 'no municipality changed' : counts(changes)}.`, ''];
  const described = (r) => {
    const why = explain(r);
    return `${r.name} (${r.province}, ${r.istat}, ${r.cc})${why ? ', ' + why : ''}`;
  };
  const item = (title, parts) => { if (parts.length > 0) out.push(wrapItem(`${title} (${parts.length}): ${parts.join('; ')}.`)); };
  // A redrawing of provinces moves and renumbers dozens at once: grouped, one
  // sub-item a group ("SU → CI (24): Carbonia, Iglesias, ...").
  const grouped = (title, list, groupOf, text) => {
    if (list.length === 0) return;
    const groups = new Map();
    for (const change of list) {
      const group = groupOf(change);
      if (!groups.has(group)) groups.set(group, []);
      groups.get(group).push(text(change));
    }
    out.push(`- ${title} (${list.length}):`);
    for (const group of [...groups.keys()].sort()) {
      out.push(wrapItem(`${group} (${groups.get(group).length}): ${groups.get(group).join(', ')}.`, 1));
    }
  };
  item('Added', changes.added.map(described));
  item('Removed', changes.removed.map(described));
  for (const { key, title } of FIELDS) {
    const list = changes.changed[key];
    if (key === 'name') {
      item(title, list.map(({ before: b, after: a }) => `${b.name} → ${a.name} (${a.province}, ${a.cc})`));
    } else if (key === 'province' || key === 'region') {
      grouped(title, list, ({ before: b, after: a }) => `${b[key]} → ${a[key]}`, ({ after: a }) => a.name);
    } else {
      grouped(title, list, ({ after: a }) => a.province, ({ before: b, after: a }) => `${a.name} ${b[key]} → ${a[key]}`);
    }
  }
  return out.join('\n').replace(/\n+$/, '') + '\n';
}

module.exports = { compareLists, isEmpty, explainer, formatChanges, historyEntry };
