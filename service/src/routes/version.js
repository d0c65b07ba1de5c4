'use strict';
const express = require('express');
const { route, send, text, PATTERNS } = require('../http');
const { versionVerdict } = require('../model');

// The versions recently asked about, newest last, for the admin state: an end-to-end test sees
// which version a built app reports.
const RECENT_CHECKS = 20;

// Version verdict at the service root; no token, so an app that cannot sign in
// can still learn that it must be updated.
function versionRoutes({ settings, recentVersionChecks }) {
  const router = express.Router();
  router.get('/checkversion', route((req, res) => {
    const version = text(req.query, 'version', { max: 64, pattern: PATTERNS.version });
    recentVersionChecks.push(version);
    if (recentVersionChecks.length > RECENT_CHECKS) recentVersionChecks.shift();
    const verdict = versionVerdict(version, settings.versionPolicy());
    const message = verdict.isForceUpdate
      ? `เวอร์ชันนี้เก่ากว่าเวอร์ชันขั้นต่ำ (v${verdict.minVersion}) กรุณาอัปเดต`
      : verdict.hasNewVersion ? `มีเวอร์ชันใหม่ v${verdict.lastVersion} พร้อมใช้งาน` : 'คุณใช้เวอร์ชันล่าสุดแล้ว';
    send(res, 200, message, verdict);
  }));
  return router;
}

module.exports = { versionRoutes };
