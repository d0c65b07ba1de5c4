'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { startService, DEMO } = require('./helpers');

let t;
let vip;
let old;
before(async () => {
  t = await startService();
  vip = await t.signIn(DEMO.vip.discordId);
  old = await t.signIn(DEMO.expired.discordId);
});
after(() => t.close());

test('points history: newest first, with the listed members', async () => {
  const res = await t.api(`/points-history?eosid=${DEMO.vip.eosId}`, { token: vip });
  assert.equal(res.status, 200);
  assert.equal(res.json.code, 200);
  const items = res.json.data;
  assert.ok(items.length >= 5);
  for (const i of items) {
    assert.deepEqual(Object.keys(i), ['points_added', 'total_points', 'reason', 'createdAt']);
    assert.ok(Number.isInteger(i.points_added) && Number.isInteger(i.total_points));
    assert.match(i.createdAt, /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);
  }
  const times = items.map((i) => Date.parse(i.createdAt));
  assert.deepEqual(times, [...times].sort((a, b) => b - a));
  assert.equal(items[0].total_points, 12500);
  assert.ok(items.some((i) => i.points_added < 0), 'the demo history holds a deduction');
  assert.deepEqual((await t.api(`/points-history?eosid=${DEMO.expired.eosId}`, { token: old })).json.data, []);
});

test('unclaimed boxes, and boxes added through the admin interface', async () => {
  const list = async () => (await t.api(`/unclaimed-boxes?eosid=${DEMO.vip.eosId}`, { token: vip })).json.data;
  assert.deepEqual(await list(), [
    { boxname: 'กล่องของขวัญรายวัน', boxnumid: 101, count: 3 },
    { boxname: 'กล่องไดโนหายาก', boxnumid: 205, count: 1 },
  ]);
  await t.admin('/boxes', { eosId: DEMO.vip.eosId, boxnumid: 101, boxname: 'กล่องของขวัญรายวัน', count: 2 });
  await t.admin('/boxes', { eosId: DEMO.vip.eosId, boxnumid: 999, boxname: 'กล่องทดสอบ' });
  const after = await list();
  assert.equal(after.find((b) => b.boxnumid === 101).count, 5);
  assert.deepEqual(after.find((b) => b.boxnumid === 999), { boxname: 'กล่องทดสอบ', boxnumid: 999, count: 1 });
});

test('active sessions list one entry per online member with its start', async () => {
  const empty = await t.api('/active-sessions', { token: vip });
  assert.deepEqual(empty.json.data, []);
  await t.check(vip, { eosid: DEMO.vip.eosId, hwid: 'a' });
  await t.check(vip, { eosid: DEMO.vip.eosId, hwid: 'b' });
  await t.check(old, { eosid: DEMO.expired.eosId, hwid: 'c' });
  const items = (await t.api('/active-sessions', { token: vip })).json.data;
  assert.deepEqual(items.map((i) => i.PlayerName), ['สมชาย ใจดี', 'วิชัย หมดเวลา']);
  for (const i of items) assert.ok(!Number.isNaN(Date.parse(i.StartTime)));
  assert.equal((await t.api('/active-sessions')).status, 401, 'the list needs a token');
});

test('decay: the tribe with serverNow, null data without a tribe, admin can set it', async () => {
  const res = await t.api('/decay', { token: vip });
  assert.equal(res.status, 200);
  const { data, serverNow } = res.json;
  assert.ok(Math.abs(serverNow - Date.now() / 1000) < 5);
  assert.deepEqual({ ...data, expiresAt: typeof data.expiresAt }, {
    tribeId: '1784352901', tribeName: 'เผ่าพญานาค', serverId: 'TheIsland-01', expiresAt: 'number',
  });
  assert.ok(data.expiresAt > serverNow);

  const none = await t.api('/decay', { token: old });
  assert.equal(none.status, 200);
  assert.equal(none.json.data, null);
  assert.ok(Number.isInteger(none.json.serverNow));

  await t.admin('/decay', { eosId: DEMO.vip.eosId, expiresInSeconds: 90 });
  const soon = (await t.api('/decay', { token: vip })).json;
  assert.ok(Math.abs(soon.data.expiresAt - soon.serverNow - 90) <= 1);
  await t.admin('/decay', { tribeId: '1784352901', expiresAt: null });
  assert.equal((await t.api('/decay', { token: vip })).json.data.expiresAt, null);
  assert.equal((await t.api('/decay')).status, 401);
});
