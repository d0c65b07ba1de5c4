'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { startService, THAI } = require('./helpers');
const { compareVersions } = require('../src/model');

let t;
before(async () => {
  t = await startService();
  await t.admin('/version', { minVersion: '3.1.0', lastVersion: '3.2.5.1', downloadUrl: 'https://example.com/velmora.exe' });
});
after(() => t.close());

test('dotted versions compare number by number', () => {
  const cases = [
    ['3.1.1.0', '3.1.1', 0], ['3.10', '3.9', 1], ['3.1.1.0', '3.1.1.1', -1], ['10.0', '9.99.99', 1], ['3', '3.0.0.0', 0],
  ];
  for (const [a, b, want] of cases) assert.equal(compareVersions(a, b), want, `${a} vs ${b}`);
});

test('verdicts below, at and above the bounds', async () => {
  const cases = [
    ['3.0.9', true, true],
    ['3.1', false, true], // equal to the minimum (missing parts count as 0)
    ['3.1.0.1', false, true],
    ['3.2.5.1', false, false], // equal to the latest
    ['3.2.5.1.0', false, false],
    ['3.10', false, false],
  ];
  for (const [version, forced, newer] of cases) {
    const res = await t.root(`/checkversion?version=${version}`);
    assert.equal(res.status, 200, version);
    assert.equal(res.json.code, 200, version);
    assert.match(res.json.message, THAI);
    assert.deepEqual(res.json.data, {
      needsUpdate: newer, isForceUpdate: forced, hasNewVersion: newer,
      minVersion: '3.1.0', lastVersion: '3.2.5.1',
      downloadUrl: 'https://example.com/velmora.exe',
      downloadUrlMsix: 'https://example.com/velmora/download/velmora-latest.msix',
      downloadUrlApk: 'https://example.com/velmora/download/velmora-latest.apk',
    }, version);
  }
});

test('a missing or malformed version is refused with the envelope', async () => {
  for (const q of ['', '?version=', '?version=abc', '?version=3..1', '?version=3.1&version=3.2', `?version=${'1.'.repeat(40)}1`]) {
    const res = await t.root(`/checkversion${q}`);
    assert.equal(res.status, 400, q);
    assert.equal(res.json.code, 400, q);
    assert.match(res.json.message, THAI, q);
  }
});

test('the admin state lists the versions recently checked, newest last and at most twenty', async () => {
  for (let i = 0; i < 22; i += 1) await t.root(`/checkversion?version=3.1.${i}`);
  const checks = (await t.admin('/state')).json.data.recentVersionChecks;
  assert.equal(checks.length, 20);
  assert.equal(checks.at(-1), '3.1.21');
  assert.equal(checks[0], '3.1.2');
});
