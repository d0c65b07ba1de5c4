'use strict';
const express = require('express');
const { route, text, bodyObject, PATTERNS } = require('../http');

// Discord sign-in at the service root. These replies use the HTTP status and a
// `status` member (not the card API envelope), as the app's sign-in flow reads them.
function authRoutes({ signIn, db, originFor }) {
  const router = express.Router();
  const accounts = db.prepare('SELECT discord_id, username, global_name, eos_id FROM accounts ORDER BY discord_id');

  router.post('/auth/discord/start', route((req, res) => {
    const body = bodyObject(req);
    const hwid = text(body, 'hwid', { max: 128, pattern: PATTERNS.hwid });
    const { sessionId, pollSecret, expiresIn } = signIn.start(hwid);
    const authorizeUrl = `${originFor(req)}/auth/discord/authorize?session=${encodeURIComponent(sessionId)}`;
    res.json({
      status: 'pending',
      message: 'เปิดเบราว์เซอร์เพื่อเข้าสู่ระบบด้วย Discord',
      data: { authorizeUrl, sessionId, pollSecret, expiresIn },
    });
  }));

  router.post('/auth/discord/status', route(async (req, res) => {
    const body = bodyObject(req);
    const sessionId = text(body, 'sessionId', { max: 128 });
    const pollSecret = text(body, 'pollSecret', { max: 256 });
    const { status, body: reply } = await signIn.status(sessionId, pollSecret);
    res.status(status).json(reply);
  }));

  // The local stand-in for Discord's consent screen: a plain form, no script.
  router.get('/auth/discord/authorize', (req, res) => {
    const found = signIn.open(typeof req.query.session === 'string' ? req.query.session : null);
    if (found.error) return page(res, found.error, 'เข้าสู่ระบบไม่ได้', `<p class="err">${esc(found.message)}</p>`);
    const options = accounts.all().map((a, i) => `
      <label class="acct">
        <input type="radio" name="discordId" value="${esc(a.discord_id)}"${i === 0 ? ' checked' : ''}>
        <b>${esc(a.global_name || a.username)}</b> <span>@${esc(a.username)}</span><br>
        <small>${a.eos_id ? `EOS ID: ${esc(a.eos_id)}` : 'ยังไม่ได้ผูก EOS ID'}</small>
      </label>`).join('');
    return page(res, 200, 'อนุญาตให้ Velmora เข้าถึงบัญชี Discord', `
      <p class="note">หน้านี้คือหน้าจำลองของ Discord สำหรับการทดสอบในเครื่อง (local stand-in for Discord's consent screen) ไม่ใช่ Discord จริง</p>
      <form method="post" action="/auth/discord/authorize">
        <input type="hidden" name="session" value="${esc(found.attempt.session_id)}">
        <p>เลือกบัญชี Discord ที่จะใช้เข้าสู่ระบบ:</p>
        ${options}
        <div class="buttons">
          <button type="submit" name="decision" value="approve">อนุญาต (Authorize)</button>
          <button type="submit" name="decision" value="deny" class="deny">ปฏิเสธ (Cancel)</button>
        </div>
      </form>`);
  });

  router.post('/auth/discord/authorize', express.urlencoded({ extended: false, limit: '4kb' }), (req, res) => {
    const session = typeof req.body.session === 'string' ? req.body.session : null;
    const decision = req.body.decision;
    let result;
    if (decision === 'approve' && typeof req.body.discordId === 'string') {
      result = signIn.approve(session, req.body.discordId);
    } else if (decision === 'deny') {
      result = signIn.deny(session);
    } else {
      result = { error: 400, message: 'ข้อมูลที่ส่งมาไม่ถูกต้อง กรุณาเลือกบัญชีแล้วลองใหม่' };
    }
    if (result.error) return page(res, result.error, 'เข้าสู่ระบบไม่ได้', `<p class="err">${esc(result.message)}</p>`);
    const done = decision === 'approve'
      ? 'อนุญาตเรียบร้อยแล้ว กลับไปที่แอป Velmora ได้เลย'
      : 'ปฏิเสธการเข้าสู่ระบบแล้ว กลับไปที่แอป Velmora ได้เลย';
    return page(res, 200, 'เสร็จสิ้น', `<p>${done}</p><p class="note">ปิดหน้านี้ได้</p>`);
  });

  return router;
}

function page(res, status, title, body) {
  res.status(status)
    .set('Content-Security-Policy', "default-src 'none'; style-src 'unsafe-inline'; form-action 'self'; frame-ancestors 'none'")
    .set('X-Frame-Options', 'DENY')
    .set('Cache-Control', 'no-store')
    .type('html')
    .send(`<!doctype html>
<html lang="th"><head><meta charset="utf-8"><meta name="viewport" content="width=device-width, initial-scale=1">
<title>${esc(title)} · Velmora (local Discord stand-in)</title>
<style>
 body{font-family:sans-serif;background:#313338;color:#f2f3f5;display:flex;justify-content:center;padding:24px}
 main{background:#2b2d31;border-radius:8px;padding:24px;max-width:460px;width:100%}
 h1{font-size:20px} .note{background:#5865f2;padding:8px;border-radius:4px;font-size:13px}
 .acct{display:block;background:#1e1f22;margin:8px 0;padding:10px;border-radius:4px;cursor:pointer}
 .acct span,.acct small{color:#b5bac1} .err{color:#f23f43}
 .buttons{display:flex;gap:8px;margin-top:16px} button{flex:1;padding:10px;border:0;border-radius:4px;background:#5865f2;color:#fff;font-size:15px}
 button.deny{background:#4e5058}
</style></head>
<body><main><h1>${esc(title)}</h1>${body}</main></body></html>`);
}

function esc(value) {
  return String(value).replace(/[&<>"']/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' }[c]));
}

module.exports = { authRoutes };
