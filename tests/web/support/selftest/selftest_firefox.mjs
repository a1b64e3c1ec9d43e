// The firefox driver against the same small page as the chromium one.
import { fileURLToPath, pathToFileURL } from 'node:url';
import { dirname, join } from 'node:path';
import { launchFirefox } from '../firefox.mjs';
import { groupAlive } from '../processes.mjs';
import { serveFolder } from '../server.mjs';
import { test, equal, deepEqual, ok, artifact } from '../check.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const fixtureUrl = pathToFileURL(join(here, 'fixture.html')).href;
let browser;
let page;

const lastEvent = (type) => page.evaluate(`events.filter((e) => e.type === '${type}').at(-1)`);
const active = () => page.evaluate('document.activeElement.id');

test('launches in German and opens the page from file://', async () => {
  browser = await launchFirefox({ lang: 'de-DE', windowSize: [800, 600] });
  page = await browser.newPage();
  await page.navigate(fixtureUrl);
  equal(await page.evaluate('document.title'), 'driver fixture', 'title');
  equal(await page.evaluate('location.protocol'), 'file:', 'protocol');
  equal(await page.evaluate('navigator.language'), 'de-DE', 'navigator.language');
  deepEqual(await page.evaluate('[1.5, -0, NaN, null, undefined, [true], { a: "x" }]'), [1.5, -0, NaN, null, undefined, [true], { a: 'x' }], 'values');
});

test('a click lands on the element at its coordinates, as a trusted event', async () => {
  await page.click(300 + 20, 200 + 15);
  deepEqual(await lastEvent('click'), { type: 'click', target: 'spot', trusted: true, key: null }, 'click');
  await page.click(300 - 2, 200 + 15);
  ok((await lastEvent('click')).target !== 'spot', 'a click beside the spot misses it');
});

test('Tab and Shift+Tab move the focus natively', async () => {
  await page.clickElement('#first');
  equal(await active(), 'first', 'focus after a click');
  await page.press('Tab');
  equal(await active(), 'second', 'after Tab');
  await page.press('Tab');
  equal(await active(), 'go', 'after a second Tab');
  await page.press('Tab', { shift: true });
  equal(await active(), 'second', 'after Shift+Tab');
  deepEqual(await lastEvent('keydown'), { type: 'keydown', target: 'go', trusted: true, key: 'Tab' }, 'keydown');
});

test('Space and Enter on a focused button click it', async () => {
  await page.press('Tab');
  equal(await active(), 'go', 'focus');
  await page.press('Space');
  equal(await page.evaluate('goClicks'), 1, 'clicks after Space');
  await page.press('Enter');
  equal(await page.evaluate('goClicks'), 2, 'clicks after Enter');
  await page.press('Escape');
  equal(await page.evaluate('goClicks'), 2, 'clicks after Escape');
});

test('type() fills an input', async () => {
  await page.clickElement('#second');
  await page.type('Ab1.5,-e3 x');
  await page.press('Backspace');
  await page.type('Ü中');
  equal(await page.evaluate('document.getElementById("second").value'), 'Ab1.5,-e3 Ü中', 'value');
});

test('a modal dialog keeps clicks off the rest of the page', async () => {
  await page.clickElement('#open');
  equal(await page.evaluate('box.open'), true, 'dialog open');
  equal(await active(), 'ok', 'focus on OK');
  const clicks = await page.evaluate('goClicks');
  await page.clickElement('#go');
  equal(await page.evaluate('goClicks'), clicks, 'clicks on Go behind the dialog');
  await page.clickElement('#ok');
  equal(await page.evaluate('box.open'), false, 'dialog closed by OK');
});

test('a served page loads, with a screenshot', async () => {
  const server = await serveFolder(here);
  try {
    await page.navigate(server.url + 'fixture.html');
    equal(await page.evaluate('document.contentType'), 'text/html', 'content type');
    equal(await page.evaluate('typeof window.events'), 'object', 'its script ran');
    await page.screenshot(artifact('selftest_firefox.png'));
    const png = await page.screenshot();
    equal(png.subarray(1, 4).toString(), 'PNG', 'screenshot signature');
  } finally {
    await server.close();
  }
});

test('script errors are reported with their text, and collected', async () => {
  let message = '';
  await page.evaluate('noSuchFunction()').catch((e) => (message = e.message));
  ok(message.includes('noSuchFunction is not defined'), `evaluate error: ${message}`);
  await page.evaluate('console.warn("careful", 2); setTimeout(() => { throw new Error("late") })');
  await new Promise((resolve) => setTimeout(resolve, 300));
  deepEqual(page.consoleMessages, [{ type: 'warn', text: 'careful 2' }], 'console');
  ok(page.exceptions.length === 1 && page.exceptions[0].includes('late'), `exceptions: ${page.exceptions}`);
});

test('the viewport can be set', async () => {
  await page.setViewport(500, 300);
  deepEqual(await page.evaluate('[innerWidth, innerHeight]'), [500, 300], 'viewport');
});

test('close ends the browser and all its processes', async () => {
  const pid = browser.pid;
  ok(await groupAlive(pid), 'running before');
  await browser.close();
  equal(await groupAlive(pid), false, 'a process of the browser after close');
});
