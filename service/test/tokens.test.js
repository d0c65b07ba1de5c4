'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { SignJWT } = require('jose');
const { startService, decodeClaims, DEMO } = require('./helpers');

let t;
let good;
before(async () => {
  t = await startService();
  good = await t.signIn(DEMO.vip.discordId);
});
after(() => t.close());

const query = { eosid: DEMO.vip.eosId, hwid: 'tok-device' };

async function forged(claims, secret = 'not-the-service-secret-but-long-enough-for-hs256') {
  return new SignJWT(claims).setProtectedHeader({ alg: 'HS256' }).sign(new TextEncoder().encode(secret));
}

test('the service accepts its own token', async () => {
  const res = await t.check(good, query);
  assert.equal(res.json.code, 200);
  assert.equal(res.json.data.token, undefined, 'a fresh token is not renewed');
});

test('refused tokens get 401 without data', async () => {
  const now = Math.floor(Date.now() / 1000);
  const base = { iss: 'vel-mora-v2', aud: 'velmora', sub: DEMO.vip.discordId, ver: 0, exp: now + 3600 };
  const expired = (await t.admin('/tokens/issue', { discordId: DEMO.vip.discordId, expiresIn: -5 })).json.data.token;
  const parts = good.split('.');
  const secret = fs.readFileSync(path.join(t.dataDir, 'signing-secret'), 'utf8').trim();
  const cases = {
    'no token': null,
    garbage: 'abc.def.ghi',
    'foreign signature': await forged(base),
    'tampered payload': [parts[0], Buffer.from(JSON.stringify({ ...decodeClaims(good), sub: DEMO.permanent.discordId })).toString('base64url'), parts[2]].join('.'),
    expired,
    // Signed with the service's own secret, so only the claims are wrong.
    'wrong issuer': await forged({ ...base, iss: 'someone-else' }, secret),
    'wrong audience': await forged({ ...base, aud: 'other-app' }, secret),
    'audience list': await forged({ ...base, aud: ['velmora'] }, secret),
    'no expiry': await forged({ ...base, exp: undefined }, secret),
    'stale token version': await forged({ ...base, ver: 7 }, secret),
    'unknown member': await forged({ ...base, sub: '999' }, secret),
  };
  assert.equal((await t.check(await forged(base, secret), query)).json.code, 200, 'the forging helper itself is sound');
  for (const [name, token] of Object.entries(cases)) {
    const res = await t.check(token, query);
    assert.equal(res.status, 401, name);
    assert.equal(res.json.code, 401, name);
    assert.equal(res.json.message, 'กรุณาเข้าสู่ระบบด้วย Discord ใหม่', name);
    assert.equal('data' in res.json, false, name);
  }
});

test('a token close to expiry is renewed through data.token', async () => {
  const short = (await t.admin('/tokens/issue', { discordId: DEMO.vip.discordId, expiresIn: 600 })).json.data.token;
  const res = await t.check(short, query);
  assert.equal(res.json.code, 200);
  const renewed = res.json.data.token;
  assert.equal(typeof renewed, 'string');
  const claims = decodeClaims(renewed);
  assert.equal(claims.iss, 'vel-mora-v2');
  assert.equal(claims.aud, 'velmora');
  assert.ok(claims.exp > decodeClaims(short).exp);
  assert.equal((await t.check(renewed, { ...query, mode: 'heartbeat' })).json.code, 200);
});

test('revoking refuses every earlier token of the member but not of others', async () => {
  const other = await t.signIn(DEMO.permanent.discordId);
  const revoked = await t.admin('/tokens/revoke', { discordId: DEMO.vip.discordId, reason: 'expired' });
  assert.equal(revoked.status, 200);
  assert.equal((await t.check(good, query)).status, 401);
  assert.equal((await t.check(other, { eosid: DEMO.permanent.eosId, hwid: 'x' })).json.code, 200);
  const fresh = await t.signIn(DEMO.vip.discordId);
  assert.equal((await t.check(fresh, query)).json.code, 200, 'a new sign-in works again');
});
