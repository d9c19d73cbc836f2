// A folder dragged onto the page as a file manager drags it: from a GTK window, by the X
// server's own drag and drop, into a headed Chromium, on the page opened from disk and from a
// local web server. Runs under Xvfb (xvfb-run), with xdotool moving the pointer.
// usage: xvfb-run -a node real_drag_test.mjs KORVANE_HTML SOURCE_DIR
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { copyFileSync, mkdirSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const [html, source] = process.argv.slice(2).map((path) => resolve(path));
const here = dirname(fileURLToPath(import.meta.url));
const root = mkdtempSync(join(tmpdir(), 'korvane-drag-'));
const folder = join(root, 'dragged', 'icons');
// Where the drag starts: the source window's button fills its corner of the screen.
const kSource = { x: 100, y: 100 };
let browser;
let dragSource;
let server;

const pause = (ms) => new Promise((resume) => setTimeout(resume, ms));
const xdotool = (...words) => execFileSync('xdotool', words.map(String));

before(async () => {
  mkdirSync(join(folder, 'sub'), { recursive: true });
  for (const name of ['rings64.ico', 'smiley16.ico']) copyFileSync(join(source, 'examples', name), join(folder, name));
  copyFileSync(join(source, 'examples', 'tiles32.ico'), join(folder, 'sub', 'tiles32.ico'));
  dragSource = spawn('/usr/bin/python3', [join(here, 'drag_source.py'), folder],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  await new Promise((resume) => dragSource.stdout.once('data', resume));
  server = createServer((request, response) => {
    response.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' });
    response.end(readFileSync(html));
  });
  await new Promise((resume) => server.listen(0, '127.0.0.1', resume));
  browser = await puppeteer.launch({
    executablePath: '/usr/bin/chromium',
    headless: false,
    args: ['--no-sandbox', '--window-position=300,0', '--window-size=900,700'],
  });
});

after(async () => {
  if (browser) await browser.close();
  if (dragSource) dragSource.kill();
  if (server) server.close();
  rmSync(root, { recursive: true, force: true });
});

// Presses on the source, moves in steps onto the page's drop area, lingers there as a hand
// would and lets go.
async function dragOnto(page) {
  const box = await (await page.$('#drop')).boundingBox();
  const frame = await page.evaluate(() => ({
    x: window.screenX, y: window.screenY + window.outerHeight - window.innerHeight,
  }));
  const target = { x: Math.round(frame.x + box.x + box.width / 2), y: Math.round(frame.y + box.y + box.height / 2) };
  xdotool('mousemove', kSource.x, kSource.y);
  xdotool('mousedown', 1);
  for (let step = 1; step <= 20; ++step) {
    xdotool('mousemove', Math.round(kSource.x + ((target.x - kSource.x) * step) / 20),
      Math.round(kSource.y + ((target.y - kSource.y) * step) / 20));
    await pause(50);
  }
  for (let step = 0; step < 10; ++step) {
    xdotool('mousemove', target.x + (step % 2), target.y);
    await pause(100);
  }
  xdotool('mouseup', 1);
}

async function openPage(url, withoutHandles = false) {
  const page = (await browser.pages())[0];
  if (withoutHandles) {
    await page.evaluateOnNewDocument(() => { delete DataTransferItem.prototype.getAsFileSystemHandle; });
  }
  await page.goto(url);
  await page.waitForSelector('html[data-ready="true"]');
  await page.bringToFront();
  return page;
}

const lines = (page) => page.$$eval('#list pre', (all) => all.map((pre) => pre.textContent));
const notes = (page) => page.$$eval('#notes li', (all) => all.map((li) => li.textContent));

test('a folder dragged from a window is read, from disk and from a web server', async () => {
  for (const url of [`file://${html}`, `http://127.0.0.1:${server.address().port}/korvane.html`]) {
    const page = await openPage(url);
    await dragOnto(page);
    await page.waitForFunction(() => document.documentElement.dataset.finished === '1', { timeout: 60000 });
    assert.deepEqual(await lines(page), ['icons/rings64.ico => icons/rings64.GIF\n',
      'icons/smiley16.ico => icons/smiley16.GIF\n', 'icons/sub/tiles32.ico => icons/sub/tiles32.GIF\n'], url);
    assert.deepEqual(await notes(page), [], url);
  }
});

test('a browser without folder handles says what reads the folder instead', async () => {
  const page = await openPage(`file://${html}`, true);
  await dragOnto(page);
  await page.waitForSelector('#notes li', { timeout: 60000 });
  assert.deepEqual(await notes(page), ['icons: left out: this browser would not read the folder as it ' +
    'was dropped; pick it with "Choose a folder\u2026", which reads it, or open the page from a web server']);
});
