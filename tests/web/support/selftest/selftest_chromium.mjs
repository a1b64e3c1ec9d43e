// The chromium driver against a small page: real input, native focus, modal
// dialogs, the accessibility tree, the language, file and served pages.
import { fileURLToPath, pathToFileURL } from 'node:url';
import { dirname, join } from 'node:path';
import { launchChromium } from '../chromium.mjs';
import { groupAlive } from '../processes.mjs';
import { serveFolder } from '../server.mjs';
import { test, equal, deepEqual, ok, artifact } from '../check.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const fixtureUrl = pathToFileURL(join(here, 'fixture.html')).href;
let browser;
let page;

const lastEvent = (type) => page.evaluate(`events.filter((e) => e.type === '${type}').at(-1)`);
const active = () => page.evaluate('document.activeElement.id');
const reload = async () => {
  await page.navigate(fixtureUrl);
  await page.waitFor('window.events !== undefined');
};

test('launches in German and opens the page from file://', async () => {
  browser = await launchChromium({ lang: 'de-DE', windowSize: [800, 600] });
  page = await browser.newPage();
  await reload();
  equal(await page.evaluate('document.title'), 'driver fixture', 'title');
  equal(await page.evaluate('location.protocol'), 'file:', 'protocol');
  equal(await page.evaluate('navigator.language'), 'de-DE', 'navigator.language');
  equal(await page.evaluate("new Intl.NumberFormat(navigator.language).format(1.5)"), '1,5', 'German number');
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
  await page.press('F1');
  equal(await page.evaluate('goClicks'), 2, 'clicks after Escape and F1');
  deepEqual(await lastEvent('keydown'), { type: 'keydown', target: 'go', trusted: true, key: 'F1' }, 'F1');
  const tabs = (await browser.send('Target.getTargets')).targetInfos.filter((t) => t.type === 'page');
  equal(tabs.length, 2, 'tabs after a prevented F1');
});

test('type() fills an input, one key per character where there is one', async () => {
  await page.clickElement('#second');
  const mark = await page.evaluate('events.length');
  await page.type('Ab1.5,-e3 x');
  await page.press('Backspace');
  await page.type('Ü中');
  equal(await page.evaluate('document.getElementById("second").value'), 'Ab1.5,-e3 Ü中', 'value');
  const keys = await page.evaluate(
    `events.slice(${mark}).filter((e) => e.type === 'keydown').map((e) => e.key).join('')`,
  );
  equal(keys, 'Ab1.5,-e3 xBackspace', 'keydown keys');
  await page.press('a', { ctrl: true });
  await page.type('9');
  equal(await page.evaluate('document.getElementById("second").value'), '9', 'Ctrl+A then 9');
});

test('a modal dialog keeps clicks off the rest of the page', async () => {
  await page.clickElement('#open');
  equal(await page.evaluate('box.open'), true, 'dialog open');
  equal(await active(), 'ok', 'focus on OK');
  const clicks = await page.evaluate('goClicks');
  await page.clickElement('#go');
  equal(await page.evaluate('goClicks'), clicks, 'clicks on Go behind the dialog');
  // chromium moves the focus to the dialog itself; a page that wants it kept
  // on OK has to do that itself
  ok(['ok', 'box'].includes(await active()), 'focus stays in the dialog');
  await page.clickElement('#ok');
  equal(await page.evaluate('box.open'), false, 'dialog closed by OK');
  await page.clickElement('#open');
  await page.press('Enter');
  equal(await page.evaluate('box.open'), false, 'dialog closed by Enter on OK');
});

test('the accessibility tree names inputs by their labels', async () => {
  const named = async () => {
    const nodes = (await page.accessibilityTree()).filter((n) => n.id && !n.ignored);
    return Object.fromEntries(nodes.map((n) => [n.id, { role: n.role, name: n.name }]));
  };
  let byId = await named();
  deepEqual(byId.first, { role: 'textbox', name: 'First name' }, 'first');
  deepEqual(byId.second, { role: 'textbox', name: 'Second name' }, 'second');
  deepEqual(byId.go, { role: 'button', name: 'Go' }, 'Go');
  await page.clickElement('#open');
  byId = await named();
  deepEqual(byId.box, { role: 'alertdialog', name: 'Notice' }, 'dialog');
  deepEqual(byId.ok, { role: 'button', name: 'OK' }, 'OK');
  equal(byId.first, undefined, 'the inert page behind the modal dialog');
  await page.press('Escape');
  equal(await page.evaluate('box.open'), false, 'dialog closed by Escape');
});

test('a language change reaches the open page with its languagechange event', async () => {
  equal(await page.evaluate('languageChanges.length'), 0, 'changes before');
  await page.setLanguage('fr-FR,fr');
  await page.waitFor('languageChanges.length === 1');
  deepEqual(await page.evaluate('[navigator.language, ...languageChanges]'), ['fr-FR', 'fr-FR'], 'language');
  await page.setLanguage('en-US');
  await page.waitFor('languageChanges.length === 2');
  equal(await page.evaluate('document.visibilityState'), 'visible', 'the page stays in front');
  equal(await page.evaluate("new Intl.NumberFormat(navigator.language).format(1.5)"), '1.5', 'English number');
  await page.setLocale('de-DE');
  deepEqual(await page.evaluate('[navigator.language, (1.5).toLocaleString()]'), ['en-US', '1,5'], 'Intl alone in German');
  await page.setLocale(null);
  equal(await page.evaluate('languageChanges.length'), 2, 'no event for the Intl locale');
});

test('a served page loads with its type, and folders are not listed', async () => {
  const server = await serveFolder(here);
  try {
    await page.navigate(server.url + 'fixture.html');
    await page.waitFor('window.events !== undefined');
    equal(await page.evaluate('document.contentType'), 'text/html', 'content type');
    equal(await page.evaluate('fetch("/").then((r) => r.status)'), 404, 'folder');
    equal(await page.evaluate('fetch("/..%2fchromium.mjs").then((r) => r.status)'), 403, 'outside');
    await page.screenshot(artifact('selftest_chromium.png'));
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
  await page.waitFor('true');
  await new Promise((resolve) => setTimeout(resolve, 200));
  deepEqual(page.consoleMessages, [{ type: 'warning', text: 'careful 2' }], 'console');
  ok(page.exceptions.length === 1 && page.exceptions[0].includes('late'), `exceptions: ${page.exceptions}`);
  equal(await page.evaluate('alert("hello"), 7'), 7, 'evaluate past an alert');
  deepEqual(page.javascriptDialogs, [{ type: 'alert', message: 'hello' }], 'alerts');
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

test('a failing session leaves no process behind', async () => {
  const failing = await launchChromium();
  const pid = failing.pid;
  try {
    const p = await failing.newPage();
    await p.navigate('file:///nonexistent/nothing.html').catch(() => {});
    await p.evaluate('throw new Error("boom")');
  } catch {
    // the error a test would report
  } finally {
    await failing.close();
  }
  equal(await groupAlive(pid), false, 'a process after the failure');
});

