// Drives Debian's firefox-esr headless through its built-in WebDriver BiDi
// endpoint (no driver to install), over the project's own WebSocket client.
// The page methods have the chromium driver's names and meanings.
//
//   launchFirefox({ lang, windowSize: [w, h], prefs }) -> browser
//     lang is intl.accept_languages (navigator.language at start); prefs are
//     more user.js settings, { name: value }
//   browser.pid, browser.send(method, params, timeoutMs)  raw BiDi command (a
//                                        hang guard of 30 s unless timeoutMs)
//   browser.newPage() -> page            a new tab
//   browser.close()                      ends the process group, removes the profile
//
//   page.navigate(url)                   waits for readiness "complete"
//   page.evaluate(expression)            awaits promises; primitives, arrays and
//                                        plain objects come back as values; throws
//                                        the exception's text on a script error
//   page.waitFor(expression, timeoutMs)  polls until truthy (a hang guard only)
//   page.rect(selector) -> {x, y, width, height}
//   page.click(x, y) / page.clickElement(selector)  real pointer move, down, up
//   page.press(key, { shift, ctrl, alt }) Tab, Enter, Escape, Space, Backspace,
//                                        arrows, Home, End, Delete, F1, a character
//   page.type(text)                      a key down and up per character
//   page.screenshot(path)                PNG of the viewport
//   page.setViewport(width, height)
//   page.consoleMessages, page.exceptions  collected from log.entryAdded
//   page.close()
// There is no accessibility tree and no language change in BiDi here.

import { spawn } from 'node:child_process';
import { mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { PageCommon } from './page_common.mjs';
import { endBrowser, findExecutable, trackBrowser } from './processes.mjs';
import { connectWebSocket } from './websocket.mjs';

// Nothing but the pages under test: no first-run or welcome pages, no updates,
// no telemetry, no remote settings; a dead proxy for any host but loopback.
const QUIET_PREFS = {
  'app.normandy.enabled': false,
  'app.shield.optoutstudies.enabled': false,
  'app.update.auto': false,
  'app.update.checkInstallTime': false,
  'app.update.disabledForTesting': true,
  'browser.aboutwelcome.enabled': false,
  'browser.discovery.enabled': false,
  'browser.newtabpage.activity-stream.feeds.system.topsites': false,
  'browser.newtabpage.activity-stream.feeds.section.topstories': false,
  'browser.newtabpage.enabled': false,
  'browser.newtab.preload': false,
  'browser.ping-centre.telemetry': false,
  'browser.region.network.url': '',
  'browser.region.update.enabled': false,
  'browser.safebrowsing.blockedURIs.enabled': false,
  'browser.safebrowsing.downloads.enabled': false,
  'browser.safebrowsing.malware.enabled': false,
  'browser.safebrowsing.phishing.enabled': false,
  'browser.safebrowsing.provider.google4.updateURL': '',
  'browser.search.update': false,
  'browser.sessionstore.resume_from_crash': false,
  'browser.shell.checkDefaultBrowser': false,
  'browser.startup.homepage': 'about:blank',
  'browser.startup.homepage_override.mstone': 'ignore',
  'browser.startup.page': 0,
  'browser.tabs.warnOnClose': false,
  'browser.topsites.contile.enabled': false,
  'browser.uitour.enabled': false,
  'captivedetect.canonicalURL': '',
  'datareporting.healthreport.uploadEnabled': false,
  'datareporting.policy.dataSubmissionEnabled': false,
  'datareporting.policy.firstRunURL': '',
  'extensions.blocklist.enabled': false,
  'extensions.getAddons.cache.enabled': false,
  'extensions.update.enabled': false,
  'geo.provider.network.url': '',
  'messaging-system.rsexperimentloader.enabled': false,
  'network.captive-portal-service.enabled': false,
  'network.connectivity-service.enabled': false,
  'network.dns.disablePrefetch': true,
  'network.http.speculative-parallel-limit': 0,
  'network.prefetch-next': false,
  'network.proxy.type': 1,
  'network.proxy.http': '127.0.0.1',
  'network.proxy.http_port': 9,
  'network.proxy.ssl': '127.0.0.1',
  'network.proxy.ssl_port': 9,
  'network.proxy.no_proxies_on': 'localhost, 127.0.0.1',
  'network.proxy.allow_hijacking_localhost': false,
  'privacy.trackingprotection.enabled': false,
  'services.settings.server': 'http://127.0.0.1:9/',
  'startup.homepage_welcome_url': '',
  'startup.homepage_welcome_url.additional': '',
  'toolkit.startup.max_resumed_crashes': -1,
  'toolkit.telemetry.archive.enabled': false,
  'toolkit.telemetry.enabled': false,
  'toolkit.telemetry.server': '',
  'toolkit.telemetry.unified': false,
};

export async function launchFirefox({ lang, windowSize = [1280, 800], prefs = {} } = {}) {
  const executable = findExecutable('TURBCALC_FIREFOX', ['firefox-esr', 'firefox']);
  const profile = mkdtempSync(join(tmpdir(), 'turbcalc-firefox-'));
  const all = { ...QUIET_PREFS, ...(lang ? { 'intl.accept_languages': lang } : {}), ...prefs };
  writeFileSync(
    join(profile, 'user.js'),
    Object.entries(all)
      .map(([name, value]) => `user_pref(${JSON.stringify(name)}, ${JSON.stringify(value)});\n`)
      .join(''),
  );
  const args = [
    '--headless',
    '--no-remote',
    '--profile',
    profile,
    '--remote-debugging-port=0',
    `--window-size=${windowSize[0]},${windowSize[1]}`,
    'about:blank',
  ];
  const child = spawn(executable, args, {
    stdio: ['ignore', 'pipe', 'pipe'],
    detached: true,
    env: { ...process.env, MOZ_CRASHREPORTER_DISABLE: '1' },
  });
  const exited = trackBrowser(child, profile);
  let output = '';
  const endpoint = new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('firefox: no BiDi endpoint within 30 s')), 30000);
    const look = (chunk) => {
      output = (output + chunk).slice(-8000);
      const match = /WebDriver BiDi listening on (ws:\/\/\S+)/.exec(output);
      if (match) {
        clearTimeout(timer);
        resolve(match[1]);
      }
    };
    child.stdout.on('data', look);
    child.stderr.on('data', look);
    exited.then(() => {
      clearTimeout(timer);
      reject(new Error(`firefox exited at start:\n${output}`));
    });
  });
  let browser;
  try {
    const ws = await connectWebSocket((await endpoint) + '/session');
    browser = new Browser(child, profile, exited, ws);
    await browser.send('session.new', { capabilities: { alwaysMatch: { acceptInsecureCerts: false } } });
    await browser.send('session.subscribe', { events: ['log.entryAdded'] });
  } catch (error) {
    if (browser) await browser.close();
    else await endBrowser(child, profile, exited);
    throw error;
  }
  return browser;
}

class Browser {
  constructor(child, profile, exited, ws) {
    this.process = child;
    this.pid = child.pid;
    this._profile = profile;
    this._exited = exited;
    this._ws = ws;
    this._nextId = 1;
    this._pending = new Map();
    this._listeners = new Set();
    this._closed = false;
    ws.on('message', (text) => this._receive(JSON.parse(text)));
    ws.on('close', () => {
      for (const { reject, method } of this._pending.values()) reject(new Error(`firefox went away during ${method}`));
      this._pending.clear();
    });
  }

  _receive(message) {
    if (message.id !== undefined && message.id !== null) {
      const pending = this._pending.get(message.id);
      if (!pending) return;
      this._pending.delete(message.id);
      if (message.type === 'error') pending.reject(new Error(`${pending.method}: ${message.error}: ${message.message}`));
      else pending.resolve(message.result);
      return;
    }
    if (message.type === 'event') for (const listener of [...this._listeners]) listener(message);
  }

  // Every command has a guard against a hang (30 s unless timeoutMs).
  send(method, params = {}, timeoutMs = 30000) {
    if (this._closed) return Promise.reject(new Error(`firefox is closed (${method})`));
    const id = this._nextId++;
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        this._pending.delete(id);
        reject(new Error(`${method}: no answer from firefox in ${timeoutMs} ms`));
      }, timeoutMs);
      const done = (f) => (value) => {
        clearTimeout(timer);
        f(value);
      };
      this._pending.set(id, { resolve: done(resolve), reject: done(reject), method });
      this._ws.send(JSON.stringify({ id, method, params }));
    });
  }

  on(method, listener) {
    const wrapped = (message) => {
      if (message.method === method) listener(message.params);
    };
    this._listeners.add(wrapped);
    return () => this._listeners.delete(wrapped);
  }

  async newPage() {
    const { context } = await this.send('browsingContext.create', { type: 'tab' });
    return new Page(this, context);
  }

  async close() {
    if (this._closed) return;
    const exitedInTime = Promise.race([
      this._exited.then(() => true),
      new Promise((resolve) => setTimeout(resolve, 5000, false)),
    ]);
    try {
      await Promise.race([this.send('browser.close'), exitedInTime]);
    } catch {
      // it may be gone already
    }
    this._closed = true;
    await exitedInTime;
    await endBrowser(this.process, this._profile, this._exited);
    this._ws.close().catch(() => {});
  }
}

// WebDriver's code points for the keys that have no character
const KEYS = {
  Tab: '\uE004',
  Enter: '\uE007',
  Escape: '\uE00C',
  Space: ' ',
  Backspace: '\uE003',
  Delete: '\uE017',
  Home: '\uE011',
  End: '\uE010',
  ArrowLeft: '\uE012',
  ArrowUp: '\uE013',
  ArrowRight: '\uE014',
  ArrowDown: '\uE015',
  F1: '\uE031',
};
const MODIFIERS = { shift: '\uE008', ctrl: '\uE009', alt: '\uE00A' };

class Page extends PageCommon {
  constructor(browser, context) {
    super();
    this.browser = browser;
    this.context = context;
    this.consoleMessages = [];
    this.exceptions = [];
    browser.on('log.entryAdded', (entry) => {
      if (entry.source?.context !== this.context) return;
      if (entry.type === 'console') this.consoleMessages.push({ type: entry.method, text: entry.text });
      else if (entry.type === 'javascript') this.exceptions.push(entry.text);
    });
  }

  send(method, params, timeoutMs) {
    return this.browser.send(method, params, timeoutMs);
  }

  async navigate(url) {
    await this.send('browsingContext.navigate', { context: this.context, url, wait: 'complete' });
  }

  async evaluate(expression) {
    const result = await this.send('script.evaluate', {
      expression,
      target: { context: this.context },
      awaitPromise: true,
      resultOwnership: 'none',
      serializationOptions: { maxObjectDepth: 20 },
    });
    if (result.type === 'exception') {
      const details = result.exceptionDetails;
      throw new Error(`evaluate: ${details.text || fromRemote(details.exception)}`);
    }
    return fromRemote(result.result);
  }

  async click(x, y) {
    await this.send('input.performActions', {
      context: this.context,
      actions: [
        {
          type: 'pointer',
          id: 'mouse',
          parameters: { pointerType: 'mouse' },
          actions: [
            { type: 'pointerMove', x: Math.round(x), y: Math.round(y), origin: 'viewport' },
            { type: 'pointerDown', button: 0 },
            { type: 'pointerUp', button: 0 },
          ],
        },
      ],
    });
  }

  async _keys(actions) {
    await this.send('input.performActions', {
      context: this.context,
      actions: [{ type: 'key', id: 'keyboard', actions }],
    });
  }

  async press(key, { shift = false, ctrl = false, alt = false } = {}) {
    const value = KEYS[key] ?? ([...key].length === 1 ? key : null);
    if (value === null) throw new Error(`press: no key for ${JSON.stringify(key)}`);
    const held = Object.entries({ shift, ctrl, alt })
      .filter(([, on]) => on)
      .map(([name]) => MODIFIERS[name]);
    await this._keys([
      ...held.map((v) => ({ type: 'keyDown', value: v })),
      { type: 'keyDown', value },
      { type: 'keyUp', value },
      ...held.reverse().map((v) => ({ type: 'keyUp', value: v })),
    ]);
  }

  async type(text) {
    const actions = [];
    for (const ch of text) actions.push({ type: 'keyDown', value: ch }, { type: 'keyUp', value: ch });
    await this._keys(actions);
  }

  async screenshot(path) {
    const { data } = await this.send('browsingContext.captureScreenshot', { context: this.context });
    const png = Buffer.from(data, 'base64');
    if (path) writeFileSync(path, png);
    return png;
  }

  async setViewport(width, height) {
    await this.send('browsingContext.setViewport', { context: this.context, viewport: { width, height } });
  }

  async close() {
    await this.send('browsingContext.close', { context: this.context });
  }
}

// A BiDi remote value as the JSON-like value chromium's returnByValue gives.
function fromRemote(remote) {
  if (!remote) return undefined;
  switch (remote.type) {
    case 'undefined':
      return undefined;
    case 'null':
      return null;
    case 'string':
    case 'boolean':
      return remote.value;
    case 'number':
      if (typeof remote.value === 'number') return remote.value;
      return { NaN: NaN, '-0': -0, Infinity: Infinity, '-Infinity': -Infinity }[remote.value];
    case 'bigint':
      return BigInt(remote.value);
    case 'array':
      return (remote.value || []).map(fromRemote);
    case 'object':
      return Object.fromEntries(
        (remote.value || []).map(([key, value]) => [typeof key === 'string' ? key : fromRemote(key), fromRemote(value)]),
      );
    default:
      return remote.value !== undefined ? remote.value : { type: remote.type };
  }
}
