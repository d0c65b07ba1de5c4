'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { startService, connected, nextEvent, record, DEMO, THAI } = require('./helpers');

let t;
let vip;
let perm;
let old;
before(async () => {
  t = await startService();
  vip = await t.signIn(DEMO.vip.discordId);
  perm = await t.signIn(DEMO.permanent.discordId);
  old = await t.signIn(DEMO.expired.discordId);
});
after(() => t.close());

const claim = (token, eosid, hwid) => t.api(`/onlinecheck?${new URLSearchParams({ eosid, hwid })}`, { token });
const release = (token, eosid, hwid) => t.api('/updateeosid', { method: 'POST', token, body: { eosid, hwid, version: '3.1.1.0' } });

test('the start reply carries the whole player record', async () => {
  const res = await t.check(vip, { eosid: DEMO.vip.eosId, hwid: 'rec-1', name: 'สมชาย ใจดี' });
  assert.equal(res.status, 200);
  assert.equal(res.json.code, 200);
  assert.match(res.json.message, THAI);
  const d = res.json.data;
  assert.deepEqual(d.TimedPermissions.map((r) => [r.name, r.isExpired, r.isPermanent]), [['VIP', false, false], ['Default', false, false]]);
  for (const r of d.TimedPermissions) {
    assert.ok(Number.isInteger(r.expiresAtTimestamp) && r.expiresAtTimestamp > Date.now() / 1000);
    assert.match(r.expiresAt, /^\d\d\/\d\d\/\d{4} \d\d:\d\d$/);
  }
  assert.equal(d.ArkShopPoints.Points, 12500);
  assert.equal(d.IsOnline, false);
  assert.equal(d.MapName, null);
  assert.ok(!Number.isNaN(Date.parse(d.SessionStartTime)));
  assert.ok(!Number.isNaN(Date.parse(d.LastClaimTime)));
  assert.ok(Number.isInteger(d.CardTotalPlayTime) && Number.isInteger(d.GameTotalPlayTime));
  assert.equal(d.PointsPerClaim, 6);
  assert.equal(d.PointsBreakdown, 'VIP +4, Default +2');
  assert.equal(d.needsReconnect, false);
  assert.equal(typeof d.Players, 'object');
});

test('points per claim and rank flags per demo member', async () => {
  const cases = [
    [perm, DEMO.permanent.eosId, 7, 'SVIP +6, DIREZE+PlayerASA +1', [true, true, false]],
    [old, DEMO.expired.eosId, 0, '', [false, false]],
  ];
  for (const [token, eosid, points, breakdown, permanent] of cases) {
    const d = (await t.check(token, { eosid, hwid: 'rank-dev' })).json.data;
    assert.equal(d.PointsPerClaim, points, eosid);
    assert.equal(d.PointsBreakdown, breakdown, eosid);
    assert.deepEqual(d.TimedPermissions.map((r) => r.isPermanent), permanent, eosid);
    if (token === old) assert.ok(d.TimedPermissions.every((r) => r.isExpired));
    if (token === perm) assert.ok(d.TimedPermissions.filter((r) => r.isPermanent).every((r) => r.expiresAtTimestamp === 0 && !r.isExpired));
  }
});

test('start, heartbeat, early claim refused, claim after shifting credited with history and points event', async () => {
  const hwid = 'claim-dev';
  const sock = await connected(t.socket(vip, hwid));
  await t.check(vip, { eosid: DEMO.vip.eosId, hwid });
  const beat = await t.check(vip, { eosid: DEMO.vip.eosId, hwid, mode: 'heartbeat' });
  assert.equal(beat.json.code, 200);
  assert.equal(beat.json.data.needsReconnect, false);

  const early = await claim(vip, DEMO.vip.eosId, hwid);
  assert.equal(early.status, 429);
  assert.match(early.json.message, /ยังไม่ครบเวลา/);

  const startedBefore = Date.parse(beat.json.data.SessionStartTime);
  const shifted = await t.admin('/sessions/shift', { eosId: DEMO.vip.eosId, hwid, seconds: 1790 });
  assert.equal(shifted.json.data.sessionsShifted, 1);

  const afterShift = await t.check(vip, { eosid: DEMO.vip.eosId, hwid, mode: 'heartbeat' });
  assert.equal(afterShift.json.data.needsReconnect, true, 'the app is asked to start again to pick up the shifted times');
  assert.equal(Date.parse(afterShift.json.data.SessionStartTime), startedBefore - 1790 * 1000);
  const restarted = await t.check(vip, { eosid: DEMO.vip.eosId, hwid });
  assert.equal(Date.parse(restarted.json.data.SessionStartTime), startedBefore - 1790 * 1000, 'a start resumes the held session');
  assert.equal((await t.check(vip, { eosid: DEMO.vip.eosId, hwid, mode: 'heartbeat' })).json.data.needsReconnect, false);

  const pointsEvent = nextEvent(sock, `userpoints_${hwid}`);
  const ok = await claim(vip, DEMO.vip.eosId, hwid);
  assert.equal(ok.status, 200);
  assert.deepEqual(ok.json.data, { pointsAdded: 6, totalPoints: 12506 });
  assert.equal(await pointsEvent, 12506);

  const history = (await t.api(`/points-history?eosid=${DEMO.vip.eosId}`, { token: vip })).json.data;
  assert.deepEqual({ ...history[0], createdAt: undefined }, { points_added: 6, total_points: 12506, reason: 'สะสมแต้มการ์ดออนไลน์', createdAt: undefined });
  assert.ok(Math.abs(Date.parse(history[0].createdAt) - Date.now()) < 5000);

  const again = await claim(vip, DEMO.vip.eosId, hwid);
  assert.equal(again.status, 429, 'the cooldown starts again after a claim');
  const rec = (await t.check(vip, { eosid: DEMO.vip.eosId, hwid, mode: 'heartbeat' })).json.data;
  assert.equal(rec.ArkShopPoints.Points, 12506);
  assert.ok(Math.abs(Date.parse(rec.LastClaimTime) - Date.now()) < 5000);
});

test('claims need both the session age and the cooldown to reach 1790 s', async () => {
  const hwid = 'rule-dev';
  const shift = (seconds) => t.admin('/sessions/shift', { eosId: DEMO.permanent.eosId, hwid, seconds });
  await t.check(perm, { eosid: DEMO.permanent.eosId, hwid });
  // The permanent member never claimed, so only the session age counts at first.
  await shift(1789);
  assert.equal((await claim(perm, DEMO.permanent.eosId, hwid)).status, 429, 'session 1789 s');
  await shift(1);
  assert.equal((await claim(perm, DEMO.permanent.eosId, hwid)).status, 200, 'session 1790 s');
  await shift(1789);
  assert.equal((await claim(perm, DEMO.permanent.eosId, hwid)).status, 429, 'cooldown 1789 s');
  await shift(1);
  assert.equal((await claim(perm, DEMO.permanent.eosId, hwid)).status, 200, 'cooldown 1790 s');
});

test('refused claims: no session, only expired ranks, in the game, foreign EOS ID', async () => {
  await t.check(old, { eosid: DEMO.expired.eosId, hwid: 'old-dev' });
  await t.admin('/sessions/shift', { eosId: DEMO.expired.eosId, seconds: 7200 });
  const cases = [
    [vip, DEMO.vip.eosId, 'never-started', 404],
    [old, DEMO.expired.eosId, 'old-dev', 403],
    [vip, DEMO.permanent.eosId, 'x', 403],
  ];
  for (const [token, eosid, hwid, status] of cases) {
    const res = await claim(token, eosid, hwid);
    assert.equal(res.status, status, `${eosid} ${hwid}`);
    assert.match(res.json.message, THAI);
  }
});

test('entering the game stops counting; leaving restarts it from zero', async () => {
  const hwid = 'game-dev';
  await t.check(perm, { eosid: DEMO.permanent.eosId, hwid });
  await t.admin('/sessions/shift', { eosId: DEMO.permanent.eosId, hwid, seconds: 4000 });
  await t.admin('/game/enter', { eosId: DEMO.permanent.eosId, mapName: 'TheIsland_WP' });
  const inGame = (await t.check(perm, { eosid: DEMO.permanent.eosId, hwid, mode: 'heartbeat' })).json.data;
  assert.equal(inGame.IsOnline, true);
  assert.equal(inGame.MapName, 'TheIsland_WP');
  assert.equal(inGame.SessionStartTime, null);
  assert.equal((await claim(perm, DEMO.permanent.eosId, hwid)).status, 409);

  const before = Date.now();
  await t.admin('/game/leave', { eosId: DEMO.permanent.eosId });
  const out = (await t.check(perm, { eosid: DEMO.permanent.eosId, hwid })).json.data;
  assert.equal(out.IsOnline, false);
  assert.equal(out.MapName, null);
  assert.ok(Date.parse(out.SessionStartTime) >= before - 1000 + t.clock.offsetMs);
  assert.equal((await claim(perm, DEMO.permanent.eosId, hwid)).status, 429, 'the count restarted');
});

test('a heartbeat for a session the service does not hold asks for a reconnect', async () => {
  const hwid = 'gone-dev';
  await t.check(vip, { eosid: DEMO.vip.eosId, hwid });
  const cases = [
    ['released', () => release(vip, DEMO.vip.eosId, hwid)],
    ['dropped by admin', () => t.admin('/sessions/drop', { eosId: DEMO.vip.eosId, hwid })],
    ['timed out', async () => t.clock.advance(61)],
  ];
  for (const [name, end] of cases) {
    await t.check(vip, { eosid: DEMO.vip.eosId, hwid });
    const res = await end();
    if (res) assert.equal(res.status, 200, name);
    const beat = await t.check(vip, { eosid: DEMO.vip.eosId, hwid, mode: 'heartbeat' });
    assert.equal(beat.json.code, 200, name);
    assert.equal(beat.json.data.needsReconnect, true, name);
    assert.equal(beat.json.data.SessionStartTime, null, name);
  }
});

test('a version below the minimum gets 401 with the update members', async () => {
  await t.admin('/version', { minVersion: '3.2.0', lastVersion: '3.3.0', downloadUrlMsix: 'https://example.com/v.msix' });
  try {
    const res = await t.check(vip, { eosid: DEMO.vip.eosId, hwid: 'ver-dev', version: '3.1.1.0' });
    assert.equal(res.status, 401);
    assert.equal(res.json.code, 401);
    assert.match(res.json.message, THAI);
    assert.deepEqual(Object.keys(res.json.data).sort(), ['downloadUrl', 'downloadUrlApk', 'downloadUrlMsix', 'lastVersion', 'minVersion']);
    assert.equal(res.json.data.minVersion, '3.2.0');
    assert.equal(res.json.data.downloadUrlMsix, 'https://example.com/v.msix');
    assert.equal((await t.check(vip, { eosid: DEMO.vip.eosId, hwid: 'ver-dev', version: '3.2' })).json.code, 200);
  } finally {
    await t.admin('/version', { minVersion: '3.1.1.0', lastVersion: '3.1.1.0' });
  }
});

test('a member can only use the EOS ID linked to their account', async () => {
  const unlinked = await t.signIn(DEMO.unlinked.discordId);
  const cases = [
    [vip, DEMO.permanent.eosId],
    [unlinked, DEMO.vip.eosId],
  ];
  for (const [token, eosid] of cases) {
    for (const res of [
      await t.check(token, { eosid, hwid: 'own-dev' }),
      await t.api(`/points-history?eosid=${eosid}`, { token }),
      await t.api(`/unclaimed-boxes?eosid=${eosid}`, { token }),
      await release(token, eosid, 'own-dev'),
    ]) {
      assert.equal(res.status, 403);
      assert.equal(res.json.code, 403);
      assert.match(res.json.message, THAI);
    }
  }
});

test('counted time adds to the card play time, time in the game to the game play time', async () => {
  const hwid = 'play-dev';
  const first = (await t.check(old, { eosid: DEMO.expired.eosId, hwid })).json.data;
  t.clock.advance(30);
  const beat = (await t.check(old, { eosid: DEMO.expired.eosId, hwid, mode: 'heartbeat' })).json.data;
  assert.ok(beat.CardTotalPlayTime - first.CardTotalPlayTime >= 30 && beat.CardTotalPlayTime - first.CardTotalPlayTime <= 31);
  await t.admin('/game/enter', { eosId: DEMO.expired.eosId, mapName: 'Aberration_P' });
  t.clock.advance(40);
  await t.admin('/game/leave', { eosId: DEMO.expired.eosId });
  const out = (await t.check(old, { eosid: DEMO.expired.eosId, hwid, mode: 'heartbeat' })).json.data;
  assert.ok(out.GameTotalPlayTime - beat.GameTotalPlayTime >= 40 && out.GameTotalPlayTime - beat.GameTotalPlayTime <= 41);
  assert.ok(out.CardTotalPlayTime - beat.CardTotalPlayTime <= 1, 'time in the game is not card time');
});
