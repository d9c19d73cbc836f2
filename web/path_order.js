// The order a batch is converted in, shared by the page and its worker: the byte order of the
// paths in UTF-8, as the C locale sorts file names. The page hands a pick over in this order,
// so that the worker can convert its first icons while the rest are still being read.
'use strict';

const pathBytes = new TextEncoder();

function compareBytes(a, b) {
  const length = Math.min(a.length, b.length);
  for (let i = 0; i < length; ++i) {
    if (a[i] !== b[i]) return a[i] - b[i];
  }
  return a.length - b.length;
}

// The items in the byte order of their paths; items of one path keep their order.
function inPathOrder(items) {
  return items.map((item) => ({ item, key: pathBytes.encode(item.path) }))
    .sort((a, b) => compareBytes(a.key, b.key))
    .map(({ item }) => item);
}

// What every GIF of an icon's path begins with, as the converter names them: the path up to its
// base name, with leading spaces dropped when it has no folder, then the base name's first 8
// characters. The converter cuts the base name there or later, and adds only after it. A path
// with half a UTF-16 pair has no bytes both sides agree on: nothing is known of its GIFs.
function gifNamesStart(path) {
  if (/\p{Cs}/u.test(path)) return '';
  const name = /[/\\]/.test(path) ? path : path.replace(/^ +/, '');
  const drive = name.length >= 2 && name[1] === ':' ? 2 : 0;
  const separator = Math.max(name.lastIndexOf('/'), name.lastIndexOf('\\'));
  const finalStart = separator < drive ? drive : separator + 1;
  const finalName = name.slice(finalStart);
  const dot = finalName.lastIndexOf('.');
  const base = dot < 0 ? finalName : finalName.slice(0, dot);
  return name.slice(0, finalStart) + [...base].slice(0, 8).join('');
}

// Whether every path that begins with start comes before the path whose bytes are last, in the
// byte order: once it has come, no later path can begin with start.
function passedAll(startBytes, last) {
  if (compareBytes(last, startBytes) <= 0) return false;
  return startBytes.some((byte, i) => byte !== last[i]);
}
