// The page's start-up, weight and press, in headless chromium from a local
// server, against a plain HTML and JavaScript page with the same controls
// (reference_page.html next to this file).
//
//   node bench/web/page_benchmark.mjs [PAGE] [--runs N] [--presses N] [--reference FILE] [--fresh-tab]
//
// PAGE (default build/web/app/turbcalc.html) needs only the controls' ids:
// Edit1 focused at start, Button1 writing Edit4..Edit7. It is served under its
// own file name, since the page takes its title from it.
//
// Start-up: N navigations of PAGE and N of the reference, alternated A, B, A,
// B after one discarded pair, all in one tab, so its renderer process is warm
// (--fresh-tab: a new tab, and so a new renderer, for each; that adds some
// 60 ms of process start to both). The server answers no-store, so neither
// page ever comes from the HTTP cache, nor from the compiled-code caches kept
// with it. Measured: from navigation start (performance.timeOrigin) to the
// focusin that makes Edit1 the active element, seen by a script the benchmark
// adds to every document.
// Press: N real clicks on Button1 of PAGE, with 1, 1, 1 in the inputs and the
// outputs emptied before each; from the click event reaching the page to the
// fourth of Edit4..Edit7 written (the benchmark watches the inputs' value
// setter). This page comes cross-origin isolated from a second server, which
// makes performance.now() fine enough (5 microseconds in place of 100); the
// start-up is measured without, as isolation makes each load start a process.

import { readFileSync, mkdtempSync, copyFileSync, mkdirSync, rmSync, existsSync } from 'node:fs';
import { basename, join, dirname, resolve } from 'node:path';
import { tmpdir } from 'node:os';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';
import { launchChromium } from '../../tests/web/support/chromium.mjs';
import { serveFolder } from '../../tests/web/support/server.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const GOAL_RATIO = 1.3;
const GOAL_GZIP_BYTES = 150 * 1000;
const GOAL_PRESS_MS = 1;

function parseArgs(argv) {
  const options = { page: 'build/web/app/turbcalc.html', runs: 31, presses: 31, reference: join(here, 'reference_page.html'), freshTab: false };
  for (let i = 0; i < argv.length; i++) {
    const arg = argv[i];
    const value = () => {
      if (i + 1 >= argv.length) throw new Error(`${arg} needs a value`);
      return argv[++i];
    };
    if (arg === '--runs') options.runs = Number(value());
    else if (arg === '--presses') options.presses = Number(value());
    else if (arg === '--reference') options.reference = value();
    else if (arg === '--fresh-tab') options.freshTab = true;
    else if (arg === '-h' || arg === '--help') {
      console.log('usage: node bench/web/page_benchmark.mjs [PAGE] [--runs N] [--presses N] [--reference FILE] [--fresh-tab]');
      process.exit(0);
    } else if (arg.startsWith('-')) throw new Error(`unknown option ${arg}`);
    else options.page = arg;
  }
  for (const name of ['runs', 'presses']) {
    if (!Number.isInteger(options[name]) || options[name] < 1) throw new Error(`--${name} must be a positive whole number`);
  }
  return options;
}

// Added to every document before its own scripts run.
const WATCH = `(() => {
  const state = (window.__bench = { focusAt: null, clickAt: null, clickStamp: null, writtenAt: null, written: [] });
  document.addEventListener('focusin', (event) => {
    if (state.focusAt === null && event.target.id === 'Edit1') state.focusAt = performance.now();
  }, true);
  addEventListener('click', (event) => {
    if (!event.isTrusted || !event.target.closest || !event.target.closest('#Button1')) return;
    state.clickAt = performance.now();
    state.clickStamp = event.timeStamp;
    state.written = [];
    state.writtenAt = null;
  }, true);
  const value = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value');
  Object.defineProperty(HTMLInputElement.prototype, 'value', {
    configurable: true,
    enumerable: value.enumerable,
    get: value.get,
    set(text) {
      value.set.call(this, text);
      if (state.clickAt === null || state.writtenAt !== null || !/^Edit[4-7]$/.test(this.id)) return;
      if (!state.written.includes(this.id)) state.written.push(this.id);
      if (state.written.length === 4) state.writtenAt = performance.now();
    },
  });
})();`;

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const ms = (value, digits = 1) => `${value.toFixed(digits)} ms`;
const summary = (values, digits = 1) =>
  `median ${ms(median(values), digits)}  (min ${ms(Math.min(...values), digits)}, max ${ms(Math.max(...values), digits)}, n ${values.length})`;

async function openWatched(browser, url) {
  const page = await browser.newPage();
  await page.send('Page.addScriptToEvaluateOnNewDocument', { source: WATCH });
  await page.navigate(url);
  return page;
}

async function startup(browser, url, tab) {
  const page = tab ?? (await openWatched(browser, url));
  if (tab) await page.navigate(url);
  try {
    const at = await page.waitFor('window.__bench.focusAt !== null && [window.__bench.focusAt]', 60000);
    const active = await page.evaluate('document.activeElement && document.activeElement.id');
    if (active !== 'Edit1') throw new Error(`${url}: Edit1 took the focus, then ${active || 'nothing'} had it`);
    if (page.exceptions.length) throw new Error(`${url}: uncaught: ${page.exceptions.join('; ')}`);
    return at[0];
  } finally {
    if (!tab) await page.close();
  }
}

async function presses(browser, url, count) {
  const page = await openWatched(browser, url);
  try {
    await page.waitFor('window.__bench.focusAt !== null', 60000);
    const handled = [];
    const delivered = [];
    let texts;
    for (let i = 0; i < count; i++) {
      await page.evaluate(`(() => {
        for (const n of [1, 2, 3]) document.getElementById('Edit' + n).value = '1';
        __bench.clickAt = null;
        for (const n of [4, 5, 6, 7]) document.getElementById('Edit' + n).value = '';
      })()`);
      await page.clickElement('#Button1');
      const t = await page.waitFor(
        '__bench.writtenAt !== null && [__bench.writtenAt - __bench.clickAt, __bench.writtenAt - __bench.clickStamp]',
        10000,
      );
      handled.push(t[0]);
      delivered.push(t[1]);
      texts = await page.evaluate("[4, 5, 6, 7].map((n) => document.getElementById('Edit' + n).value)");
    }
    if (page.exceptions.length) throw new Error(`${url}: uncaught: ${page.exceptions.join('; ')}`);
    const isolated = await page.evaluate('crossOriginIsolated');
    return { handled, delivered, texts, isolated };
  } finally {
    await page.close();
  }
}

async function main() {
  const options = parseArgs(process.argv.slice(2));
  const pagePath = resolve(options.page);
  const referencePath = resolve(options.reference);
  for (const file of [pagePath, referencePath]) {
    if (!existsSync(file)) throw new Error(`no page ${file} (build it first: cmake --build --preset web)`);
  }
  // each page in a folder of its own, under its own name
  const folder = mkdtempSync(join(tmpdir(), 'turbcalc-bench-'));
  const name = basename(pagePath);
  const referenceName = basename(referencePath);
  mkdirSync(join(folder, 'a'));
  mkdirSync(join(folder, 'b'));
  copyFileSync(pagePath, join(folder, 'a', name));
  copyFileSync(referencePath, join(folder, 'b', referenceName));
  const server = await serveFolder(folder);
  const isolatedServer = await serveFolder(folder, {
    headers: { 'Cross-Origin-Opener-Policy': 'same-origin', 'Cross-Origin-Embedder-Policy': 'require-corp' },
  });
  const launchStart = Date.now();
  const browser = await launchChromium({ windowSize: [1280, 800] });
  const launchMs = Date.now() - launchStart;
  try {
    const urlA = `${server.url}a/${encodeURIComponent(name)}`;
    const urlB = `${server.url}b/${encodeURIComponent(referenceName)}`;
    const a = [];
    const b = [];
    const tab = options.freshTab ? null : await openWatched(browser, 'about:blank');
    await startup(browser, urlA, tab);
    await startup(browser, urlB, tab);
    for (let i = 0; i < options.runs; i++) {
      a.push(await startup(browser, urlA, tab));
      b.push(await startup(browser, urlB, tab));
    }
    await tab?.close();
    const press = await presses(browser, `${isolatedServer.url}a/${encodeURIComponent(name)}`, options.presses);

    const bytes = readFileSync(pagePath);
    const gzipped = gzipSync(bytes, { level: 9 }).length;
    const ratio = median(a) / median(b);
    const verdict = (met) => (met ? 'met' : 'missed');
    const width = Math.max(name.length, referenceName.length) + 2;
    console.log(`chromium ${(await browser.send('Browser.getVersion')).product}, launched in ${launchMs} ms`);
    console.log(`navigation start to Edit1 focused; ${options.runs} alternated navigations of each page after one`);
    console.log(
      `discarded pair, ${options.freshTab ? 'a new tab for each' : 'all in one tab (a warm renderer)'},` +
        ' served from loopback with no-store (never from a cache):',
    );
    console.log(`  ${name.padEnd(width)}${summary(a)}`);
    console.log(`  ${referenceName.padEnd(width)}${summary(b)}`);
    console.log(`  ratio ${ratio.toFixed(2)}x  (goal at most ${GOAL_RATIO.toFixed(2)}x: ${verdict(ratio <= GOAL_RATIO)})`);
    console.log(
      `${name}: ${bytes.length} bytes, gzipped (zlib level 9) ${gzipped} bytes = ${(gzipped / 1000).toFixed(1)} KB` +
        `  (goal at most 150 KB = 150000 bytes: ${verdict(gzipped <= GOAL_GZIP_BYTES)})`,
    );
    console.log(`a press on ${name}, 1, 1, 1, ${options.presses} real clicks on Button1, to all of Edit4..Edit7 written:`);
    console.log(`  from the click event reaching the page      ${summary(press.handled, 3)}`);
    console.log(`  from the click's input time (event.timeStamp) ${summary(press.delivered, 3)}`);
    console.log(`  goal under ${GOAL_PRESS_MS} ms median: ${verdict(median(press.handled) < GOAL_PRESS_MS)}` +
      `  (timer: ${press.isolated ? 'cross-origin isolated, 5 us' : 'not isolated, 100 us'})`);
    console.log(`  results: ${press.texts.map((t) => JSON.stringify(t)).join(' ')}`);
  } finally {
    await browser.close();
    await server.close();
    await isolatedServer.close();
    rmSync(folder, { recursive: true, force: true });
  }
}

main().catch((error) => {
  console.error(`page benchmark: ${error.message}`);
  process.exit(1);
});
