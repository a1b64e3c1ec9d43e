// The calculator's page in headless firefox-esr over WebDriver BiDi: it
// opens from disk, computes 1, 1, 1, shows an error box and the two notices
// of -1, with real pointer and key input.
//
//   node page_smoke_firefox.mjs <turbcalc.html>
import { resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

import { artifact, deepEqual, equal, onCleanup, test } from './support/check.mjs';
import { launchFirefox } from './support/firefox.mjs';
import {
  fields,
  focused,
  kOneOneOne,
  noPageErrors,
  openPage,
  outputs,
  pressAndCollectBoxes,
  setField,
} from './page.mjs';

const url = pathToFileURL(resolve(process.argv[2] ?? 'build/web/app/turbcalc.html')).href;

let browser;
async function browserPage() {
  browser ??= await launchFirefox({ lang: 'en-US', windowSize: [1280, 800] });
  const page = await openPage(browser, url);
  onCleanup(() => page.close());
  return page;
}

test('opens with the window at its place and Edit1 focused', async () => {
  const page = await browserPage();
  const win = await page.rect('#Form1');
  deepEqual([win.x, win.y, win.width, win.height], [243, 208, 735, 314], 'window');
  equal(await page.evaluate('document.title'), 'turbcalc', 'title');
  equal(await focused(page), 'Edit1', 'focus');
  deepEqual(await page.evaluate(`[document.activeElement.selectionStart, document.activeElement.selectionEnd]`), [0, 1], 'selection');
  const shot = artifact('window.png');
  if (shot) await page.screenshot(shot);
});

test('1, 1, 1, an error box, and the two notices of -1', async () => {
  const page = await browserPage();
  deepEqual(await pressAndCollectBoxes(page, () => page.clickElement('#Button1')), [], 'no box');
  deepEqual(await outputs(page), kOneOneOne, 'outputs');
  await setField(page, 'Edit1', 'abc');
  deepEqual(await pressAndCollectBoxes(page, () => page.clickElement('#Button1')),
    [{ caption: 'turbcalc', text: "'abc' is not a valid floating point value." }], 'error box');
  deepEqual(await fields(page, ['Edit1', ...['Edit4', 'Edit5', 'Edit6', 'Edit7']]), ['abc', ...kOneOneOne], 'fields unchanged');
  await setField(page, 'Edit1', '-1');
  deepEqual(await pressAndCollectBoxes(page, () => page.clickElement('#Button1')), [
    { caption: 'turbcalc.html', text: 'pow: DOMAIN error' },
    { caption: 'turbcalc.html', text: 'pow: OVERFLOW error' },
  ], 'notices');
  deepEqual(await outputs(page), ['NAN', 'INF', 'NAN', '-1'], 'outputs of -1');
  await noPageErrors(page);
});

test('closing the browser', async () => {
  if (browser) await browser.close();
});
