'use strict';
const express = require('express');
const { ApiError, route, send, text, integer, bodyObject, PATTERNS } = require('./http');
const { safeEqual } = require('./secrets');

const LOOPBACK = new Set(['127.0.0.1', '::1', '::ffff:127.0.0.1']);

// The admin interface moves the world for developers and end-to-end tests. It answers
// only on loopback and only with the admin token from the data directory.
function adminRoutes({ db, clock, adminToken, tokens, cards, settings, signIn, realtime, recentVersionChecks }) {
  const router = express.Router();

  router.use((req, res, next) => {
    if (!LOOPBACK.has(req.socket.remoteAddress)) return send(res, 403, 'อนุญาตเฉพาะการเชื่อมต่อจากเครื่องนี้เท่านั้น');
    const header = req.get('x-admin-token') ?? (/^Bearer (.+)$/.exec(req.get('authorization') || '') || [])[1];
    if (typeof header !== 'string' || !safeEqual(header, adminToken)) {
      return send(res, 401, 'ต้องใช้โทเคนผู้ดูแลระบบ');
    }
    return next();
  });

  const q = (sql) => db.prepare(sql);
  const sql = {
    player: q('SELECT eos_id FROM players WHERE eos_id = ?'),
    account: q('SELECT * FROM accounts WHERE discord_id = ?'),
    bumpVersion: q('UPDATE accounts SET token_version = token_version + 1, token_refusal = ? WHERE discord_id = ?'),
    accounts: q('SELECT discord_id, username, global_name, eos_id, token_version, token_refusal FROM accounts ORDER BY discord_id'),
    players: q('SELECT * FROM players ORDER BY eos_id'),
    sessions: q('SELECT * FROM card_sessions ORDER BY eos_id, hwid'),
    tribes: q('SELECT * FROM tribes ORDER BY tribe_id'),
    boxes: q('SELECT * FROM boxes ORDER BY eos_id, boxnumid'),
    shiftSessions: q(`UPDATE card_sessions SET counting_since = counting_since - @ms, created_at = created_at - @ms,
      reconnect_requested = 1 WHERE eos_id = @eos AND (@hwid IS NULL OR hwid = @hwid)`),
    shiftClaim: q('UPDATE players SET last_claim_at = last_claim_at - ? WHERE eos_id = ?'),
    dropSessions: q('DELETE FROM card_sessions WHERE eos_id = @eos AND (@hwid IS NULL OR hwid = @hwid)'),
    tribeOf: q('SELECT tribe_id FROM players WHERE eos_id = ?'),
    tribe: q('SELECT * FROM tribes WHERE tribe_id = ?'),
    setDecay: q('UPDATE tribes SET decay_expires_at = ? WHERE tribe_id = ?'),
    addBox: q(`INSERT INTO boxes (eos_id, boxnumid, boxname, count) VALUES (@eos, @num, @name, @count)
      ON CONFLICT (eos_id, boxnumid) DO UPDATE SET count = count + excluded.count, boxname = excluded.boxname`),
  };

  const EOS = { max: 64, pattern: PATTERNS.eosId };
  function eosOf(body) {
    const eosId = text(body, 'eosId', EOS);
    if (!sql.player.get(eosId)) throw new ApiError(404, 'ไม่พบผู้เล่นที่มี EOS ID นี้');
    return eosId;
  }
  function accountOf(body) {
    const discordId = text(body, 'discordId', { max: 32, pattern: /^\d+$/ });
    const account = sql.account.get(discordId);
    if (!account) throw new ApiError(404, 'ไม่พบบัญชี Discord นี้');
    return account;
  }

  router.get('/state', route((req, res) => {
    cards.sweep();
    send(res, 200, 'สถานะปัจจุบัน', {
      serverNow: clock.nowSeconds(),
      clockOffsetSeconds: clock.offsetMs / 1000,
      onlineCount: cards.onlineCount(),
      versionPolicy: settings.versionPolicy(),
      accounts: sql.accounts.all(),
      players: sql.players.all(),
      sessions: sql.sessions.all(),
      tribes: sql.tribes.all(),
      boxes: sql.boxes.all(),
      pendingSignIns: signIn.pending(),
      connectedDevices: realtime.connectedDevices(),
      recentVersionChecks: [...recentVersionChecks],
    });
  }));

  router.post('/game/enter', route((req, res) => {
    const body = bodyObject(req);
    const eosId = eosOf(body);
    const mapName = text(body, 'mapName', { max: 64, pattern: PATTERNS.name });
    const devices = cards.enterGame(eosId, mapName);
    send(res, 200, 'ผู้เล่นเข้าเกมแล้ว', { eosId, mapName, devicesNotified: devices });
  }));

  router.post('/game/leave', route((req, res) => {
    const eosId = eosOf(bodyObject(req));
    const devices = cards.leaveGame(eosId);
    send(res, 200, 'ผู้เล่นออกจากเกมแล้ว', { eosId, devicesNotified: devices });
  }));

  router.post('/version', route((req, res) => {
    const body = bodyObject(req);
    const values = {};
    for (const key of ['minVersion', 'lastVersion']) {
      const v = text(body, key, { required: false, max: 64, pattern: PATTERNS.version });
      if (v !== null) values[key] = v;
    }
    for (const key of ['downloadUrl', 'downloadUrlMsix', 'downloadUrlApk']) {
      const v = text(body, key, { required: false, max: 2048, pattern: /^[a-z][a-z0-9+.-]*:\/\/\S+$/i });
      if (v !== null) values[key] = v;
    }
    settings.update(values);
    send(res, 200, 'บันทึกนโยบายเวอร์ชันแล้ว', settings.versionPolicy());
  }));

  // Refuses every token the member holds now; `reason` is kept for the state listing.
  router.post('/tokens/revoke', route((req, res) => {
    const body = bodyObject(req);
    const account = accountOf(body);
    const reason = text(body, 'reason', { required: false, max: 16, pattern: /^(revoked|expired)$/ }) || 'revoked';
    sql.bumpVersion.run(reason, account.discord_id);
    realtime.disconnectMember(account.discord_id);
    send(res, 200, 'ยกเลิกโทเคนของสมาชิกแล้ว', { discordId: account.discord_id, reason });
  }));

  // Issues a token with a chosen lifetime: negative for one already expired, short
  // for one that the next check renews.
  router.post('/tokens/issue', route(async (req, res) => {
    const body = bodyObject(req);
    const account = accountOf(body);
    const expiresIn = integer(body, 'expiresIn', { min: -10 * 365 * 86400, max: 365 * 86400 });
    const token = await tokens.issue(account, expiresIn);
    send(res, 200, 'ออกโทเคนแล้ว', { token, exp: clock.nowSeconds() + expiresIn });
  }));

  // Moves a card session's start and the player's last claim into the past, so a
  // claim falls due now; the next heartbeat asks the app for a new start so that it
  // picks up the shifted times.
  router.post('/sessions/shift', route((req, res) => {
    const body = bodyObject(req);
    const eosId = eosOf(body);
    const hwid = text(body, 'hwid', { required: false, max: 128, pattern: PATTERNS.hwid });
    const seconds = integer(body, 'seconds', { required: false, min: 1, max: 365 * 86400 }) ?? 1800;
    const ms = seconds * 1000;
    const shifted = db.transaction(() => {
      const n = sql.shiftSessions.run({ ms, eos: eosId, hwid }).changes;
      sql.shiftClaim.run(ms, eosId);
      return n;
    })();
    send(res, 200, 'เลื่อนเวลาเซสชันแล้ว', { eosId, seconds, sessionsShifted: shifted });
  }));

  router.post('/sessions/drop', route((req, res) => {
    const body = bodyObject(req);
    const eosId = eosOf(body);
    const hwid = text(body, 'hwid', { required: false, max: 128, pattern: PATTERNS.hwid });
    const n = sql.dropSessions.run({ eos: eosId, hwid }).changes;
    cards.announceCount();
    send(res, 200, 'ลบเซสชันแล้ว', { eosId, sessionsDropped: n });
  }));

  router.post('/decay', route((req, res) => {
    const body = bodyObject(req);
    let tribeId = text(body, 'tribeId', { required: false, max: 64 });
    if (tribeId === null) tribeId = (sql.tribeOf.get(eosOf(body)) || {}).tribe_id || null;
    if (!tribeId || !sql.tribe.get(tribeId)) throw new ApiError(404, 'ไม่พบชนเผ่า');
    let expiresAt;
    if (body.expiresAt === null) expiresAt = null;
    else if (body.expiresAt !== undefined) expiresAt = integer(body, 'expiresAt', { min: 0, max: 1e11 });
    else expiresAt = clock.nowSeconds() + integer(body, 'expiresInSeconds', { min: -1e9, max: 1e9 });
    sql.setDecay.run(expiresAt, tribeId);
    send(res, 200, 'บันทึกเวลา Decay แล้ว', sql.tribe.get(tribeId));
  }));

  router.post('/boxes', route((req, res) => {
    const body = bodyObject(req);
    const eosId = eosOf(body);
    const num = integer(body, 'boxnumid', { min: 0, max: 1e9 });
    const name = text(body, 'boxname', { max: 64, pattern: PATTERNS.name });
    const count = integer(body, 'count', { required: false, min: 1, max: 1e6 }) ?? 1;
    sql.addBox.run({ eos: eosId, num, name, count });
    send(res, 200, 'เพิ่มกล่องแล้ว', cards.unclaimedBoxes(eosId));
  }));

  // Decides a pending sign-in as the consent page would.
  router.post('/signin/complete', route((req, res) => {
    const body = bodyObject(req);
    const sessionId = text(body, 'sessionId', { max: 128 });
    let result;
    if (body.deny === true) {
      result = signIn.deny(sessionId, text(body, 'message', { required: false, max: 200 }) || undefined);
    } else {
      result = signIn.approve(sessionId, accountOf(body).discord_id);
    }
    if (result.error) throw new ApiError(result.error, result.message);
    send(res, 200, body.deny === true ? 'ปฏิเสธคำขอเข้าสู่ระบบแล้ว' : 'อนุมัติคำขอเข้าสู่ระบบแล้ว', { sessionId });
  }));

  // Moves the service clock forward (never back), e.g. to let sign-in attempts expire.
  router.post('/clock/advance', route((req, res) => {
    const seconds = integer(bodyObject(req), 'seconds', { min: 1, max: 10 * 365 * 86400 });
    clock.advance(seconds);
    send(res, 200, 'เลื่อนนาฬิกาของระบบแล้ว', { serverNow: clock.nowSeconds(), clockOffsetSeconds: clock.offsetMs / 1000 });
  }));

  return router;
}

module.exports = { adminRoutes };
