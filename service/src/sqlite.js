'use strict';
const fs = require('node:fs');
const { Database: WasmDatabase } = require('node-sqlite3-wasm');

// The service's SQLite database: SQLite compiled to WebAssembly, reading and writing the file on
// disk directly, so that installing the service compiles nothing. It offers the part of
// better-sqlite3's interface that the service uses: prepare() with get/all/run, exec, pragma,
// transaction and close. Positional parameters are passed as arguments, named ones as one object
// whose keys are the @names without the @; undefined binds as NULL. BLOBs come back as Uint8Array.
//
// This build locks a database with a directory beside it ("<file>.lock"), which a killed process
// leaves behind. The service holds that lock for as long as it runs (exclusive locking, which also
// lets the write-ahead log work without shared memory) and writes its process id to
// "<file>.owner", so that the next start can tell a lock left by a dead process from one held by a
// running service.
class Database {
  constructor(file) {
    this.file = file;
    releaseStaleLock(file);
    this.db = new WasmDatabase(file);
    this.statements = new Set();
    try {
      this.pragma('locking_mode = EXCLUSIVE');
      // The write-ahead log's usual setting, better-sqlite3's too: a commit survives a killed
      // process, and only checkpoints wait for the disk.
      this.pragma('synchronous = NORMAL');
      // The first read, which takes the lock.
      this.pragma('journal_mode = WAL');
    } catch (err) {
      // Another service's lock stays, and so does its owner file.
      this.db.close();
      throw err;
    }
    fs.writeFileSync(ownerFile(file), `${process.pid}\n`, { mode: 0o600 });
  }

  prepare(sql) {
    const statement = new Statement(this.db.prepare(sql));
    this.statements.add(statement);
    return statement;
  }

  exec(sql) {
    this.db.exec(sql);
  }

  pragma(source, { simple = false } = {}) {
    const rows = this.db.all(`PRAGMA ${source}`);
    return simple ? (rows.length > 0 ? Object.values(rows[0])[0] : undefined) : rows;
  }

  // Returns a function that runs fn in one transaction: committed when fn returns, rolled back
  // when it throws.
  transaction(fn) {
    return (...args) => {
      this.db.exec('BEGIN');
      try {
        const result = fn(...args);
        this.db.exec('COMMIT');
        return result;
      } catch (err) {
        if (this.db.inTransaction) this.db.exec('ROLLBACK');
        throw err;
      }
    };
  }

  // Statements hold the database open until they are finalized, so they go first.
  close() {
    if (!this.db.isOpen) return;
    for (const statement of this.statements) statement.finalize();
    this.statements.clear();
    this.db.close();
    fs.rmSync(ownerFile(this.file), { force: true });
  }
}

class Statement {
  constructor(statement) {
    this.statement = statement;
  }

  run(...params) {
    const { changes, lastInsertRowid } = this.statement.run(bindings(params));
    return { changes, lastInsertRowid };
  }

  // Reads every row, so that the statement is done and holds no read open; the service's get()
  // queries find one row.
  get(...params) {
    return this.statement.all(bindings(params))[0];
  }

  all(...params) {
    return this.statement.all(bindings(params));
  }

  finalize() {
    this.statement.finalize();
  }
}

function bindings(params) {
  const [first] = params;
  if (params.length === 1 && first !== null && typeof first === 'object' && !(first instanceof Uint8Array)) {
    return Object.fromEntries(Object.entries(first).map(([name, value]) => [`@${name}`, value ?? null]));
  }
  return params.map((value) => value ?? null);
}

function ownerFile(file) {
  return `${file}.owner`;
}

function releaseStaleLock(file) {
  const lock = `${file}.lock`;
  if (!fs.existsSync(lock)) return;
  let owner = NaN;
  try {
    owner = Number.parseInt(fs.readFileSync(ownerFile(file), 'utf8'), 10);
  } catch (err) {
    if (err.code !== 'ENOENT') throw err;
  }
  if (Number.isInteger(owner) && isRunning(owner)) {
    throw new Error(`${file} is in use by process ${owner} (remove ${lock} if that is no Velmora service)`);
  }
  fs.rmdirSync(lock);
}

function isRunning(pid) {
  try {
    process.kill(pid, 0);
    return true;
  } catch (err) {
    return err.code === 'EPERM';
  }
}

module.exports = { Database };
