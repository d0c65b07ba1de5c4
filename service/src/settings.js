'use strict';
const { DEFAULT_SETTINGS } = require('./db');

// Version policy and download links, kept in the settings table so the admin
// interface can change them while the service runs.
class Settings {
  constructor(db) {
    this.getStmt = db.prepare('SELECT value FROM settings WHERE key = ?');
    this.setStmt = db.prepare('INSERT OR REPLACE INTO settings (key, value) VALUES (?, ?)');
  }

  versionPolicy() {
    const policy = {};
    for (const key of Object.keys(DEFAULT_SETTINGS)) {
      const row = this.getStmt.get(key);
      policy[key] = row ? row.value : DEFAULT_SETTINGS[key];
    }
    return policy;
  }

  update(values) {
    for (const [key, value] of Object.entries(values)) {
      if (!Object.hasOwn(DEFAULT_SETTINGS, key)) throw new Error(`unknown setting ${key}`);
      this.setStmt.run(key, value);
    }
  }
}

module.exports = { Settings };
