'use strict';

// Every reply is the envelope { code, message, data }; `code` mirrors the HTTP status.
class ApiError extends Error {
  constructor(status, message, data) {
    super(message);
    this.status = status;
    this.data = data;
  }
}

function send(res, status, message, data) {
  const body = { code: status, message };
  if (data !== undefined) body.data = data;
  res.status(status).json(body);
}

// Express 4 does not catch rejected promises; this hands them to the error handler.
function route(fn) {
  return (req, res, next) => {
    Promise.resolve().then(() => fn(req, res, next)).catch(next);
  };
}

const MSG = {
  missing: (name) => `กรุณาระบุ ${name}`,
  invalid: (name) => `ข้อมูล ${name} ไม่ถูกต้อง`,
  tooLong: (name) => `ข้อมูล ${name} ยาวเกินไป`,
  badJson: 'ข้อมูลที่ส่งมาไม่ใช่ JSON ที่ถูกต้อง',
  tooLarge: 'ข้อมูลที่ส่งมามีขนาดใหญ่เกินไป',
  notFound: 'ไม่พบเส้นทางที่ร้องขอ',
  internal: 'เกิดข้อผิดพลาดภายในเซิร์ฟเวอร์ กรุณาลองใหม่ภายหลัง',
  signInAgain: 'กรุณาเข้าสู่ระบบด้วย Discord ใหม่',
};

// Reads one text member (query or body) with type, length and pattern checks.
// Lengths count UTF-16 units, as the app does.
function text(source, name, { required = true, max = 128, pattern = null } = {}) {
  const value = source ? source[name] : undefined;
  if (value === undefined || value === null || value === '') {
    if (required) throw new ApiError(400, MSG.missing(name));
    return null;
  }
  if (typeof value !== 'string') throw new ApiError(400, MSG.invalid(name));
  if (value.length > max) throw new ApiError(400, MSG.tooLong(name));
  if (pattern && !pattern.test(value)) throw new ApiError(400, MSG.invalid(name));
  return value;
}

function integer(source, name, { required = true, min = -Infinity, max = Infinity } = {}) {
  const value = source ? source[name] : undefined;
  if (value === undefined || value === null) {
    if (required) throw new ApiError(400, MSG.missing(name));
    return null;
  }
  if (!Number.isSafeInteger(value) || value < min || value > max) throw new ApiError(400, MSG.invalid(name));
  return value;
}

function bodyObject(req) {
  const body = req.body;
  if (body === null || typeof body !== 'object' || Array.isArray(body)) {
    throw new ApiError(400, 'กรุณาส่งข้อมูลเป็น JSON object');
  }
  return body;
}

const PATTERNS = {
  // EOS IDs are hex in practice; printable ASCII keeps "+" and "/" ids working too.
  eosId: /^[\x21-\x7e]+$/,
  // Device ids as the app builds them: letters, digits, "_", ".", ":" and "-".
  hwid: /^[A-Za-z0-9_.:-]+$/,
  version: /^\d{1,6}(\.\d{1,6}){0,5}$/,
  // Player names: anything printable, no control characters.
  name: /^[^\u0000-\u001f\u007f]+$/u,
};

function errorHandler(log) {
  // eslint-disable-next-line no-unused-vars
  return (err, req, res, next) => {
    if (res.headersSent) return res.end();
    if (err instanceof ApiError) return send(res, err.status, err.message, err.data);
    if (err && err.type === 'entity.parse.failed') return send(res, 400, MSG.badJson);
    if (err && err.type === 'entity.too.large') return send(res, 413, MSG.tooLarge);
    if (err && (err.type === 'encoding.unsupported' || err.type === 'charset.unsupported')) {
      return send(res, 415, 'ไม่รองรับการเข้ารหัสข้อมูลนี้');
    }
    if (err && typeof err.status === 'number' && err.status >= 400 && err.status < 500) {
      return send(res, err.status, MSG.invalid('คำขอ'));
    }
    log(`internal error on ${req.method} ${req.path}: ${err && err.stack ? err.stack : err}`);
    return send(res, 500, MSG.internal);
  };
}

module.exports = { ApiError, send, route, text, integer, bodyObject, PATTERNS, MSG, errorHandler };
