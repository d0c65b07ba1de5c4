'use strict';
const express = require('express');
const { ApiError, route, send, text, bodyObject, PATTERNS, MSG } = require('../http');
const { bearerToken } = require('../tokens');
const { compareVersions } = require('../model');

const EOS = { max: 64, pattern: PATTERNS.eosId };
const HWID = { max: 128, pattern: PATTERNS.hwid };
const VERSION = { max: 64, pattern: PATTERNS.version };
const NAME = { required: false, max: 64, pattern: PATTERNS.name };

// The card API under /ruvurav: every call needs a session token, and a member only
// ever reads or changes the card of the EOS ID linked to their own Discord account.
function cardRoutes({ tokens, cards, settings }) {
  const router = express.Router();

  async function member(req) {
    const verified = await tokens.verify(bearerToken(req));
    if (!verified) throw new ApiError(401, MSG.signInAgain);
    return verified;
  }

  function ownCard(account, eosId) {
    if (!account.eos_id) throw new ApiError(403, 'บัญชี Discord นี้ยังไม่ได้ผูก EOS ID กรุณาผูกบัญชีผ่านเว็บไซต์ก่อน');
    if (account.eos_id !== eosId) throw new ApiError(403, 'EOS ID นี้ไม่ได้ผูกกับบัญชี Discord ที่เข้าสู่ระบบอยู่');
  }

  router.get('/checkeosid', route(async (req, res) => {
    const eosId = text(req.query, 'eosid', EOS);
    const hwid = text(req.query, 'hwid', HWID);
    const version = text(req.query, 'version', VERSION);
    const mode = text(req.query, 'mode', { max: 16 });
    if (mode !== 'start' && mode !== 'heartbeat') throw new ApiError(400, MSG.invalid('mode'));
    const name = text(req.query, 'name', NAME);

    const { account, claims } = await member(req);
    const policy = settings.versionPolicy();
    if (compareVersions(version, policy.minVersion) < 0) {
      throw new ApiError(401, `เวอร์ชันของแอป (v${version}) เก่ากว่าเวอร์ชันขั้นต่ำ (v${policy.minVersion}) กรุณาอัปเดต`, {
        downloadUrl: policy.downloadUrl,
        downloadUrlApk: policy.downloadUrlApk,
        downloadUrlMsix: policy.downloadUrlMsix,
        lastVersion: policy.lastVersion,
        minVersion: policy.minVersion,
      });
    }
    ownCard(account, eosId);

    let data;
    let message;
    if (mode === 'start') {
      data = { ...cards.start(eosId, hwid, version, name), needsReconnect: false };
      message = 'เริ่มเซสชันการ์ดออนไลน์สำเร็จ';
    } else {
      const beat = cards.heartbeat(eosId, hwid, version, name);
      data = { ...beat.record, needsReconnect: beat.needsReconnect };
      message = beat.needsReconnect ? 'กรุณาเริ่มเซสชันการ์ดออนไลน์ใหม่' : 'ดึงข้อมูลสำเร็จ';
    }
    if (tokens.needsRenewal(claims)) data.token = await tokens.issue(account);
    send(res, 200, message, data);
  }));

  router.get('/onlinecheck', route(async (req, res) => {
    const eosId = text(req.query, 'eosid', EOS);
    const hwid = text(req.query, 'hwid', HWID);
    const { account } = await member(req);
    ownCard(account, eosId);
    const result = cards.claim(eosId, hwid);
    if (!result.ok) throw new ApiError(result.status, result.message);
    send(res, 200, `สะสมแต้มออนไลน์สำเร็จ +${result.added} พ้อย`, { pointsAdded: result.added, totalPoints: result.total });
  }));

  router.post('/updateeosid', route(async (req, res) => {
    const body = bodyObject(req);
    const eosId = text(body, 'eosid', EOS);
    const hwid = text(body, 'hwid', HWID);
    text(body, 'version', VERSION);
    const { account } = await member(req);
    ownCard(account, eosId);
    const released = cards.release(eosId, hwid);
    send(res, 200, 'ปิดเซสชันการ์ดออนไลน์เรียบร้อยแล้ว', { eosid: eosId, hwid, released });
  }));

  router.get('/points-history', route(async (req, res) => {
    const eosId = text(req.query, 'eosid', EOS);
    const { account } = await member(req);
    ownCard(account, eosId);
    send(res, 200, 'ดึงประวัติพ้อยสำเร็จ', cards.pointsHistory(eosId));
  }));

  router.get('/unclaimed-boxes', route(async (req, res) => {
    const eosId = text(req.query, 'eosid', EOS);
    const { account } = await member(req);
    ownCard(account, eosId);
    send(res, 200, 'ดึงรายการกล่องสำเร็จ', cards.unclaimedBoxes(eosId));
  }));

  router.get('/active-sessions', route(async (req, res) => {
    await member(req);
    send(res, 200, 'ดึงรายชื่อผู้ใช้ออนไลน์สำเร็จ', cards.activeSessions());
  }));

  router.get('/decay', route(async (req, res) => {
    const { account } = await member(req);
    const data = cards.decay(account.eos_id);
    res.json({
      code: 200,
      message: data ? 'ดึงข้อมูล Decay สำเร็จ' : 'ไม่พบข้อมูลชนเผ่า',
      data,
      serverNow: tokens.clock.nowSeconds(),
    });
  }));

  return router;
}

module.exports = { cardRoutes };
