// The page's worker beside the native program on the same batch: time per icon, each the
// median of several runs, and how long the page takes from navigation to ready. Prints its
// figures; never fails on a slow machine.
// usage: node page_bench.mjs KORVANE_HTML KORVANE [RUNS]
import { spawnSync } from 'node:child_process';
import { copyFileSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { zipSync } from 'fflate';
import puppeteer from 'puppeteer-core';

const [html, korvane] = process.argv.slice(2, 4).map((path) => resolve(path));
const runs = Number(process.argv[4] || 5);
const source = resolve(new URL('../..', import.meta.url).pathname);
const base = existsSync('/dev/shm') ? '/dev/shm' : tmpdir();
const root = mkdtempSync(join(base, 'korvane-page-bench-'));
const samples = ['smiley16.ico', 'tiles32.ico', 'rings64.ico'];
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

function makeBatch(name, count) {
  const folder = join(root, name);
  mkdirSync(folder);
  const names = [];
  for (let i = 0; i < count; ++i) {
    const icon = `icon${String(i).padStart(5, '0')}.ico`;
    copyFileSync(join(root, `sample${i % 3}.ico`), join(folder, icon));
    names.push(icon);
  }
  return { folder, names };
}

// The batch as one zip beside its folder, its icons stored under the folder's name.
function zipOf(batch) {
  const name = batch.folder.slice(batch.folder.lastIndexOf('/') + 1);
  const files = Object.fromEntries(batch.names.map((icon) =>
    [`${name}/${icon}`, readFileSync(join(batch.folder, icon))]));
  const zip = `${batch.folder}.zip`;
  writeFileSync(zip, zipSync(files));
  return zip;
}

// One native run in a fresh copy of the batch, in milliseconds from start to exit, with -a as
// the page's form starts.
function nativeRun(batch, magnification) {
  const copy = `${batch.folder}-native`;
  rmSync(copy, { recursive: true, force: true });
  spawnSync('cp', ['-r', batch.folder, copy]);
  const start = process.hrtime.bigint();
  spawnSync('setsid', ['-w', korvane, '-a', `-m${magnification}`, ...batch.names],
    { cwd: copy, stdio: 'ignore' });
  return Number(process.hrtime.bigint() - start) / 1e6;
}

// One run of the page over the batch, from the settings' change to its last report.
async function pageRun(page, magnification) {
  await page.evaluate((value) => {
    const form = document.getElementById('switches');
    form.m.value = value;
    form.dispatchEvent(new Event('change'));
  }, String(magnification));
  await page.waitForFunction(() => document.documentElement.dataset.started ===
    document.documentElement.dataset.finished, { timeout: 0 });
  return page.evaluate(() => ['korvane-run', 'korvane-worker-run', 'korvane-worker-converting']
    .map((name) => performance.getEntriesByName(name).at(-1).duration));
}

// How a batch is picked: its folder, its icons as files, or its zip.
async function upload(page, batch, how) {
  if (how === 'zip') await (await page.$('#files')).uploadFile(batch.zip);
  else if (how === 'files') await (await page.$('#files')).uploadFile(...batch.names.map((name) => join(batch.folder, name)));
  else await (await page.$('#folder')).uploadFile(batch.folder);
}

// From the change event on, in the page: the longest task of its main thread and the longest
// gap between two frames, until done() holds.
function watchFrames(magnification) {
  if (magnification !== undefined) document.getElementById('switches').m.value = magnification;
  window.watched = { longest: 0, gap: 0 };
  new PerformanceObserver((entries) => {
    for (const task of entries.getEntries()) {
      if (window.changed !== undefined && task.startTime >= window.changed) {
        window.watched.longest = Math.max(window.watched.longest, task.duration);
      }
    }
  }).observe({ type: 'longtask' });
  for (const input of ['folder', 'files']) {
    document.getElementById(input).addEventListener('change', () => {
      window.changed = performance.now();
      let last = window.changed;
      requestAnimationFrame(function frame(now) {
        window.watched.gap = Math.max(window.watched.gap, now - last);
        last = now;
        if (!window.watchedEnd) requestAnimationFrame(frame);
      });
    }, { capture: true, once: true });
  }
}

// A fresh page picks the batch: milliseconds from the pick (the browser makes its list of files
// first) and from the change event, each to the run's end (its last result in, its status and
// downloads shown), and from the change event until every row of the list is made (the rows far
// below the view are made once the page is idle); the longest task and frame gap from the
// change event on.
async function pickRun(url, batch, magnification, how) {
  const page = await browser.newPage();
  await page.goto(url);
  await page.waitForSelector('html[data-ready="true"]');
  await page.evaluate(watchFrames, String(magnification));
  const start = process.hrtime.bigint();
  await upload(page, batch, how);
  await page.waitForFunction(() => document.documentElement.dataset.finished === '1',
    { timeout: 0, polling: 'mutation' });
  const whole = Number(process.hrtime.bigint() - start) / 1e6;
  const afterChange = await page.evaluate(() => performance.now() - window.changed);
  await page.waitForFunction(() => document.getElementById('results').getAttribute('aria-busy') === 'false',
    { timeout: 0, polling: 'mutation' });
  const [everyRow, longest, gap] = await page.evaluate(() => {
    window.watchedEnd = true;
    return [performance.now() - window.changed, window.watched.longest, window.watched.gap];
  });
  await page.close();
  return { whole, afterChange, everyRow, longest, gap };
}

// A bare page that only reads the same pick, 16 files at a time as the page does: milliseconds
// from its change event to the last byte read.
const kBarePage = `<!DOCTYPE html><meta charset="utf-8"><title>bare</title>
<input type="file" id="files" multiple><input type="file" id="folder" webkitdirectory multiple>
<script>
for (const input of document.querySelectorAll('input')) {
  input.addEventListener('change', async () => {
    const start = performance.now();
    const files = [...input.files];
    let next = 0;
    await Promise.all(Array.from({ length: 16 }, async () => {
      while (next < files.length) await files[next++].arrayBuffer();
    }));
    document.documentElement.dataset.read = String(performance.now() - start);
  });
}
</script>`;
async function bareRun(url, batch, how) {
  const page = await browser.newPage();
  await page.goto(url);
  await upload(page, batch, how);
  const handle = await page.waitForFunction(() => document.documentElement.dataset.read, { timeout: 0, polling: 50 });
  const read = Number(await handle.jsonValue());
  await page.close();
  return read;
}

samples.forEach((name, i) => copyFileSync(join(source, 'examples', name), join(root, `sample${i}.ico`)));
const browser = await puppeteer.launch({
  protocolTimeout: 0,
  executablePath: '/usr/bin/chromium', headless: true, args: ['--no-sandbox'],
});
try {
  const site = join(root, 'site');
  mkdirSync(site);
  copyFileSync(html, join(site, 'korvane.html'));
  const url = `file://${site}/korvane.html`;
  writeFileSync(join(site, 'bare.html'), kBarePage);
  const bareUrl = `file://${site}/bare.html`;
  const ready = [];
  for (let i = 0; i < runs; ++i) {
    const page = await browser.newPage();
    await page.goto(url);
    await page.waitForSelector('html[data-ready="true"]');
    ready.push(await page.evaluate(() => performance.getEntriesByName('korvane-ready')[0].startTime));
    await page.close();
  }
  console.log(`page: ready ${median(ready).toFixed(0)} ms after navigation (median of ${runs})`);
  for (const [magnification, count] of [[1, 2000], [16, 200]]) {
    const batch = makeBatch(`m${magnification}`, count);
    const page = await browser.newPage();
    await page.goto(url);
    await page.waitForSelector('html[data-ready="true"]');
    await (await page.$('#folder')).uploadFile(batch.folder);
    await page.waitForFunction(() => document.documentElement.dataset.finished === '1', { timeout: 0 });
    const inPage = [];
    const native = [];
    for (let i = 0; i < runs; ++i) {
      inPage.push(await pageRun(page, magnification));
      native.push(nativeRun(batch, magnification));
    }
    await page.close();
    const [drawn, worker, converting] = [0, 1, 2]
      .map((at) => median(inPage.map((figures) => figures[at])) / count);
    const perNative = median(native) / count;
    console.log(`-m${magnification}, ${count} icons of 16, 32 and 64 pixels (medians of ${runs}):\n` +
      `  page's worker ${worker.toFixed(3)} ms an icon (the conversions alone ${converting.toFixed(3)}), ` +
      `native program ${perNative.toFixed(3)} ms: ${(worker / perNative).toFixed(2)} times\n` +
      `  until the page shows the run's end: ${drawn.toFixed(3)} ms an icon`);
  }
  // From the pick to the run's end, beside the program's whole run on the same icons
  // and beside a bare page that only reads them; the 20,000 also as one zip, which spares the
  // browser a file of its own for each.
  for (const [magnification, count, how] of [[4, 3000, 'folder'], [4, 3000, 'files'], [1, 20000, 'folder'],
    [4, 20000, 'folder'], [1, 20000, 'zip']]) {
    const batch = makeBatch(`pick-m${magnification}-${count}-${how}`, count);
    if (how === 'zip') batch.zip = zipOf(batch);
    const picks = [];
    const native = [];
    const bare = [];
    for (let i = 0; i < runs; ++i) {
      picks.push(await pickRun(url, batch, magnification, how));
      native.push(nativeRun(batch, magnification));
      bare.push(await bareRun(bareUrl, batch, how));
    }
    const program = median(native);
    const whole = median(picks.map((run) => run.whole));
    const fromChange = median(picks.map((run) => run.afterChange));
    const read = median(bare);
    const longest = median(picks.map((run) => run.longest));
    const everyRow = median(picks.map((run) => run.everyRow));
    console.log(`pick to the run's end, -m${magnification}, ${count} icons ` +
      `${{ zip: 'in one zip', files: 'picked as files', folder: 'in a folder' }[how]} (medians of ${runs}):\n` +
      `  ${whole.toFixed(0)} ms from the pick, ${fromChange.toFixed(0)} from the change event; ` +
      `the program ${program.toFixed(0)} ms: ${(fromChange / program).toFixed(2)} times` +
      `${count === 3000 ? ' (goal 4)' : ''}; every row of the list made ${everyRow.toFixed(0)} ms from the change event\n` +
      `  a bare page's read of the same pick ${read.toFixed(0)} ms: ${(fromChange / read).toFixed(2)} times` +
      `${count === 20000 && how !== 'zip' ? ' (goal 1.25)' : ''}\n` +
      `  longest task ${longest > 0 ? `${longest.toFixed(0)} ms` : 'none over 50 ms'} (goal 50), ` +
      `longest gap between frames ${median(picks.map((run) => run.gap)).toFixed(0)} ms (goal 100)`);
  }
} finally {
  await browser.close();
  rmSync(root, { recursive: true, force: true });
}
