// Makes korvane.html: one file holding the page, its style, its script, and the worker's
// script with the converter's WebAssembly and the zip library inside, under a policy that
// names each inline script and style by its hash.
// usage: node make_page.mjs WEB_DIR KORVANE_PAGE_JS FFLATE_DIR VERSION OUTPUT
import { createHash } from 'node:crypto';
import { readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';

const [web, glue, fflate, version, output] = process.argv.slice(2);
const read = (path) => readFileSync(path, 'utf8');
const wasm = readFileSync(join(dirname(glue), 'korvane_page.wasm'));

// Text inside a script or style element must not close it.
function inline(text, what) {
  if (/<\/(script|style)/i.test(text) || /<!--/.test(text)) {
    throw new Error(`${what} holds text that would end its element`);
  }
  return text;
}

const hash = (text) => `'sha256-${createHash('sha256').update(text, 'utf8').digest('base64')}'`;

const fflateLicence = read(join(fflate, 'LICENSE')).trim().split('\n').map((line) => `// ${line}`);
const worker = inline([
  '// fflate, the zip library:',
  ...fflateLicence,
  read(join(fflate, 'umd/index.js')),
  read(glue),
  `const korvaneWasm = '${wasm.toString('base64')}';`,
  read(join(web, 'cp437.js')),
  read(join(web, 'zip_names.js')),
  read(join(web, 'path_order.js')),
  read(join(web, 'worker.js')),
].join('\n'), 'the worker');
const script = inline([read(join(web, 'path_order.js')), read(join(web, 'page.js'))].join('\n'),
  'the page script');
const style = inline(read(join(web, 'page.css')), 'the style');
const policy = [
  "default-src 'none'",
  `script-src ${hash(script)} 'wasm-unsafe-eval'`,
  'worker-src blob:',
  'img-src blob: data:',
  `style-src ${hash(style)}`,
  "base-uri 'none'",
  "form-action 'none'",
].join('; ');

const parts = { POLICY: policy, VERSION: version, STYLE: style, SCRIPT: script, WORKER: worker };
const page = read(join(web, 'page.html')).replace(/@([A-Z]+)@/g, (all, name) => {
  if (!(name in parts)) throw new Error(`page.html names no part ${name}`);
  return parts[name];
});
writeFileSync(output, page);
