'use strict';
const { Server } = require('socket.io');
const { PATTERNS } = require('./http');

// JSON keeps the two parts apart even when they contain the separator characters.
const deviceRoom = (eosId, hwid) => `device:${JSON.stringify([eosId, hwid])}`;
const memberRoom = (discordId) => `member:${discordId}`;

// The Socket.IO endpoint. A socket joins the room of its device only together with
// the EOS ID of its token, so per-device events never reach another member who
// happens to send the same hwid.
function attachRealtime(httpServer, { tokens, cards, log, pingIntervalMs = 10000, pingTimeoutMs = 8000 }) {
  const io = new Server(httpServer, {
    serveClient: false,
    maxHttpBufferSize: 16 * 1024,
    pingInterval: pingIntervalMs,
    pingTimeout: pingTimeoutMs,
  });

  io.use((socket, next) => {
    const auth = socket.handshake.auth || {};
    tokens.verify(auth.token).then((verified) => {
      if (!verified) return next(new Error('Unauthorized'));
      const hwid = socket.handshake.query.hwid;
      if (hwid !== undefined && (typeof hwid !== 'string' || hwid.length > 128 || !PATTERNS.hwid.test(hwid))) {
        return next(new Error('Invalid hwid'));
      }
      socket.data.account = verified.account;
      socket.data.hwid = hwid || null;
      return next();
    }, () => next(new Error('Unauthorized')));
  });

  io.on('connection', (socket) => {
    const { account, hwid } = socket.data;
    socket.join(memberRoom(account.discord_id));
    if (hwid && account.eos_id) socket.join(deviceRoom(account.eos_id, hwid));
    // A new listener gets the current count at once instead of waiting for a change.
    socket.emit('useronline', cards.onlineCount());
  });

  cards.on('online-count', (n) => io.emit('useronline', n));
  cards.on('points', ({ eosId, hwid, points }) => {
    io.to(deviceRoom(eosId, hwid)).emit(`userpoints_${hwid}`, points);
  });
  cards.on('in-game', ({ eosId, hwid, mapName }) => {
    io.to(deviceRoom(eosId, hwid)).emit(`kickplayer_online_status_${hwid}`, {
      eosId,
      mapName,
      message: 'ตรวจพบการเข้าสู่ระบบเกม',
    });
  });
  cards.on('left-game', ({ eosId, hwid }) => {
    io.to(deviceRoom(eosId, hwid)).emit(`player_game_offline_${hwid}`, {
      eosId,
      message: 'ออกจากเกมแล้ว',
    });
  });

  return {
    io,
    // After a revocation the member's open connections go; their reconnect is refused.
    disconnectMember(discordId) {
      io.in(memberRoom(discordId)).disconnectSockets(true);
    },
    // The device identifier each open connection gave in its handshake.
    connectedDevices() {
      return [...io.of('/').sockets.values()].map((socket) => ({
        hwid: socket.data.hwid,
        discordId: socket.data.account.discord_id,
      }));
    },
    close() {
      return new Promise((resolve) => io.close(() => resolve()));
    },
    log,
  };
}

module.exports = { attachRealtime };
