'use strict';
// The genuine Socket.IO 4 server on a loopback port, for the C++ client's interop tests.
// Settings come from the environment (PING_INTERVAL, PING_TIMEOUT in ms; PORT, 0 for a free
// one). It reports on standard output, one line each: "PORT=<n>" once listening, then
// "HANDSHAKE <json>" for every CONNECT,
// "CONNECTION <json>" for every accepted one, "DISCONNECT <json>", "EVENT <json>", "DONE <command>". It obeys one JSON
// command per line on standard input:
//   {"cmd":"emit","event":"name","args":[...]}   emit to every socket
//   {"cmd":"raw","message":"42[...]"}            write one Engine.IO message as it stands
//   {"cmd":"disconnect"}                         server-side disconnect of every socket
//   {"cmd":"drop"}                               close every connection without a word
//   {"cmd":"silence"}                            stop pinging, keep every connection open
//   {"cmd":"resume"}                             ping the silenced connections again
//   {"cmd":"restart"}                            close everything, listen again on the same port
//   {"cmd":"refuse","token":"…"}                 turn that token away from now on
// A CONNECT whose auth token is "refused" or a refused one is turned away with the error
// "Unauthorized".
const http = require('node:http');
const readline = require('node:readline');
const { Server } = require('socket.io');

const options = {
  pingInterval: Number(process.env.PING_INTERVAL || 25000),
  pingTimeout: Number(process.env.PING_TIMEOUT || 20000),
  maxHttpBufferSize: 2e6,
  transports: ['websocket'],
};

let httpServer;
let io;
let port = Number(process.env.PORT || 0);
const refused = new Set(['refused']);

function report(kind, value) {
  process.stdout.write(`${kind} ${JSON.stringify(value)}\n`);
}

function start(onListening) {
  httpServer = http.createServer();
  io = new Server(httpServer, options);
  io.use((socket, next) => {
    report('HANDSHAKE', { auth: socket.handshake.auth });
    if (refused.has((socket.handshake.auth || {}).token)) return next(new Error('Unauthorized'));
    next();
  });
  io.on('connection', (socket) => {
    report('CONNECTION', { id: socket.id, auth: socket.handshake.auth, query: socket.handshake.query });
    socket.onAny((event, ...args) => report('EVENT', { event, args }));
    socket.on('disconnect', (reason) => report('DISCONNECT', { reason }));
  });
  httpServer.listen(port, '127.0.0.1', () => {
    port = httpServer.address().port;
    onListening();
  });
}

function connections() {
  return [...io.of('/').sockets.values()].map((socket) => socket.conn);
}

const commands = {
  emit: (c, done) => { io.emit(c.event, ...(c.args || [])); done(); },
  raw: (c, done) => { connections().forEach((conn) => conn.write(c.message)); done(); },
  disconnect: (c, done) => { io.disconnectSockets(false); done(); },
  drop: (c, done) => { connections().forEach((conn) => conn.close()); done(); },
  silence: (c, done) => {
    for (const conn of connections()) {
      clearTimeout(conn.pingIntervalTimer);
      clearTimeout(conn.pingTimeoutTimer);
      conn.pingIntervalTimer = null;
      conn.pingTimeoutTimer = null;
      conn.schedulePing = () => {};
    }
    done();
  },
  resume: (c, done) => {
    for (const conn of connections()) {
      // Back to engine.io's own scheduling, which answers each pong with the next ping.
      delete conn.schedulePing;
      conn.schedulePing();
    }
    done();
  },
  refuse: (c, done) => { refused.add(c.token); done(); },
  restart: (c, done) => { io.close(() => start(done)); },
};

start(() => process.stdout.write(`PORT=${port}\n`));

readline.createInterface({ input: process.stdin }).on('line', (line) => {
  const command = JSON.parse(line);
  commands[command.cmd](command, () => process.stdout.write(`DONE ${command.cmd}\n`));
});
process.stdin.on('end', () => process.exit(0));
