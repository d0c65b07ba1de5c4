'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { startService, DEMO } = require('./helpers');

let t;
before(async () => { t = await startService(); });
after(() => t.close());

test('the profile stand-in lists each account with its linked EOS ID or the missing link', async () => {
  const res = await t.root('/profile');
  assert.equal(res.status, 200);
  assert.match(res.headers.get('content-type'), /text\/html/);
  assert.match(res.text, /Local stand-in for the community web site's profile page/);
  assert.ok(res.text.includes(`EOS ID ${DEMO.vip.eosId}`));
  assert.match(res.text, /@new_friend:\s*ยังไม่ได้ผูก EOS ID/);
  assert.doesNotMatch(res.text, /<script/i);
});
