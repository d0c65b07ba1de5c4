'use strict';
const { readConfig } = require('./config');
const { createService } = require('./app');

// Entry point. The first lines on standard output are KEY=value pairs so that a
// test harness can start the service on PORT=0 and read where it listens.
async function main() {
  const config = readConfig();
  const service = createService(config);
  const info = await service.start();
  process.stdout.write([
    `API_BASE_URL=${info.apiBaseUrl}`,
    `SOCKET_SERVER_URL=${info.socketServerUrl}`,
    `ADMIN_URL=${info.adminUrl}`,
    `ADMIN_TOKEN_FILE=${info.adminTokenFile}`,
    `DATA_DIR=${config.dataDir}`,
    `PORT=${info.port}`,
    'READY=1',
    '',
  ].join('\n'));
  let stopping = false;
  const stop = () => {
    if (stopping) return;
    stopping = true;
    service.close().then(() => process.exit(0), () => process.exit(1));
  };
  process.on('SIGINT', stop);
  process.on('SIGTERM', stop);
}

main().catch((err) => {
  console.error(`velmora service failed to start: ${err.message}`);
  process.exit(1);
});
