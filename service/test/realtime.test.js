'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { startService, connected, nextEvent, record, DEMO } = require('./helpers');

let t;
let vip;
let perm;
before(async () => {
  t = await startService();
  vip = await t.signIn(DEMO.vip.discordId);
  perm = await t.signIn(DEMO.permanent.discordId);
});
after(() => t.close());

const settle = () => new Promise((r) => setTimeout(r, 150));

test('a valid token connects and receives the online count at once', async () => {
  const s = t.socket(vip, 'rt-count');
  const count = nextEvent(s, 'useronline');
  await connected(s);
  assert.equal(await count, 0);
  s.close();
});

test('refused tokens get a connect error whose message says "Unauthorized"', async () => {
  const expired = (await t.admin('/tokens/issue', { discordId: DEMO.vip.discordId, expiresIn: -1 })).json.data.token;
  for (const [name, token] of [['none', undefined], ['garbage', 'x.y.z'], ['expired', expired]]) {
    const err = await connected(t.socket(token, 'rt-bad')).then(() => null, (e) => e);
    assert.ok(err, `${name} must be refused`);
    assert.match(err.message, /Unauthorized/, name);
  }
});

test('"useronline" goes to everyone on every change of the online count', async () => {
  const watcher = await connected(t.socket(perm, 'rt-watch'));
  await settle();
  const counts = record(watcher, 'useronline');
  await t.check(vip, { eosid: DEMO.vip.eosId, hwid: 'rt-a' });
  await t.check(vip, { eosid: DEMO.vip.eosId, hwid: 'rt-b' }); // same member, count unchanged
  await t.check(perm, { eosid: DEMO.permanent.eosId, hwid: 'rt-watch' });
  await t.api('/updateeosid', { method: 'POST', token: vip, body: { eosid: DEMO.vip.eosId, hwid: 'rt-a', version: '3.1.1.0' } });
  await t.api('/updateeosid', { method: 'POST', token: vip, body: { eosid: DEMO.vip.eosId, hwid: 'rt-b', version: '3.1.1.0' } });
  await settle();
  assert.deepEqual(counts, [1, 2, 1]);
  watcher.close();
});

test('per-device events reach only that device of that member', async () => {
  await t.check(vip, { eosid: DEMO.vip.eosId, hwid: 'dev-1' });
  const mine = await connected(t.socket(vip, 'dev-1'));
  const otherDevice = await connected(t.socket(vip, 'dev-2'));
  const otherMember = await connected(t.socket(perm, 'dev-1')); // same hwid, another member
  const names = ['kickplayer_online_status_dev-1', 'player_game_offline_dev-1', 'kickplayer_online_status_dev-2',
    'player_game_offline_dev-2', 'kickplayer_online_status', 'player_game_offline'];
  const seen = (s) => Object.fromEntries(names.map((n) => [n, record(s, n)]));
  const got = { mine: seen(mine), otherDevice: seen(otherDevice), otherMember: seen(otherMember) };

  const entered = nextEvent(mine, 'kickplayer_online_status_dev-1');
  await t.admin('/game/enter', { eosId: DEMO.vip.eosId, mapName: 'Ragnarok_WP' });
  assert.deepEqual(await entered, { eosId: DEMO.vip.eosId, mapName: 'Ragnarok_WP', message: 'ตรวจพบการเข้าสู่ระบบเกม' });
  const left = nextEvent(mine, 'player_game_offline_dev-1');
  await t.admin('/game/leave', { eosId: DEMO.vip.eosId });
  assert.deepEqual(await left, { eosId: DEMO.vip.eosId, message: 'ออกจากเกมแล้ว' });
  await settle();

  for (const [who, events] of Object.entries(got)) {
    const total = Object.values(events).reduce((n, list) => n + list.length, 0);
    assert.equal(total, who === 'mine' ? 2 : 0, who);
  }
});

test('revoking a member drops their connections and refuses the reconnect', async () => {
  const s = await connected(t.socket(perm, 'rt-revoke'));
  const gone = new Promise((r) => s.once('disconnect', r));
  await t.admin('/tokens/revoke', { discordId: DEMO.permanent.discordId });
  await gone;
  const err = await connected(t.socket(perm, 'rt-revoke')).then(() => null, (e) => e);
  assert.match(err.message, /Unauthorized/);
});

test('the admin state lists the device identifier of each open connection', async () => {
  const s = await connected(t.socket(vip, 'WIN-rt-listed'));
  const devices = (await t.admin('/state')).json.data.connectedDevices;
  assert.ok(devices.some((d) => d.hwid === 'WIN-rt-listed' && d.discordId === DEMO.vip.discordId));
  s.close();
  await settle();
  const after = (await t.admin('/state')).json.data.connectedDevices;
  assert.equal(after.some((d) => d.hwid === 'WIN-rt-listed'), false, 'a closed connection is not listed');
});
