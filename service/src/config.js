'use strict';
const path = require('node:path');

// Every setting comes from the environment so that a test (or a second copy of the
// service) can run on its own port and data directory without editing files.
function readConfig(env = process.env) {
  const host = env.HOST && env.HOST.trim() ? env.HOST.trim() : '127.0.0.1';
  const portText = env.PORT === undefined || env.PORT === '' ? '8787' : env.PORT;
  const port = Number(portText);
  if (!Number.isInteger(port) || port < 0 || port > 65535) {
    throw new Error(`PORT must be an integer between 0 and 65535, got "${portText}"`);
  }
  const dataDir = path.resolve(env.DATA_DIR && env.DATA_DIR.trim()
    ? env.DATA_DIR.trim()
    : path.join(__dirname, '..', 'data'));
  return {
    host,
    port,
    dataDir,
    // Optional public origin for the sign-in page link when the service sits behind a proxy.
    publicOrigin: env.PUBLIC_ORIGIN ? env.PUBLIC_ORIGIN.replace(/\/+$/, '') : null,
    tokenTtlSeconds: positiveInt(env.TOKEN_TTL_SECONDS, 7 * 24 * 3600),
    tokenRenewSeconds: positiveInt(env.TOKEN_RENEW_SECONDS, 24 * 3600),
    signInAttemptSeconds: positiveInt(env.SIGNIN_ATTEMPT_SECONDS, 300),
    sessionTimeoutSeconds: positiveInt(env.SESSION_TIMEOUT_SECONDS, 60),
    // Engine.IO heartbeat; tests that run the app in virtual time stretch the allowance.
    pingIntervalMs: positiveInt(env.PING_INTERVAL_MS, 10000),
    pingTimeoutMs: positiveInt(env.PING_TIMEOUT_MS, 8000),
  };
}

function positiveInt(text, fallback) {
  if (text === undefined || text === '') return fallback;
  const n = Number(text);
  if (!Number.isInteger(n) || n <= 0) throw new Error(`expected a positive integer, got "${text}"`);
  return n;
}

module.exports = { readConfig };
