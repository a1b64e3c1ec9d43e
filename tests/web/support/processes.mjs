// The browsers' processes, shared by both drivers: finding a browser, and
// ending it with every process of its group and its profile, also when node
// exits after a failed or interrupted test (SIGINT and SIGTERM end node
// through exit, codes 130 and 143).
//
//   findExecutable(envName, names)       $envName, else the first of names on PATH
//   trackBrowser(child, profile) -> exited  a promise of the child's exit; the
//                                        browser is ended at node's exit until
//   endBrowser(child, profile, exited)   kills its group, waits, removes the profile
//   killGroup(pid), groupAlive(pid)      the process group led by pid (Linux /proc)
import { accessSync, constants, readdirSync, readFileSync, rmSync } from 'node:fs';
import { delimiter, join } from 'node:path';

export function findExecutable(envName, names) {
  const fromEnv = process.env[envName];
  if (fromEnv) return fromEnv;
  for (const dir of (process.env.PATH || '').split(delimiter)) {
    for (const name of names) {
      const candidate = join(dir, name);
      try {
        accessSync(candidate, constants.X_OK);
        return candidate;
      } catch {
        // not in this folder
      }
    }
  }
  throw new Error(`no ${names.join(' or ')} on PATH; set ${envName}`);
}

const running = new Map();
process.on('exit', () => {
  for (const [pid, { profile, alive }] of running) {
    if (alive) killGroup(pid);
    // a process just killed may still be ending and writing there
    try {
      rmSync(profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 20 });
    } catch {
      // left in the temporary folder
    }
  }
});
for (const [signal, code] of [['SIGINT', 130], ['SIGTERM', 143]]) {
  process.on(signal, () => process.exit(code));
}

export function trackBrowser(child, profile) {
  const entry = { profile, alive: true };
  running.set(child.pid, entry);
  const exited = new Promise((resolve) => child.once('exit', resolve));
  exited.then(() => (entry.alive = false));
  return exited;
}

export async function endBrowser(child, profile, exited) {
  // The browser's helper processes share its group; none may outlive the test.
  killGroup(child.pid);
  await exited;
  running.delete(child.pid);
  rmSync(profile, { recursive: true, force: true });
}

export function killGroup(pid) {
  try {
    process.kill(-pid, 'SIGKILL');
  } catch {
    // already gone
  }
}

export function groupAlive(pid) {
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    let stat;
    try {
      stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
    } catch {
      continue;
    }
    // fields after the parenthesised command: state ppid pgrp ...
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    if (Number(fields[2]) === pid && fields[0] !== 'Z') return true;
  }
  return false;
}
