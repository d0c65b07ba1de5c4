'use strict';
const express = require('express');

// A local stand-in for the community web site's profile page, where a member links their
// Discord and EOS accounts. The app's "check account linking" button opens it; here it only
// lists the linked accounts, read-only.
function profileRoutes({ db }) {
  const router = express.Router();
  const accounts = db.prepare('SELECT username, global_name, eos_id FROM accounts ORDER BY discord_id');

  router.get('/profile', (req, res) => {
    const rows = accounts.all().map((a) => `
      <li><b>${esc(a.global_name || a.username)}</b> @${esc(a.username)}:
        ${a.eos_id ? `EOS ID ${esc(a.eos_id)}` : 'ยังไม่ได้ผูก EOS ID'}</li>`).join('');
    res.status(200)
      .set('Content-Security-Policy', "default-src 'none'; style-src 'unsafe-inline'; frame-ancestors 'none'")
      .set('Cache-Control', 'no-store')
      .type('html')
      .send(`<!doctype html>
<html lang="th"><head><meta charset="utf-8"><title>โปรไฟล์ · Velmora (local stand-in)</title>
<style>body{font-family:sans-serif;padding:24px} .note{background:#eef;padding:8px}</style></head>
<body><h1>การผูกบัญชี</h1>
<p class="note">Local stand-in for the community web site's profile page; accounts are linked in the service's demo data.</p>
<ul>${rows}</ul></body></html>`);
  });

  return router;
}

function esc(value) {
  return String(value).replace(/[&<>"']/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' }[c]));
}

module.exports = { profileRoutes };
