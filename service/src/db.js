'use strict';
const fs = require('node:fs');
const path = require('node:path');
const { Database } = require('./sqlite');

// Schema versions, applied in order; PRAGMA user_version records how far a data
// directory has come, so an older database is brought forward at start.
// Times: *_at columns hold milliseconds since the epoch, except ranks.expires_at and
// tribes.decay_expires_at, which hold seconds because the wire format uses seconds.
const MIGRATIONS = [
  `
  CREATE TABLE settings (
    key   TEXT PRIMARY KEY,
    value TEXT NOT NULL
  );
  CREATE TABLE tribes (
    tribe_id         TEXT PRIMARY KEY,
    tribe_name       TEXT NOT NULL,
    server_id        TEXT NOT NULL,
    decay_expires_at INTEGER
  );
  CREATE TABLE players (
    eos_id            TEXT PRIMARY KEY,
    player_name       TEXT NOT NULL,
    points            INTEGER NOT NULL DEFAULT 0,
    card_play_seconds INTEGER NOT NULL DEFAULT 0,
    game_play_seconds INTEGER NOT NULL DEFAULT 0,
    in_game           INTEGER NOT NULL DEFAULT 0,
    map_name          TEXT,
    game_entered_at   INTEGER,
    last_claim_at     INTEGER,
    tribe_id          TEXT REFERENCES tribes(tribe_id)
  );
  CREATE TABLE accounts (
    discord_id     TEXT PRIMARY KEY,
    username       TEXT NOT NULL,
    global_name    TEXT,
    eos_id         TEXT UNIQUE REFERENCES players(eos_id),
    token_version  INTEGER NOT NULL DEFAULT 0,
    token_refusal  TEXT
  );
  CREATE TABLE ranks (
    id         INTEGER PRIMARY KEY,
    eos_id     TEXT NOT NULL REFERENCES players(eos_id),
    name       TEXT NOT NULL,
    expires_at INTEGER,
    position   INTEGER NOT NULL
  );
  CREATE TABLE points_history (
    id           INTEGER PRIMARY KEY,
    eos_id       TEXT NOT NULL REFERENCES players(eos_id),
    points_added INTEGER NOT NULL,
    total_points INTEGER NOT NULL,
    reason       TEXT NOT NULL,
    created_at   INTEGER NOT NULL
  );
  CREATE INDEX points_history_by_player ON points_history(eos_id, created_at);
  CREATE TABLE boxes (
    eos_id   TEXT NOT NULL REFERENCES players(eos_id),
    boxnumid INTEGER NOT NULL,
    boxname  TEXT NOT NULL,
    count    INTEGER NOT NULL,
    PRIMARY KEY (eos_id, boxnumid)
  );
  CREATE TABLE card_sessions (
    eos_id              TEXT NOT NULL REFERENCES players(eos_id),
    hwid                TEXT NOT NULL,
    player_name         TEXT,
    app_version         TEXT,
    created_at          INTEGER NOT NULL,
    counting_since      INTEGER,
    last_seen           INTEGER NOT NULL,
    reconnect_requested INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (eos_id, hwid)
  );
  CREATE TABLE signin_attempts (
    session_id       TEXT PRIMARY KEY,
    poll_secret_hash BLOB NOT NULL,
    hwid             TEXT NOT NULL,
    created_at       INTEGER NOT NULL,
    expires_at       INTEGER NOT NULL,
    state            TEXT NOT NULL,
    discord_id       TEXT REFERENCES accounts(discord_id),
    message          TEXT
  );
  `,
];

const DEFAULT_SETTINGS = {
  minVersion: '3.1.1.0',
  lastVersion: '3.1.1.0',
  downloadUrl: 'https://example.com/velmora/download/velmora-latest.exe',
  downloadUrlMsix: 'https://example.com/velmora/download/velmora-latest.msix',
  downloadUrlApk: 'https://example.com/velmora/download/velmora-latest.apk',
};

function openDatabase(dataDir, clock) {
  fs.mkdirSync(dataDir, { recursive: true, mode: 0o700 });
  const db = new Database(path.join(dataDir, 'velmora.sqlite'));
  db.pragma('foreign_keys = ON');
  migrate(db);
  const seeded = db.prepare('SELECT COUNT(*) AS n FROM accounts').get().n > 0;
  if (!seeded) seed(db, clock.nowMs());
  return db;
}

function migrate(db) {
  const current = db.pragma('user_version', { simple: true });
  for (let v = current; v < MIGRATIONS.length; v++) {
    db.transaction(() => {
      db.exec(MIGRATIONS[v]);
      db.pragma(`user_version = ${v + 1}`);
    })();
  }
}

// Demo members. The ids are fixed so that end-to-end tests and the README can name them.
const DEMO = {
  vip: { discordId: '100000000000000001', username: 'somchai_vip', eosId: '0002a1b2c3d4e5f60718293a4b5c6d01' },
  permanent: { discordId: '100000000000000002', username: 'napat_direze', eosId: '0002a1b2c3d4e5f60718293a4b5c6d02' },
  expired: { discordId: '100000000000000003', username: 'wichai_old', eosId: '0002a1b2c3d4e5f60718293a4b5c6d03' },
  unlinked: { discordId: '100000000000000004', username: 'new_friend', eosId: null },
};

function seed(db, nowMs) {
  const now = Math.floor(nowMs / 1000);
  const day = 86400;
  const hour = 3600;
  const setSetting = db.prepare('INSERT OR REPLACE INTO settings (key, value) VALUES (?, ?)');
  const addTribe = db.prepare('INSERT INTO tribes (tribe_id, tribe_name, server_id, decay_expires_at) VALUES (?, ?, ?, ?)');
  const addPlayer = db.prepare(`INSERT INTO players
    (eos_id, player_name, points, card_play_seconds, game_play_seconds, last_claim_at, tribe_id)
    VALUES (@eosId, @name, @points, @card, @game, @lastClaim, @tribe)`);
  const addAccount = db.prepare('INSERT INTO accounts (discord_id, username, global_name, eos_id) VALUES (?, ?, ?, ?)');
  const addRank = db.prepare('INSERT INTO ranks (eos_id, name, expires_at, position) VALUES (?, ?, ?, ?)');
  const addHistory = db.prepare(`INSERT INTO points_history
    (eos_id, points_added, total_points, reason, created_at) VALUES (?, ?, ?, ?, ?)`);
  const addBox = db.prepare('INSERT INTO boxes (eos_id, boxnumid, boxname, count) VALUES (?, ?, ?, ?)');

  db.transaction(() => {
    for (const [k, v] of Object.entries(DEFAULT_SETTINGS)) setSetting.run(k, v);

    addTribe.run('1784352901', 'เผ่าพญานาค', 'TheIsland-01', now + 3 * day + 5 * hour);
    addTribe.run('1784352902', 'เผ่าช้างเผือก', 'Ragnarok-02', now + 2 * hour + 30 * 60);

    // VIP and Default, both running out (one in weeks, one within a day).
    const vip = DEMO.vip;
    addPlayer.run({ eosId: vip.eosId, name: 'สมชาย ใจดี', points: 12500, card: 36000, game: 720000, lastClaim: nowMs - 2 * day * 1000, tribe: '1784352901' });
    addAccount.run(vip.discordId, vip.username, 'สมชาย', vip.eosId);
    addRank.run(vip.eosId, 'VIP', now + 20 * day, 1);
    addRank.run(vip.eosId, 'Default', now + 12 * hour, 2);
    let total = 12500 - 4 - 1500 - 6;
    for (const [added, reason, ago] of [
      [4, 'สะสมแต้มการ์ดออนไลน์', 3 * day],
      [1500, 'รางวัลกิจกรรมประจำสัปดาห์', 2 * day + 4 * hour],
      [-1500, 'แลกของในร้านค้า', 2 * day + 3 * hour],
      [6, 'สะสมแต้มการ์ดออนไลน์', 2 * day],
    ]) {
      total += added;
      addHistory.run(vip.eosId, added, total, reason, nowMs - ago * 1000);
    }
    addHistory.run(vip.eosId, 1500, total + 1500, 'เติมพ้อยผ่านเว็บไซต์', nowMs - day * 1000);
    db.prepare('UPDATE players SET points = ? WHERE eos_id = ?').run(total + 1500, vip.eosId);
    addBox.run(vip.eosId, 101, 'กล่องของขวัญรายวัน', 3);
    addBox.run(vip.eosId, 205, 'กล่องไดโนหายาก', 1);

    // Permanent DIREZE + PlayerASA (the combination bonus) plus SVIP.
    const perm = DEMO.permanent;
    addPlayer.run({ eosId: perm.eosId, name: 'ณภัทร ศรีสุข', points: 48000, card: 540000, game: 2160000, lastClaim: null, tribe: '1784352902' });
    addAccount.run(perm.discordId, perm.username, 'ณภัทร', perm.eosId);
    addRank.run(perm.eosId, 'DIREZE', null, 1);
    addRank.run(perm.eosId, 'PlayerASA', null, 2);
    addRank.run(perm.eosId, 'SVIP', now + 40 * day, 3);
    addHistory.run(perm.eosId, 7, 48000, 'สะสมแต้มการ์ดออนไลน์', nowMs - 5 * hour * 1000);
    addBox.run(perm.eosId, 310, 'กล่องอาวุธระดับตำนาน', 2);

    // Only expired ranks: shown on the card, but nothing counts.
    const old = DEMO.expired;
    addPlayer.run({ eosId: old.eosId, name: 'วิชัย หมดเวลา', points: 300, card: 7200, game: 86400, lastClaim: nowMs - 30 * day * 1000, tribe: null });
    addAccount.run(old.discordId, old.username, null, old.eosId);
    addRank.run(old.eosId, 'VIP', now - 10 * day, 1);
    addRank.run(old.eosId, 'Default', now - 2 * day, 2);

    // A Discord account that has not linked an EOS ID on the web site yet.
    addAccount.run(DEMO.unlinked.discordId, DEMO.unlinked.username, 'เพื่อนใหม่', null);
  })();
}

module.exports = { openDatabase, DEMO, DEFAULT_SETTINGS };
