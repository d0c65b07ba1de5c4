'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { startService, DEMO, THAI } = require('./helpers');

let t;
let vip;
before(async () => {
  t = await startService();
  vip = await t.signIn(DEMO.vip.discordId);
});
after(() => t.close());

function assertEnvelope(res, status, label) {
  assert.equal(res.status, status, `${label}: ${res.text}`);
  assert.equal(res.json?.code, status, label);
  assert.match(res.json.message, THAI, label);
  assert.doesNotMatch(res.text, /at .*\.js:\d+|Error:/, `${label} leaks internals`);
}

test('the admin interface refuses without its token', async () => {
  const url = `${t.info.adminUrl}/state`;
  const cases = {
    'no token': {},
    'wrong header token': { 'X-Admin-Token': 'guess' },
    'wrong bearer': { Authorization: 'Bearer guess' },
    'member token': { Authorization: `Bearer ${vip}` },
  };
  for (const [name, headers] of Object.entries(cases)) {
    const res = await fetch(url, { headers });
    assert.equal(res.status, 401, name);
  }
  const ok = await fetch(url, { headers: { Authorization: `Bearer ${t.svc.adminToken}` } });
  assert.equal(ok.status, 200);
  const state = (await ok.json()).data;
  assert.deepEqual(state.accounts.map((a) => a.discord_id), Object.values(DEMO).map((d) => d.discordId));
});

test('admin state lists pending sign-ins and sessions; the clock can move forward', async () => {
  await t.root('/auth/discord/start', { method: 'POST', body: { hwid: 'adm-pc' } });
  await t.check(vip, { eosid: DEMO.vip.eosId, hwid: 'adm-pc' });
  const state = (await t.admin('/state')).json.data;
  assert.ok(state.pendingSignIns.some((p) => p.hwid === 'adm-pc'));
  assert.ok(state.sessions.some((s) => s.hwid === 'adm-pc' && s.eos_id === DEMO.vip.eosId));
  assert.equal(JSON.stringify(state).includes('poll_secret'), false, 'no secrets in the listing');
  const before = state.serverNow;
  const moved = await t.admin('/clock/advance', { seconds: 100 });
  assert.ok(moved.json.data.serverNow - before >= 100);
});

test('every reply is dated by the service clock, also after it moved forward', async () => {
  const dated = async (res) => {
    const date = res.headers.get('date');
    // IMF-fixdate, the one form a sender may write.
    assert.match(date, /^[A-Z][a-z]{2}, \d\d [A-Z][a-z]{2} \d{4} \d\d:\d\d:\d\d GMT$/);
    return Date.parse(date);
  };
  await t.admin('/clock/advance', { seconds: 7200 });
  const replies = [
    await t.check(vip, { eosid: DEMO.vip.eosId, hwid: 'date-pc' }),
    await t.api('/nowhere'),
    await t.root('/checkversion?version=3.1.1.0'),
  ];
  for (const res of replies) {
    const date = await dated(res);
    // Whole seconds, cut down: never ahead of the clock, and less than a second behind it.
    assert.ok(date <= t.clock.nowMs() && t.clock.nowMs() - date < 2000, `${date} vs ${t.clock.nowMs()}`);
    assert.ok(date - Date.now() > 7000 * 1000, 'the Date follows the moved clock');
  }
});

test('malformed admin bodies get the envelope', async () => {
  const cases = [
    ['/game/enter', { eosId: DEMO.vip.eosId }, 400],
    ['/game/enter', { eosId: 'nobody', mapName: 'X' }, 404],
    ['/game/enter', { eosId: 42, mapName: 'X' }, 400],
    ['/version', { minVersion: 'three' }, 400],
    ['/version', { downloadUrl: 'javascript alert(1)' }, 400],
    ['/tokens/revoke', { discordId: '1' }, 404],
    ['/tokens/issue', { discordId: DEMO.vip.discordId, expiresIn: '60' }, 400],
    ['/sessions/shift', { eosId: DEMO.vip.eosId, seconds: -5 }, 400],
    ['/decay', { tribeId: 'missing', expiresAt: 5 }, 404],
    ['/boxes', { eosId: DEMO.vip.eosId, boxnumid: 1.5, boxname: 'x' }, 400],
    ['/signin/complete', { sessionId: 'nope', discordId: DEMO.vip.discordId }, 404],
    ['/clock/advance', { seconds: 0 }, 400],
  ];
  for (const [p, body, status] of cases) assertEnvelope(await t.admin(p, body), status, `${p} ${JSON.stringify(body)}`);
});

test('malformed card requests get the envelope and a fitting status', async () => {
  const e = DEMO.vip.eosId;
  const cases = [
    [`/checkeosid?hwid=h&version=3.1.1.0&mode=start`, 400],
    [`/checkeosid?eosid=${e}&hwid=h&version=3.1.1.0&mode=sprint`, 400],
    [`/checkeosid?eosid=${e}&hwid=h&version=v3&mode=start`, 400],
    [`/checkeosid?eosid=${e}&eosid=${e}&hwid=h&version=3.1.1.0&mode=start`, 400],
    [`/checkeosid?eosid=${'a'.repeat(65)}&hwid=h&version=3.1.1.0&mode=start`, 400],
    [`/checkeosid?eosid=${e}&hwid=h&version=3.1.1.0&mode=start&name=${'ก'.repeat(65)}`, 400],
    [`/checkeosid?eosid=${e}&hwid=h%20h&version=3.1.1.0&mode=start`, 400],
    [`/onlinecheck?eosid=${e}`, 400],
    ['/points-history', 400],
    ['/unclaimed-boxes?eosid=', 400],
    ['/no-such-endpoint', 404],
  ];
  for (const [p, status] of cases) assertEnvelope(await t.api(p, { token: vip }), status, p);

  const posts = [
    ['{"eosid":', 400],
    ['[1,2]', 400],
    ['"text"', 400],
    [JSON.stringify({ eosid: e, hwid: 'h' }), 400],
    [JSON.stringify({ eosid: e, hwid: ['h'], version: '3.1.1.0' }), 400],
    [JSON.stringify({ eosid: e, hwid: 'h', version: '3.1.1.0', pad: 'x'.repeat(20000) }), 413],
  ];
  for (const [raw, status] of posts) {
    const res = await t.api('/updateeosid', { method: 'POST', raw, token: vip, headers: { 'Content-Type': 'application/json' } });
    assertEnvelope(res, status, raw.slice(0, 40));
  }
  assert.equal(t.logs.length, 0, `no internal errors: ${t.logs.join('\n')}`);
});
