'use strict';
const http = require('node:http');
const express = require('express');
const { Clock } = require('./clock');
const { openDatabase } = require('./db');
const { loadOrCreateSecret } = require('./secrets');
const { TokenService } = require('./tokens');
const { Settings } = require('./settings');
const { CardService } = require('./cards');
const { SignIn } = require('./signin');
const { attachRealtime } = require('./realtime');
const { authRoutes } = require('./routes/auth');
const { versionRoutes } = require('./routes/version');
const { cardRoutes } = require('./routes/card');
const { profileRoutes } = require('./routes/profile');
const { adminRoutes } = require('./admin');
const { send, MSG, errorHandler } = require('./http');

const HOST_HEADER = /^[A-Za-z0-9.-]+(:\d{1,5})?$|^\[[0-9A-Fa-f:.]+\](:\d{1,5})?$/;

// Builds the whole service on one HTTP server; start() listens, close() releases
// the port, the sockets, the sweep timer and the database.
function createService(config, { clock = new Clock(), log = (line) => console.error(line) } = {}) {
  const db = openDatabase(config.dataDir, clock);
  const signing = loadOrCreateSecret(config.dataDir, 'signing-secret', 48);
  const admin = loadOrCreateSecret(config.dataDir, 'admin-token', 32);
  const tokens = new TokenService({
    secret: signing.value, clock, db,
    ttlSeconds: config.tokenTtlSeconds, renewSeconds: config.tokenRenewSeconds,
  });
  const settings = new Settings(db);
  const cards = new CardService({ db, clock, sessionTimeoutSeconds: config.sessionTimeoutSeconds });
  const signIn = new SignIn({ db, clock, tokens, attemptSeconds: config.signInAttemptSeconds });

  const app = express();
  app.disable('x-powered-by');
  app.set('query parser', 'simple'); // flat query values only; repeated keys become arrays and fail validation
  const server = http.createServer(app);
  const realtime = attachRealtime(server, {
    tokens, cards, log, pingIntervalMs: config.pingIntervalMs, pingTimeoutMs: config.pingTimeoutMs,
  });

  let localOrigin = null;
  // The sign-in page link must lie on the origin the app talks to: the configured
  // public origin, else the Host the request came in on, else the bound address.
  const originFor = (req) => {
    if (config.publicOrigin) return config.publicOrigin;
    const host = req.get('host');
    return host && HOST_HEADER.test(host) ? `http://${host}` : localOrigin;
  };

  // Every reply's Date is the clock the service judges by, moved forward or not: clients take
  // the service's time from it.
  app.use((req, res, next) => {
    res.setHeader('Date', new Date(clock.nowMs()).toUTCString());
    next();
  });
  app.use(express.json({ limit: '16kb', strict: false }));
  app.use(authRoutes({ signIn, db, originFor }));
  const recentVersionChecks = [];
  app.use(versionRoutes({ settings, recentVersionChecks }));
  app.use(profileRoutes({ db }));
  app.use('/ruvurav', cardRoutes({ tokens, cards, settings }));
  app.use('/admin', adminRoutes({
    db, clock, adminToken: admin.value, tokens, cards, settings, signIn, realtime, recentVersionChecks,
  }));
  app.use((req, res) => send(res, 404, MSG.notFound));
  app.use(errorHandler(log));

  let sweepTimer = null;
  return {
    app, db, clock, tokens, cards, server,
    adminToken: admin.value,
    adminTokenFile: admin.file,
    start() {
      return new Promise((resolve, reject) => {
        server.once('error', reject);
        server.listen(config.port, config.host, () => {
          server.off('error', reject);
          const { port } = server.address();
          const host = displayHost(config.host);
          localOrigin = `http://${host}:${port}`;
          sweepTimer = setInterval(() => cards.sweep(), 5000);
          sweepTimer.unref();
          resolve({
            port,
            origin: localOrigin,
            apiBaseUrl: `${localOrigin}/ruvurav`,
            socketServerUrl: `${localOrigin}/`,
            adminUrl: `${localOrigin}/admin`,
            adminTokenFile: admin.file,
          });
        });
      });
    },
    async close() {
      clearInterval(sweepTimer);
      await realtime.close(); // also closes the HTTP server
      server.closeAllConnections?.();
      db.close();
    },
  };
}

// A wildcard bind is reached through loopback on this machine; IPv6 needs brackets.
function displayHost(host) {
  if (host === '0.0.0.0' || host === '') return '127.0.0.1';
  if (host === '::') return '[::1]';
  return host.includes(':') ? `[${host}]` : host;
}

module.exports = { createService };
