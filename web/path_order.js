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

// The items in the byte order of their paths; items of one path keep their order. Without
// surrogates, the order of UTF-16 code units is that of the code points, and so of UTF-8's
// bytes: the paths are compared as they are, not encoded first.
function inPathOrder(items) {
  if (!items.some(({ path }) => /[\uD800-\uDFFF]/.test(path))) {
    return [...items].sort((a, b) => {
      if (a.path === b.path) return 0;
      return a.path < b.path ? -1 : 1;
    });
  }
  return items.map((item) => ({ item, key: pathBytes.encode(item.path) }))
    .sort((a, b) => compareBytes(a.key, b.key))
    .map(({ item }) => item);
}

// Whether every path that begins with start comes before the path whose bytes are last, in the
// byte order: once it has come, no later path can begin with start.
function passedAll(startBytes, last) {
  if (compareBytes(last, startBytes) <= 0) return false;
  return startBytes.some((byte, i) => byte !== last[i]);
}
