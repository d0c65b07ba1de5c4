'use strict';
const fs = require('node:fs');
const path = require('node:path');
const crypto = require('node:crypto');

// Secrets are made on first start and live only in the data directory (owner-only
// permissions), so no key is ever part of the source tree.
function loadOrCreateSecret(dataDir, fileName, bytes = 32) {
  const file = path.join(dataDir, fileName);
  try {
    const text = fs.readFileSync(file, 'utf8').trim();
    if (text.length >= 32) return { value: text, file };
  } catch (err) {
    if (err.code !== 'ENOENT') throw err;
  }
  const value = crypto.randomBytes(bytes).toString('base64url');
  fs.writeFileSync(file, value + '\n', { mode: 0o600 });
  return { value, file };
}

function sha256(text) {
  return crypto.createHash('sha256').update(String(text), 'utf8').digest();
}

// Compares two texts in constant time (by their hashes, so lengths need not match).
function safeEqual(a, b) {
  return crypto.timingSafeEqual(sha256(a), sha256(b));
}

function randomId(bytes = 16) {
  return crypto.randomBytes(bytes).toString('base64url');
}

module.exports = { loadOrCreateSecret, safeEqual, sha256, randomId };
