// Drives Debian's chromium headless over the DevTools protocol on a pipe
// (--remote-debugging-pipe: JSON messages separated by NUL on fds 3 and 4),
// so no port is opened and nothing but node itself is needed.
//
//   launchChromium({ lang, windowSize: [w, h], extraArgs }) -> browser
//     lang sets --lang, --accept-lang and the Accept-Language/navigator.language
//     of every page made by newPage() (default: chromium's own, from the locale).
//   browser.pid                          process id (the browser's process group)
//   browser.send(method, params, sessionId, timeoutMs)  raw protocol command (a
//                                        hang guard of 30 s unless timeoutMs)
//   browser.newPage({ background }) -> page  a new tab (in front unless
//                                        background), attached with a flat session
//   browser.setLanguage('fr-FR,fr')      the profile's languages, as its settings
//                                        page sets them: every page's languagechange
//   browser.close()                      ends the process group, removes the profile
//
//   page.navigate(url)                   resolves on the load event (so not for a
//                                        change of the #fragment alone)
//   page.evaluate(expression)            by value, promises awaited; throws the
//                                        exception's text on a script error
//   page.waitFor(expression, timeoutMs)  polls until truthy (the timeout only
//                                        guards against a hang)
//   page.rect(selector) -> {x, y, width, height}  getBoundingClientRect
//   page.click(x, y) / page.clickElement(selector)  real left click (the
//                                        element's centre)
//   page.press(key, { shift, ctrl, alt }) a real key: Tab, Enter, Escape, Space,
//                                        Backspace, ArrowLeft/Right/Up/Down, Home,
//                                        End, Delete, F1, a letter or a digit
//   page.type(text)                      one key per character; characters
//                                        without a key go in by Input.insertText
//   page.screenshot(path)                PNG of the viewport
//   page.accessibilityTree() -> [{ role, name, id, ignored, backendNodeId }]
//   page.consoleMessages, page.exceptions arrays collected since the page opened;
//   page.javascriptDialogs               alert/confirm/prompt seen (each dismissed)
//   page.setViewport(width, height)
//   page.bringToFront()                  makes this the visible tab (only the tab
//                                        in front draws frames)
//   page.setLanguage(lang)               browser.setLanguage, then waits until this
//                                        page's navigator.language is lang's first
//   page.setLocale(locale)               the default Intl locale only (headless
//                                        keeps en-US whatever --lang or LANG say);
//                                        navigator.language stays, no event
//   page.send(method, params, timeoutMs) raw protocol command for this tab
//   page.close()

import { spawn } from 'node:child_process';
import { mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { PageCommon } from './page_common.mjs';
import { endBrowser, findExecutable, trackBrowser } from './processes.mjs';

export async function launchChromium({ lang, windowSize = [1280, 800], extraArgs = [] } = {}) {
  const executable = findExecutable('TURBCALC_CHROMIUM', ['chromium', 'chromium-browser']);
  const profile = mkdtempSync(join(tmpdir(), 'turbcalc-chromium-'));
  const args = [
    '--headless',
    '--disable-gpu',
    '--no-first-run',
    '--no-default-browser-check',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--disable-extensions',
    '--disable-default-apps',
    '--disable-breakpad',
    '--password-store=basic',
    '--use-mock-keychain',
    '--remote-debugging-pipe',
    `--user-data-dir=${profile}`,
    `--window-size=${windowSize[0]},${windowSize[1]}`,
  ];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  // --accept-lang gives navigator.language at start; --lang alone does not.
  if (lang) args.push(`--lang=${lang}`, `--accept-lang=${lang}`);
  args.push(...extraArgs, 'about:blank');

  const child = spawn(executable, args, {
    stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'],
    detached: true, // own process group: close() ends the renderers too
  });
  const exited = trackBrowser(child, profile);
  let stderr = '';
  child.stderr.on('data', (d) => {
    stderr = (stderr + d).slice(-4000);
  });
  const browser = new Browser(child, profile, exited, lang, () => stderr);
  try {
    await browser.send('Browser.getVersion');
  } catch (error) {
    await browser.close();
    throw new Error(`chromium did not start: ${error.message}\n${stderr}`);
  }
  return browser;
}

class Browser {
  constructor(child, profile, exited, lang, stderr) {
    this.process = child;
    this.pid = child.pid;
    this.lang = lang;
    this._profile = profile;
    this._exited = exited;
    this._stderr = stderr;
    this._out = child.stdio[3];
    this._nextId = 1;
    this._pending = new Map();
    this._listeners = new Set();
    this._closed = false;
    let buffer = '';
    child.stdio[4].setEncoding('utf8');
    child.stdio[4].on('data', (chunk) => {
      buffer += chunk;
      let end;
      while ((end = buffer.indexOf('\0')) >= 0) {
        const text = buffer.slice(0, end);
        buffer = buffer.slice(end + 1);
        this._receive(JSON.parse(text));
      }
    });
    child.stdio[4].on('error', () => {});
    this._out.on('error', () => {});
    exited.then(() => {
      for (const { reject, method } of this._pending.values()) {
        reject(new Error(`chromium exited during ${method}\n${this._stderr()}`));
      }
      this._pending.clear();
    });
  }

  _receive(message) {
    if (message.id !== undefined) {
      const pending = this._pending.get(message.id);
      if (!pending) return;
      this._pending.delete(message.id);
      if (message.error) {
        pending.reject(new Error(`${pending.method}: ${message.error.message}`));
      } else {
        pending.resolve(message.result);
      }
      return;
    }
    for (const listener of [...this._listeners]) listener(message);
  }

  // Every command has a guard against a hang (30 s unless timeoutMs).
  send(method, params = {}, sessionId, timeoutMs = 30000) {
    if (this._closed || this.process.exitCode !== null || this.process.signalCode !== null) {
      return Promise.reject(new Error(`chromium is not running (${method})`));
    }
    const id = this._nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        this._pending.delete(id);
        reject(new Error(`${method}: no answer from chromium in ${timeoutMs} ms`));
      }, timeoutMs);
      const done = (f) => (value) => {
        clearTimeout(timer);
        f(value);
      };
      this._pending.set(id, { resolve: done(resolve), reject: done(reject), method });
      this._out.write(JSON.stringify(message) + '\0');
    });
  }

  // Calls listener(params) for each event of this name (of this session).
  on(method, sessionId, listener) {
    const wrapped = (message) => {
      if (message.method === method && message.sessionId === sessionId) listener(message.params);
    };
    this._listeners.add(wrapped);
    return () => this._listeners.delete(wrapped);
  }

  async newPage({ background = false } = {}) {
    const { targetId } = await this.send('Target.createTarget', { url: 'about:blank', background });
    const { sessionId } = await this.send('Target.attachToTarget', { targetId, flatten: true });
    const page = new Page(this, targetId, sessionId);
    await page._init();
    return page;
  }

  // Changes the profile's accept-languages setting as the settings page does
  // (chrome.settingsPrivate on a chrome://settings tab kept for this): every
  // page then gets the new navigator.languages and its languagechange event.
  // The protocol's own overrides (Emulation/Network.setUserAgentOverride with
  // acceptLanguage) change navigator.language but fire no event.
  async setLanguage(lang) {
    if (!this._settings) {
      // in the background: a tab in front would hide the page under test, and
      // a hidden page draws no frames (screenshots wait, input lags)
      this._settings = await this.newPage({ background: true });
      await this._settings.navigate('chrome://settings/');
    }
    const ok = await this._settings.evaluate(`new Promise((resolve) =>
      chrome.settingsPrivate.setPref('intl.accept_languages', ${JSON.stringify(lang)}, '', resolve))`);
    if (!ok) throw new Error(`setLanguage ${lang}: the setting was refused`);
  }

  async close() {
    if (this._closed) return;
    this._closed = true;
    const exitedInTime = Promise.race([
      this._exited.then(() => true),
      new Promise((resolve) => setTimeout(resolve, 3000, false)),
    ]);
    try {
      const id = this._nextId++;
      this._out.write(JSON.stringify({ id, method: 'Browser.close' }) + '\0');
    } catch {
      // the pipe is already gone
    }
    await exitedInTime;
    await endBrowser(this.process, this._profile, this._exited);
  }
}

const MODIFIER = { alt: 1, ctrl: 2, meta: 4, shift: 8 };

// The US layout's printable characters: [code, virtual key, shifted?]
const PRINTABLE = new Map();
for (let i = 0; i < 26; i++) {
  const lower = String.fromCharCode(97 + i);
  const upper = lower.toUpperCase();
  PRINTABLE.set(lower, ['Key' + upper, 65 + i, false]);
  PRINTABLE.set(upper, ['Key' + upper, 65 + i, true]);
}
for (let i = 0; i < 10; i++) PRINTABLE.set(String(i), ['Digit' + i, 48 + i, false]);
for (const [plain, shifted, code, vk] of [
  ['-', '_', 'Minus', 189],
  ['=', '+', 'Equal', 187],
  ['[', '{', 'BracketLeft', 219],
  [']', '}', 'BracketRight', 221],
  ['\\', '|', 'Backslash', 220],
  [';', ':', 'Semicolon', 186],
  ["'", '"', 'Quote', 222],
  [',', '<', 'Comma', 188],
  ['.', '>', 'Period', 190],
  ['/', '?', 'Slash', 191],
  ['`', '~', 'Backquote', 192],
]) {
  PRINTABLE.set(plain, [code, vk, false]);
  PRINTABLE.set(shifted, [code, vk, true]);
}
for (const [ch, digit] of [['!', 1], ['@', 2], ['#', 3], ['$', 4], ['%', 5], ['^', 6], ['&', 7], ['*', 8], ['(', 9], [')', 0]]) {
  PRINTABLE.set(ch, ['Digit' + digit, 48 + digit, true]);
}

// Named keys: [key, code, virtual key, text]
const NAMED = {
  Tab: ['Tab', 'Tab', 9, ''],
  Enter: ['Enter', 'Enter', 13, '\r'],
  Escape: ['Escape', 'Escape', 27, ''],
  Space: [' ', 'Space', 32, ' '],
  ' ': [' ', 'Space', 32, ' '],
  Backspace: ['Backspace', 'Backspace', 8, ''],
  Delete: ['Delete', 'Delete', 46, ''],
  Home: ['Home', 'Home', 36, ''],
  End: ['End', 'End', 35, ''],
  ArrowLeft: ['ArrowLeft', 'ArrowLeft', 37, ''],
  ArrowUp: ['ArrowUp', 'ArrowUp', 38, ''],
  ArrowRight: ['ArrowRight', 'ArrowRight', 39, ''],
  ArrowDown: ['ArrowDown', 'ArrowDown', 40, ''],
  F1: ['F1', 'F1', 112, ''],
};

export function keyDescription(key, { shift = false, ctrl = false, alt = false, meta = false } = {}) {
  let description;
  if (NAMED[key]) {
    const [name, code, vk, text] = NAMED[key];
    description = { key: name, code, windowsVirtualKeyCode: vk, text };
  } else if (PRINTABLE.has(key)) {
    const [code, vk, shifted] = PRINTABLE.get(key);
    shift = shift || shifted;
    let text = key;
    if (shift && /^[a-z]$/.test(key)) text = key.toUpperCase();
    description = { key: text, code, windowsVirtualKeyCode: vk, text };
  } else {
    throw new Error(`press: no key for ${JSON.stringify(key)}`);
  }
  // With Ctrl or Alt held a key types nothing; it is a shortcut.
  if (ctrl || alt || meta) description.text = '';
  description.nativeVirtualKeyCode = description.windowsVirtualKeyCode;
  description.modifiers =
    (alt ? MODIFIER.alt : 0) | (ctrl ? MODIFIER.ctrl : 0) | (meta ? MODIFIER.meta : 0) | (shift ? MODIFIER.shift : 0);
  return description;
}

class Page extends PageCommon {
  constructor(browser, targetId, sessionId) {
    super();
    this.browser = browser;
    this.targetId = targetId;
    this.sessionId = sessionId;
    this.consoleMessages = [];
    this.exceptions = [];
    this._mouse = { x: 0, y: 0 };
    browser.on('Runtime.consoleAPICalled', sessionId, ({ type, args }) => {
      const text = args.map((a) => (a.value !== undefined ? String(a.value) : a.description ?? a.type)).join(' ');
      this.consoleMessages.push({ type, text });
    });
    browser.on('Runtime.exceptionThrown', sessionId, ({ exceptionDetails }) => {
      this.exceptions.push(exceptionText(exceptionDetails));
    });
    // alert(), confirm() and prompt() would stop every later command; they are
    // noted and dismissed.
    this.javascriptDialogs = [];
    browser.on('Page.javascriptDialogOpening', sessionId, ({ type, message }) => {
      this.javascriptDialogs.push({ type, message });
      this.send('Page.handleJavaScriptDialog', { accept: false }).catch(() => {});
    });
  }

  send(method, params = {}, timeoutMs) {
    return this.browser.send(method, params, this.sessionId, timeoutMs);
  }

  async _init() {
    await Promise.all([this.send('Page.enable'), this.send('Runtime.enable')]);
  }

  async navigate(url, timeoutMs = 30000) {
    let off;
    let timer;
    const loaded = new Promise((resolve, reject) => {
      off = this.browser.on('Page.loadEventFired', this.sessionId, resolve);
      timer = setTimeout(() => reject(new Error(`navigate ${url}: no load event in ${timeoutMs} ms`)), timeoutMs);
    });
    try {
      const result = await this.send('Page.navigate', { url });
      if (result.errorText) throw new Error(`navigate ${url}: ${result.errorText}`);
      await loaded;
    } finally {
      off();
      clearTimeout(timer);
    }
  }

  async evaluate(expression) {
    const result = await this.send('Runtime.evaluate', {
      expression,
      returnByValue: true,
      awaitPromise: true,
    });
    if (result.exceptionDetails) throw new Error(`evaluate: ${exceptionText(result.exceptionDetails)}`);
    return result.result.value;
  }

  async click(x, y) {
    const common = { x, y, button: 'left', clickCount: 1 };
    await this.send('Input.dispatchMouseEvent', { type: 'mouseMoved', x, y, button: 'none', buttons: 0 });
    await this.send('Input.dispatchMouseEvent', { type: 'mousePressed', ...common, buttons: 1 });
    await this.send('Input.dispatchMouseEvent', { type: 'mouseReleased', ...common, buttons: 0 });
  }

  async press(key, modifiers = {}) {
    const d = keyDescription(key, modifiers);
    const base = {
      key: d.key,
      code: d.code,
      windowsVirtualKeyCode: d.windowsVirtualKeyCode,
      nativeVirtualKeyCode: d.nativeVirtualKeyCode,
      modifiers: d.modifiers,
    };
    if (d.text) {
      await this.send('Input.dispatchKeyEvent', { type: 'keyDown', ...base, text: d.text, unmodifiedText: d.text });
    } else {
      await this.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', ...base });
    }
    await this.send('Input.dispatchKeyEvent', { type: 'keyUp', ...base });
  }

  async type(text) {
    for (const ch of text) {
      if (PRINTABLE.has(ch) || ch === ' ') await this.press(ch);
      else await this.send('Input.insertText', { text: ch });
    }
  }

  async screenshot(path) {
    const { data } = await this.send('Page.captureScreenshot', { format: 'png' });
    const png = Buffer.from(data, 'base64');
    if (path) writeFileSync(path, png);
    return png;
  }

  async accessibilityTree() {
    await this.send('DOM.enable');
    await this.send('Accessibility.enable');
    const { nodes } = await this.send('Accessibility.getFullAXTree');
    return Promise.all(
      nodes.map(async (node) => {
        let id = null;
        if (node.backendDOMNodeId !== undefined) {
          try {
            const { node: dom } = await this.send('DOM.describeNode', { backendNodeId: node.backendDOMNodeId });
            const attributes = dom.attributes || [];
            const at = attributes.indexOf('id');
            if (at >= 0 && at % 2 === 0) id = attributes[at + 1];
          } catch {
            // the node went away meanwhile
          }
        }
        return {
          role: node.role?.value ?? '',
          name: node.name?.value ?? '',
          id,
          ignored: !!node.ignored,
          backendNodeId: node.backendDOMNodeId,
        };
      }),
    );
  }

  async setViewport(width, height) {
    await this.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: 1, mobile: false });
  }

  // The browser-wide setting, then this page's navigator.language follows it.
  async setLanguage(lang) {
    await this.browser.setLanguage(lang);
    const first = lang.split(',')[0];
    await this.waitFor(`navigator.language === ${JSON.stringify(first)}`, 10000);
  }

  async bringToFront() {
    await this.send('Page.bringToFront');
  }

  async setLocale(locale) {
    await this.send('Emulation.setLocaleOverride', locale ? { locale } : {});
  }

  async close() {
    await this.browser.send('Target.closeTarget', { targetId: this.targetId });
  }
}

function exceptionText(details) {
  return details.exception?.description || details.exception?.value || details.text || 'exception';
}
