// A small runner for the browser tests, which are plain node scripts:
//
//   test(name, async fn, { timeoutMs })  registers a test; they run in order, one
//                               line each; a test still running after timeoutMs
//                               (default 120 s, a guard against a hang) fails
//   equal(actual, expected, what)      strict equality (Object.is)
//   deepEqual(actual, expected, what)  same JSON shape and values
//   ok(value, what)                    truthy
//   artifact(name) -> path or null     a file in $TURBCALC_ARTIFACTS (made on demand),
//                                      null when that is unset
//   (they start by themselves once the script's own code has run; the process
//   then exits, with code 1 on any failure)
//
// A test may register cleanups with onCleanup(fn); they run after it, pass or fail.

import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { isDeepStrictEqual, inspect } from 'node:util';

const tests = [];
let cleanups = [];
let started = false;

export function test(name, fn, { timeoutMs = 120000 } = {}) {
  tests.push({ name, fn, timeoutMs });
  if (!started) {
    started = true;
    setImmediate(run);
  }
}

export function onCleanup(fn) {
  cleanups.push(fn);
}

class CheckFailure extends Error {}

function show(value) {
  return inspect(value, { depth: 6, breakLength: 120 });
}

export function equal(actual, expected, what = 'value') {
  if (!Object.is(actual, expected)) {
    throw new CheckFailure(`${what}: expected ${show(expected)}, got ${show(actual)}`);
  }
}

export function deepEqual(actual, expected, what = 'value') {
  if (!isDeepStrictEqual(actual, expected)) {
    throw new CheckFailure(`${what}:\n    expected ${show(expected)}\n    got      ${show(actual)}`);
  }
}

export function ok(value, what = 'condition') {
  if (!value) throw new CheckFailure(`${what}: not true (${show(value)})`);
}

export function artifact(name) {
  const folder = process.env.TURBCALC_ARTIFACTS;
  if (!folder) return null;
  mkdirSync(folder, { recursive: true });
  return join(folder, name);
}

async function run() {
  let failed = 0;
  for (const { name, fn, timeoutMs } of tests) {
    const start = Date.now();
    let error = null;
    let timer;
    try {
      await Promise.race([
        fn(),
        new Promise((resolve, reject) => {
          timer = setTimeout(() => reject(new CheckFailure(`still running after ${timeoutMs} ms`)), timeoutMs);
        }),
      ]);
    } catch (e) {
      error = e;
    }
    clearTimeout(timer);
    for (const cleanup of cleanups.reverse()) {
      try {
        await cleanup();
      } catch (e) {
        error ??= e;
      }
    }
    cleanups = [];
    const ms = Date.now() - start;
    if (error) {
      failed++;
      const text = error instanceof CheckFailure ? error.message : error.stack || String(error);
      console.log(`FAIL ${name} (${ms} ms)\n    ${text.replace(/\n/g, '\n    ')}`);
    } else {
      console.log(`ok   ${name} (${ms} ms)`);
    }
  }
  console.log(`${tests.length - failed} of ${tests.length} passed`);
  // Ends here even when a failed test left a server or a socket open.
  process.exit(failed ? 1 : 0);
}
