'use strict';
const { EventEmitter } = require('node:events');
const { rankView, pointsPerClaim, iso } = require('./model');

// Both the time since the last claim and the counted session age must reach this.
const CLAIM_AFTER_SECONDS = 1790;

// Card sessions, points claims and game presence. One session per EOS ID and device.
// A session "counts" while counting_since is set; entering the game clears it and
// leaving the game sets it to the moment of leaving, so counting restarts from zero.
// Events (listened to by the realtime link):
//   'online-count' (count)                   the number of members online on the card changed
//   'points'       ({ eosId, hwid, points }) a claim credited points on that device
//   'in-game'      ({ eosId, hwid, mapName }) the player entered the game
//   'left-game'    ({ eosId, hwid })           the player left the game
class CardService extends EventEmitter {
  constructor({ db, clock, sessionTimeoutSeconds }) {
    super();
    this.db = db;
    this.clock = clock;
    this.timeoutMs = sessionTimeoutSeconds * 1000;
    this.lastCount = null;
    const q = (sql) => db.prepare(sql);
    this.sql = {
      player: q('SELECT * FROM players WHERE eos_id = ?'),
      ranks: q('SELECT * FROM ranks WHERE eos_id = ? ORDER BY position, id'),
      session: q('SELECT * FROM card_sessions WHERE eos_id = ? AND hwid = ?'),
      sessionsOf: q('SELECT * FROM card_sessions WHERE eos_id = ?'),
      insertSession: q(`INSERT INTO card_sessions
        (eos_id, hwid, player_name, app_version, created_at, counting_since, last_seen)
        VALUES (?, ?, ?, ?, ?, ?, ?)`),
      touchSession: q(`UPDATE card_sessions SET last_seen = ?, player_name = COALESCE(?, player_name),
        app_version = ? WHERE eos_id = ? AND hwid = ?`),
      clearReconnect: q('UPDATE card_sessions SET reconnect_requested = 0 WHERE eos_id = ? AND hwid = ?'),
      deleteSession: q('DELETE FROM card_sessions WHERE eos_id = ? AND hwid = ?'),
      deleteStale: q('DELETE FROM card_sessions WHERE last_seen < ?'),
      addCardPlay: q('UPDATE players SET card_play_seconds = card_play_seconds + ? WHERE eos_id = ?'),
      count: q('SELECT COUNT(DISTINCT eos_id) AS n FROM card_sessions'),
      active: q(`SELECT p.player_name AS name, MIN(s.created_at) AS started
        FROM card_sessions s JOIN players p ON p.eos_id = s.eos_id
        GROUP BY s.eos_id ORDER BY started, s.eos_id`),
      credit: q('UPDATE players SET points = points + ?, last_claim_at = ? WHERE eos_id = ?'),
      addHistory: q(`INSERT INTO points_history (eos_id, points_added, total_points, reason, created_at)
        VALUES (?, ?, ?, ?, ?)`),
      history: q(`SELECT points_added, total_points, reason, created_at FROM points_history
        WHERE eos_id = ? ORDER BY created_at DESC, id DESC LIMIT 50`),
      boxes: q('SELECT boxname, boxnumid, count FROM boxes WHERE eos_id = ? AND count > 0 ORDER BY boxnumid'),
      tribe: q('SELECT * FROM tribes WHERE tribe_id = ?'),
      enterGame: q('UPDATE players SET in_game = 1, map_name = ?, game_entered_at = COALESCE(game_entered_at, ?) WHERE eos_id = ?'),
      leaveGame: q(`UPDATE players SET in_game = 0, game_play_seconds = game_play_seconds + ?,
        game_entered_at = NULL WHERE eos_id = ?`),
      stopCounting: q('UPDATE card_sessions SET counting_since = NULL WHERE eos_id = ?'),
      restartCounting: q('UPDATE card_sessions SET counting_since = ?, last_seen = MAX(last_seen, ?) WHERE eos_id = ?'),
    };
  }

  // Forgets sessions whose device stopped sending heartbeats.
  sweep() {
    const removed = this.sql.deleteStale.run(this.clock.nowMs() - this.timeoutMs).changes;
    if (removed > 0) this.announceCount();
  }

  onlineCount() {
    return this.sql.count.get().n;
  }

  announceCount() {
    const n = this.onlineCount();
    if (n !== this.lastCount) {
      this.lastCount = n;
      this.emit('online-count', n);
    }
  }

  // Adds the counted time since the device's last contact to the card play time.
  accrue(session, now) {
    if (session.counting_since === null) return;
    const from = Math.max(session.last_seen, session.counting_since);
    const seconds = Math.floor(Math.min(Math.max(now - from, 0), this.timeoutMs) / 1000);
    if (seconds > 0) this.sql.addCardPlay.run(seconds, session.eos_id);
  }

  // Start: resumes the session this device still holds (so a reconnect keeps the counted
  // time), otherwise opens a new one.
  start(eosId, hwid, version, name) {
    this.sweep();
    const now = this.clock.nowMs();
    const player = this.sql.player.get(eosId);
    const held = this.sql.session.get(eosId, hwid);
    this.db.transaction(() => {
      if (held) {
        this.accrue(held, now);
        this.sql.touchSession.run(now, name, version, eosId, hwid);
        this.sql.clearReconnect.run(eosId, hwid);
      } else {
        this.sql.insertSession.run(eosId, hwid, name, version, now, player.in_game ? null : now, now);
      }
    })();
    this.announceCount();
    return this.record(eosId, hwid);
  }

  // Heartbeat: null when the session is not held any more (the app then starts anew),
  // or when the service asked for a new start (after the admin shifted its times).
  heartbeat(eosId, hwid, version, name) {
    this.sweep();
    const now = this.clock.nowMs();
    const held = this.sql.session.get(eosId, hwid);
    if (!held) return { needsReconnect: true, record: this.record(eosId, null) };
    this.db.transaction(() => {
      this.accrue(held, now);
      this.sql.touchSession.run(now, name, version, eosId, hwid);
    })();
    return { needsReconnect: held.reconnect_requested === 1, record: this.record(eosId, hwid) };
  }

  release(eosId, hwid) {
    const held = this.sql.session.get(eosId, hwid);
    if (held) {
      this.db.transaction(() => {
        this.accrue(held, this.clock.nowMs());
        this.sql.deleteSession.run(eosId, hwid);
      })();
      this.announceCount();
    }
    return Boolean(held);
  }

  // Result: { ok: true, added, total } or { ok: false, status, message }.
  claim(eosId, hwid) {
    this.sweep();
    const now = this.clock.nowMs();
    const session = this.sql.session.get(eosId, hwid);
    if (!session) return refuse(404, 'ไม่พบเซสชันการ์ดออนไลน์ของอุปกรณ์นี้ กรุณาเริ่มออนไลน์ใหม่');
    const player = this.sql.player.get(eosId);
    if (player.in_game || session.counting_since === null) {
      return refuse(409, 'ขณะนี้คุณอยู่ในเกม ระบบหยุดสะสมแต้มการ์ดออนไลน์ชั่วคราว');
    }
    const ranks = this.rankViews(eosId);
    const { points } = pointsPerClaim(ranks);
    if (!ranks.some((r) => !r.isExpired) || points <= 0) {
      return refuse(403, 'ไม่มียศที่ใช้งานได้ จึงไม่สามารถสะสมแต้มได้');
    }
    const sessionAge = Math.floor((now - session.counting_since) / 1000);
    const cooldown = player.last_claim_at === null ? Infinity : Math.floor((now - player.last_claim_at) / 1000);
    const wait = Math.max(CLAIM_AFTER_SECONDS - sessionAge, CLAIM_AFTER_SECONDS - cooldown, 0);
    if (wait > 0) return refuse(429, `ยังไม่ครบเวลาสะสมแต้ม กรุณารออีก ${wait} วินาที`);

    let total;
    this.db.transaction(() => {
      this.accrue(session, now);
      this.sql.touchSession.run(now, null, session.app_version, eosId, hwid);
      this.sql.credit.run(points, now, eosId);
      total = this.sql.player.get(eosId).points;
      this.sql.addHistory.run(eosId, points, total, 'สะสมแต้มการ์ดออนไลน์', now);
    })();
    for (const s of this.sql.sessionsOf.all(eosId)) this.emit('points', { eosId, hwid: s.hwid, points: total });
    return { ok: true, added: points, total };
  }

  enterGame(eosId, mapName) {
    const now = this.clock.nowMs();
    const sessions = this.sql.sessionsOf.all(eosId);
    this.db.transaction(() => {
      for (const s of sessions) this.accrue(s, now);
      this.sql.enterGame.run(mapName, now, eosId);
      this.sql.stopCounting.run(eosId);
    })();
    for (const s of sessions) this.emit('in-game', { eosId, hwid: s.hwid, mapName });
    return sessions.length;
  }

  leaveGame(eosId) {
    const now = this.clock.nowMs();
    const player = this.sql.player.get(eosId);
    const played = player.game_entered_at === null ? 0 : Math.floor((now - player.game_entered_at) / 1000);
    this.db.transaction(() => {
      this.sql.leaveGame.run(Math.max(played, 0), eosId);
      this.sql.restartCounting.run(now, now, eosId);
    })();
    const sessions = this.sql.sessionsOf.all(eosId);
    for (const s of sessions) this.emit('left-game', { eosId, hwid: s.hwid });
    return sessions.length;
  }

  rankViews(eosId) {
    const nowS = this.clock.nowSeconds();
    return this.sql.ranks.all(eosId).map((r) => rankView(r, nowS));
  }

  // The player record of the card, as the check replies carry it.
  record(eosId, hwid) {
    const player = this.sql.player.get(eosId);
    const session = hwid === null ? null : this.sql.session.get(eosId, hwid);
    const ranks = this.rankViews(eosId);
    const { points, breakdown } = pointsPerClaim(ranks);
    const tribe = player.tribe_id ? this.sql.tribe.get(player.tribe_id) : null;
    return {
      TimedPermissions: ranks,
      Players: {
        EosID: player.eos_id,
        PlayerName: player.player_name,
        TribeID: tribe ? tribe.tribe_id : null,
        TribeName: tribe ? tribe.tribe_name : null,
      },
      ArkShopPoints: { EosID: player.eos_id, Points: player.points },
      IsOnline: player.in_game === 1,
      MapName: player.in_game === 1 ? player.map_name : null,
      LastClaimTime: iso(player.last_claim_at),
      SessionStartTime: session && player.in_game !== 1 ? iso(session.counting_since) : null,
      CardTotalPlayTime: player.card_play_seconds,
      GameTotalPlayTime: player.game_play_seconds,
      PointsPerClaim: points,
      PointsBreakdown: breakdown,
    };
  }

  activeSessions() {
    this.sweep();
    return this.sql.active.all().map((r) => ({ PlayerName: r.name, StartTime: iso(r.started) }));
  }

  pointsHistory(eosId) {
    return this.sql.history.all(eosId).map((r) => ({
      points_added: r.points_added,
      total_points: r.total_points,
      reason: r.reason,
      createdAt: iso(r.created_at),
    }));
  }

  unclaimedBoxes(eosId) {
    return this.sql.boxes.all(eosId);
  }

  decay(eosId) {
    const player = eosId ? this.sql.player.get(eosId) : null;
    const tribe = player && player.tribe_id ? this.sql.tribe.get(player.tribe_id) : null;
    if (!tribe) return null;
    return {
      tribeId: tribe.tribe_id,
      tribeName: tribe.tribe_name,
      serverId: tribe.server_id,
      expiresAt: tribe.decay_expires_at,
    };
  }
}

function refuse(status, message) {
  return { ok: false, status, message };
}

module.exports = { CardService, CLAIM_AFTER_SECONDS };
