'use strict';
const crypto = require('node:crypto');
const { randomId, sha256 } = require('./secrets');

// Discord sign-in attempts. Each start opens one attempt for the device (an older
// pending attempt of the same device is dropped). The consent page (or the admin
// interface) decides it; the app's status polls must echo the attempt's pollSecret,
// which is stored only as a hash. A decided attempt is handed out once, then removed.
class SignIn {
  constructor({ db, clock, tokens, attemptSeconds }) {
    this.clock = clock;
    this.tokens = tokens;
    this.attemptSeconds = attemptSeconds;
    const q = (sql) => db.prepare(sql);
    this.sql = {
      dropDevice: q("DELETE FROM signin_attempts WHERE hwid = ? AND state = 'pending'"),
      dropOld: q('DELETE FROM signin_attempts WHERE expires_at < ?'),
      insert: q(`INSERT INTO signin_attempts (session_id, poll_secret_hash, hwid, created_at, expires_at, state)
        VALUES (?, ?, ?, ?, ?, 'pending')`),
      get: q('SELECT * FROM signin_attempts WHERE session_id = ?'),
      decide: q(`UPDATE signin_attempts SET state = ?, discord_id = ?, message = ?
        WHERE session_id = ? AND state = 'pending'`),
      remove: q('DELETE FROM signin_attempts WHERE session_id = ?'),
      pending: q("SELECT session_id, hwid, created_at, expires_at FROM signin_attempts WHERE state = 'pending' ORDER BY created_at"),
      account: q('SELECT * FROM accounts WHERE discord_id = ?'),
    };
  }

  start(hwid) {
    const now = this.clock.nowMs();
    const sessionId = randomId(18);
    const pollSecret = randomId(32);
    this.sql.dropOld.run(now - 3600 * 1000);
    this.sql.dropDevice.run(hwid);
    this.sql.insert.run(sessionId, sha256(pollSecret), hwid, now, now + this.attemptSeconds * 1000);
    return { sessionId, pollSecret, expiresIn: this.attemptSeconds };
  }

  // The attempt when it can still be decided, else { error: status, message }.
  open(sessionId) {
    const a = typeof sessionId === 'string' ? this.sql.get.get(sessionId) : undefined;
    if (!a) return { error: 404, message: 'ไม่พบคำขอเข้าสู่ระบบนี้ กรุณาเริ่มเข้าสู่ระบบใหม่จากแอป' };
    if (a.expires_at <= this.clock.nowMs()) return { error: 410, message: 'คำขอเข้าสู่ระบบหมดอายุแล้ว กรุณาเริ่มใหม่จากแอป' };
    if (a.state !== 'pending') return { error: 409, message: 'คำขอเข้าสู่ระบบนี้ได้รับการตอบแล้ว' };
    return { attempt: a };
  }

  approve(sessionId, discordId) {
    const found = this.open(sessionId);
    if (found.error) return found;
    if (!this.sql.account.get(discordId)) return { error: 404, message: 'ไม่พบบัญชี Discord ที่เลือก' };
    this.sql.decide.run('complete', discordId, null, sessionId);
    return { ok: true };
  }

  deny(sessionId, message = 'คุณได้ปฏิเสธการอนุญาตเข้าสู่ระบบด้วย Discord') {
    const found = this.open(sessionId);
    if (found.error) return found;
    this.sql.decide.run('error', null, message, sessionId);
    return { ok: true };
  }

  // Result: { status, body } for the status poll.
  async status(sessionId, pollSecret) {
    const a = this.sql.get.get(sessionId);
    if (!a) return reply(404, { status: 'error', message: 'ไม่พบคำขอเข้าสู่ระบบนี้ กรุณาเริ่มเข้าสู่ระบบใหม่' });
    if (!crypto.timingSafeEqual(sha256(pollSecret), a.poll_secret_hash)) {
      return reply(403, { status: 'error', message: 'รหัสยืนยันคำขอเข้าสู่ระบบไม่ถูกต้อง' });
    }
    if (a.state === 'pending') {
      if (a.expires_at <= this.clock.nowMs()) {
        this.sql.remove.run(sessionId);
        return reply(410, { status: 'error', message: 'คำขอเข้าสู่ระบบหมดอายุแล้ว กรุณาลองใหม่' });
      }
      return reply(200, { status: 'pending', message: 'กำลังรอการยืนยันในเบราว์เซอร์' });
    }
    this.sql.remove.run(sessionId);
    if (a.state === 'error') return reply(200, { status: 'error', message: a.message });
    const account = this.sql.account.get(a.discord_id);
    const token = await this.tokens.issue(account);
    return reply(200, {
      status: 'complete',
      message: 'เข้าสู่ระบบสำเร็จ',
      data: { token, user: userRecord(account) },
    });
  }

  pending() {
    return this.sql.pending.all();
  }
}

function userRecord(account) {
  return {
    id: account.discord_id,
    username: account.username,
    global_name: account.global_name,
    eos_id: account.eos_id,
  };
}

function reply(status, body) {
  return { status, body };
}

module.exports = { SignIn, userRecord };
