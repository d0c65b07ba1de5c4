'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { spawn } = require('node:child_process');
const { once } = require('node:events');

// Starts the real entry point as a child on PORT=0 and reads its KEY=value lines.
function launch(dataDir) {
  const child = spawn(process.execPath, [path.join(__dirname, '..', 'src', 'server.js')], {
    env: { ...process.env, HOST: '127.0.0.1', PORT: '0', DATA_DIR: dataDir },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  return new Promise((resolve, reject) => {
    let out = '';
    let err = '';
    child.stderr.on('data', (chunk) => { err += chunk; });
    const timer = setTimeout(() => { child.kill(); reject(new Error(`no READY line: ${out}`)); }, 10000);
    child.stdout.on('data', (chunk) => {
      out += chunk;
      if (/^READY=1$/m.test(out)) {
        clearTimeout(timer);
        const lines = Object.fromEntries(out.trim().split('\n').map((l) => l.split(/=(.*)/s).slice(0, 2)));
        resolve({ child, lines, out });
      }
    });
    child.once('exit', (code) => { clearTimeout(timer); reject(new Error(`exited ${code}: ${out}${err}`)); });
  });
}

function stop(child) {
  return new Promise((resolve) => { child.once('exit', resolve); child.kill('SIGTERM'); });
}

test('start-up prints machine-readable addresses; a restart keeps secrets and data', async () => {
  const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'velmora-start-'));
  const children = [];
  try {
    const first = await launch(dataDir);
    children.push(first.child);
    const { lines } = first;
    assert.deepEqual(Object.keys(lines), ['API_BASE_URL', 'SOCKET_SERVER_URL', 'ADMIN_URL', 'ADMIN_TOKEN_FILE', 'DATA_DIR', 'PORT', 'READY']);
    assert.match(lines.API_BASE_URL, /^http:\/\/127\.0\.0\.1:\d+\/ruvurav$/);
    const origin = new URL(lines.API_BASE_URL).origin;
    assert.equal(lines.SOCKET_SERVER_URL, `${origin}/`);
    assert.equal(lines.ADMIN_URL, `${origin}/admin`);
    assert.equal(new URL(origin).port, lines.PORT);
    assert.notEqual(lines.PORT, '0');
    assert.equal(lines.DATA_DIR, dataDir);
    const adminToken = fs.readFileSync(lines.ADMIN_TOKEN_FILE, 'utf8').trim();
    assert.equal(first.out.includes(adminToken), false, 'the admin token is never printed');
    assert.equal((fs.statSync(lines.ADMIN_TOKEN_FILE).mode & 0o077), 0, 'owner-only permissions');
    const secret = fs.readFileSync(path.join(dataDir, 'signing-secret'), 'utf8');

    const version = await (await fetch(`${origin}/checkversion?version=3.1.1.0`)).json();
    assert.equal(version.code, 200);
    const issued = await (await fetch(`${lines.ADMIN_URL}/tokens/issue`, {
      method: 'POST',
      headers: { 'X-Admin-Token': adminToken, 'Content-Type': 'application/json' },
      body: JSON.stringify({ discordId: '100000000000000001', expiresIn: 3 * 86400 }),
    })).json();
    await stop(first.child);

    const second = await launch(dataDir);
    children.push(second.child);
    assert.equal(fs.readFileSync(path.join(dataDir, 'signing-secret'), 'utf8'), secret);
    const history = await (await fetch(`${second.lines.API_BASE_URL}/points-history?eosid=0002a1b2c3d4e5f60718293a4b5c6d01`, {
      headers: { Authorization: `Bearer ${issued.data.token}` },
    })).json();
    assert.equal(history.code, 200, 'a token from before the restart is still accepted');
    assert.equal(history.data.length, 5, 'the demo data is seeded once');
    await stop(second.child);
  } finally {
    for (const c of children) if (c.exitCode === null && c.signalCode === null) c.kill('SIGKILL');
    fs.rmSync(dataDir, { recursive: true, force: true });
  }
});

test('a service killed outright leaves its data to the next start; a running one keeps its data folder to itself', async () => {
  const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'velmora-start-'));
  const children = [];
  const admin = (lines, route, body) => fetch(`${lines.ADMIN_URL}${route}`, {
    method: body === undefined ? 'GET' : 'POST',
    headers: { 'X-Admin-Token': fs.readFileSync(lines.ADMIN_TOKEN_FILE, 'utf8').trim(), 'Content-Type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
  }).then((res) => res.json());
  try {
    const first = await launch(dataDir);
    children.push(first.child);
    const added = await admin(first.lines, '/boxes', { eosId: '0002a1b2c3d4e5f60718293a4b5c6d01', boxnumid: 901, boxname: 'กล่องทดสอบ', count: 2 });
    assert.equal(added.code, 200);

    const refusal = await launch(dataDir).then(({ child }) => { children.push(child); return null; }, (err) => err);
    assert.match(String(refusal?.message), /exited 1: .*in use by process/s, 'a second service on the same data folder is refused');

    first.child.kill('SIGKILL');
    await once(first.child, 'exit');
    const second = await launch(dataDir);
    children.push(second.child);
    const state = await admin(second.lines, '/state');
    assert.deepEqual(state.data.boxes.filter((b) => b.boxnumid === 901).map((b) => b.count), [2]);
    await stop(second.child);
  } finally {
    for (const c of children) if (c.exitCode === null && c.signalCode === null) c.kill('SIGKILL');
    fs.rmSync(dataDir, { recursive: true, force: true });
  }
});
