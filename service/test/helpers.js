'use strict';
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { io } = require('socket.io-client');
const { readConfig } = require('../src/config');
const { createService } = require('../src/app');
const { DEMO } = require('../src/db');

// Starts the service in-process on a free loopback port with a fresh data directory.
async function startService(env = {}) {
  const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'velmora-service-'));
  const config = readConfig({ HOST: '127.0.0.1', PORT: '0', DATA_DIR: dataDir, ...env });
  const logs = [];
  const svc = createService(config, { log: (line) => logs.push(line) });
  const info = await svc.start();
  const sockets = [];

  async function request(method, url, { token, body, headers = {}, raw } = {}) {
    const h = { ...headers };
    if (token) h.Authorization = `Bearer ${token}`;
    let payload;
    if (raw !== undefined) payload = raw;
    else if (body !== undefined) {
      payload = JSON.stringify(body);
      h['Content-Type'] = 'application/json';
    }
    const res = await fetch(url, { method, headers: h, body: payload });
    const textBody = await res.text();
    let json = null;
    try { json = JSON.parse(textBody); } catch { /* not JSON: left null for the test to judge */ }
    return { status: res.status, json, text: textBody, headers: res.headers };
  }

  const t = {
    svc, info, dataDir, logs,
    clock: svc.clock,
    root: (p, opts) => request(opts?.method || 'GET', `${info.origin}${p}`, opts),
    api: (p, opts) => request(opts?.method || 'GET', `${info.apiBaseUrl}${p}`, opts),
    admin: (p, body) => request(body === undefined ? 'GET' : 'POST', `${info.adminUrl}${p}`, {
      body, headers: { 'X-Admin-Token': svc.adminToken },
    }),
    // Signs in through the real wire protocol, deciding the attempt through the admin interface.
    async signIn(discordId, hwid = 'test-device') {
      const start = await t.root('/auth/discord/start', { method: 'POST', body: { hwid } });
      const { sessionId, pollSecret } = start.json.data;
      const done = await t.admin('/signin/complete', { sessionId, discordId });
      if (done.status !== 200) throw new Error(`admin sign-in failed: ${done.text}`);
      const status = await t.root('/auth/discord/status', { method: 'POST', body: { sessionId, pollSecret } });
      return status.json.data.token;
    },
    check(token, query) {
      const q = new URLSearchParams({ version: '3.1.1.0', mode: 'start', ...query });
      return t.api(`/checkeosid?${q}`, { token });
    },
    socket(token, hwid) {
      const s = io(info.socketServerUrl, {
        transports: ['websocket'], forceNew: true, reconnection: false,
        auth: { token }, query: hwid === undefined ? {} : { hwid },
      });
      sockets.push(s);
      return s;
    },
    async close() {
      for (const s of sockets) s.close();
      await svc.close();
      fs.rmSync(dataDir, { recursive: true, force: true });
    },
  };
  return t;
}

function connected(socket) {
  return new Promise((resolve, reject) => {
    socket.once('connect', () => resolve(socket));
    socket.once('connect_error', reject);
  });
}

// Resolves with the next payload of an event, or rejects after a short time.
function nextEvent(socket, name, ms = 2000) {
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`no "${name}" within ${ms} ms`)), ms);
    socket.once(name, (payload) => { clearTimeout(timer); resolve(payload); });
  });
}

// Collects every payload of an event so a test can assert that something did NOT arrive.
function record(socket, name) {
  const got = [];
  socket.on(name, (p) => got.push(p));
  return got;
}

function decodeClaims(token) {
  return JSON.parse(Buffer.from(token.split('.')[1], 'base64url').toString('utf8'));
}

const THAI = /[\u0E00-\u0E7F]/;

module.exports = { startService, connected, nextEvent, record, decodeClaims, DEMO, THAI };
