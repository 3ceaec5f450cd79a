'use strict';
// data/comuni.csv, the list the program carries, and data/comuni-source.txt,
// where it comes from. The list: Windows-1252, no byte-order mark, no header,
// CR LF after every line, 8 fields separated by ";":
//   ISTAT code;name;province;region;telephone prefix;CAP;cadastral code;web address
// sorted by name with accents folded, then by ISTAT code.

const { decodeCp1252, encodeCp1252 } = require('./cp1252');

const WEB_BASE = 'http://www.comuni-italiani.it/';
const webAddress = (istat) => WEB_BASE + istat.slice(0, 3) + '/' + istat.slice(3) + '/';

const foldAccents = (s) => s.normalize('NFD').replace(/\p{M}/gu, '').normalize('NFC');
const sortKey = (s) => foldAccents(s).toUpperCase();
function byName(a, b) {
  const ka = sortKey(a.name);
  const kb = sortKey(b.name);
  if (ka !== kb) return ka < kb ? -1 : 1;
  return a.istat < b.istat ? -1 : a.istat > b.istat ? 1 : 0;
}

// rows: [{ istat, name, province, region, prefix, cap, cc }]
function formatList(rows) {
  const text = [...rows].sort(byName)
    .map((r) => [r.istat, r.name, r.province, r.region, r.prefix, r.cap, r.cc, webAddress(r.istat)].join(';') + '\r\n').join('');
  return encodeCp1252(text);
}

function parseList(bytes) {
  return decodeCp1252(bytes).split('\r\n').filter((l) => l !== '').map((l) => {
    const [istat, name, province, region, prefix, cap, cc] = l.split(';');
    return { istat, name, province, region, prefix, cap, cc };
  });
}

const ITALIAN_MONTHS = ['gennaio', 'febbraio', 'marzo', 'aprile', 'maggio', 'giugno', 'luglio', 'agosto',
  'settembre', 'ottobre', 'novembre', 'dicembre'];

// "2026-02-21" -> "21 febbraio 2026", or null for what is not a date.
function italianDate(isoDate) {
  const m = /^(\d{4})-(\d{2})-(\d{2})$/.exec(isoDate || '');
  if (!m) return null;
  const [year, month, day] = [Number(m[1]), Number(m[2]), Number(m[3])];
  const date = new Date(Date.UTC(year, month - 1, day));
  if (date.getUTCFullYear() !== year || date.getUTCMonth() !== month - 1 || date.getUTCDate() !== day) return null;
  return `${day} ${ITALIAN_MONTHS[month - 1]} ${year}`;
}

// data/comuni-source.txt: key=value lines that data/embed.cmake reads when it
// embeds the list.
function originText(origin) {
  return '# Where data/comuni.csv comes from, written with it by\n' +
    '# tools/municipalities/generate.js: do not edit by hand. The program names\n' +
    '# both values, with the number of lines of data/comuni.csv, in its usage\n' +
    '# text, in each block of its log and in its version information.\n' +
    `source=${origin.source}\n` +
    `date=${origin.date}\n`;
}
function parseOrigin(text) {
  const value = (key) => (new RegExp(`^${key}=(.*)$`, 'm').exec(text) || [])[1] || null;
  return { source: value('source'), date: value('date') };
}

module.exports = { formatList, parseList, italianDate, originText, parseOrigin, webAddress, sortKey, byName };
