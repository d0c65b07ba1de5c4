'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { startService, decodeClaims, DEMO, THAI } = require('./helpers');

let t;
before(async () => { t = await startService({ SIGNIN_ATTEMPT_SECONDS: '300' }); });
after(() => t.close());

const start = (hwid = 'pc-1') => t.root('/auth/discord/start', { method: 'POST', body: { hwid } });
const poll = (body) => t.root('/auth/discord/status', { method: 'POST', body });

test('start opens an attempt whose consent page lies on the service origin', async () => {
  const res = await start();
  assert.equal(res.status, 200);
  const { authorizeUrl, sessionId, pollSecret, expiresIn } = res.json.data;
  const url = new URL(authorizeUrl);
  assert.equal(url.origin, t.info.origin);
  assert.equal(url.pathname, '/auth/discord/authorize');
  assert.equal(url.searchParams.get('session'), sessionId);
  assert.equal(typeof pollSecret, 'string');
  assert.ok(pollSecret.length >= 32);
  assert.equal(expiresIn, 300);

  const page = await t.root(url.pathname + url.search);
  assert.equal(page.status, 200);
  assert.match(page.headers.get('content-type'), /text\/html/);
  assert.match(page.text, /local stand-in for Discord's consent screen/);
  assert.match(page.text, /<form method="post" action="\/auth\/discord\/authorize">/);
  for (const a of Object.values(DEMO)) assert.ok(page.text.includes(`value="${a.discordId}"`), a.username);
  assert.doesNotMatch(page.text, /<script/i);
});

test('approving on the consent page completes the attempt once, with a token and the user', async () => {
  const { sessionId, pollSecret } = (await start()).json.data;
  const pending = await poll({ sessionId, pollSecret });
  assert.equal(pending.status, 200);
  assert.equal(pending.json.status, 'pending');

  const form = new URLSearchParams({ session: sessionId, discordId: DEMO.vip.discordId, decision: 'approve' });
  const approved = await t.root('/auth/discord/authorize', {
    method: 'POST', raw: form.toString(), headers: { 'Content-Type': 'application/x-www-form-urlencoded' },
  });
  assert.equal(approved.status, 200);
  assert.match(approved.text, /กลับไปที่แอป/);

  const done = await poll({ sessionId, pollSecret });
  assert.equal(done.status, 200);
  assert.equal(done.json.status, 'complete');
  const { token, user } = done.json.data;
  assert.deepEqual(user, { id: DEMO.vip.discordId, username: DEMO.vip.username, global_name: 'สมชาย', eos_id: DEMO.vip.eosId });
  const claims = decodeClaims(token);
  assert.equal(claims.iss, 'vel-mora-v2');
  assert.equal(claims.aud, 'velmora');
  assert.equal(claims.exp - claims.iat, 7 * 24 * 3600);

  const again = await poll({ sessionId, pollSecret });
  assert.equal(again.status, 404, 'a finished attempt is handed out once');
});

test('denying ends the attempt with status "error" and a Thai message', async () => {
  const { sessionId, pollSecret } = (await start()).json.data;
  const form = new URLSearchParams({ session: sessionId, decision: 'deny' });
  await t.root('/auth/discord/authorize', {
    method: 'POST', raw: form.toString(), headers: { 'Content-Type': 'application/x-www-form-urlencoded' },
  });
  const res = await poll({ sessionId, pollSecret });
  assert.equal(res.status, 200);
  assert.equal(res.json.status, 'error');
  assert.match(res.json.message, THAI);
});

test('an account without an EOS ID completes with eos_id null', async () => {
  const { sessionId, pollSecret } = (await start()).json.data;
  await t.admin('/signin/complete', { sessionId, discordId: DEMO.unlinked.discordId });
  const res = await poll({ sessionId, pollSecret });
  assert.equal(res.json.status, 'complete');
  assert.equal(res.json.data.user.eos_id, null);
});

test('wrong secret, unknown attempt and expiry are refused with a message', async () => {
  const { sessionId, pollSecret } = (await start('pc-expiry')).json.data;
  const cases = [
    [{ sessionId, pollSecret: pollSecret + 'x' }, 403],
    [{ sessionId, pollSecret: 12345 }, 400],
    [{ sessionId: 'no-such-attempt', pollSecret }, 404],
    [{ pollSecret }, 400],
  ];
  for (const [body, status] of cases) {
    const res = await poll(body);
    assert.equal(res.status, status, JSON.stringify(body));
    assert.match(res.json.message, THAI);
  }
  assert.equal((await poll({ sessionId, pollSecret })).json.status, 'pending', 'refusals leave the attempt intact');

  t.clock.advance(301);
  const expired = await poll({ sessionId, pollSecret });
  assert.equal(expired.status, 410);
  assert.match(expired.json.message, /หมดอายุ/);
  const page = await t.root(`/auth/discord/authorize?session=${sessionId}`);
  assert.equal(page.status, 404);
});

test('a new start from the same device replaces its pending attempt', async () => {
  const first = (await start('pc-twice')).json.data;
  const second = (await start('pc-twice')).json.data;
  assert.notEqual(first.sessionId, second.sessionId);
  assert.equal((await poll(first)).status, 404);
  assert.equal((await poll(second)).json.status, 'pending');
});

test('bad start bodies are refused with the envelope', async () => {
  for (const raw of ['{"hwid": 5}', '{}', '[]', '{"hwid":"' + 'x'.repeat(200) + '"}', '{oops']) {
    const res = await t.root('/auth/discord/start', { method: 'POST', raw, headers: { 'Content-Type': 'application/json' } });
    assert.equal(res.status, 400, raw);
    assert.equal(res.json.code, 400);
    assert.match(res.json.message, THAI);
  }
});
