'use strict';
const { SignJWT, jwtVerify } = require('jose');
const { randomId } = require('./secrets');

const ISSUER = 'vel-mora-v2';
const AUDIENCE = 'velmora';

// Session tokens: HS256 JWTs. `ver` ties a token to the account's token_version, so
// raising that version (admin "revoke") refuses every token issued before it.
class TokenService {
  constructor({ secret, clock, db, ttlSeconds, renewSeconds }) {
    this.key = new TextEncoder().encode(secret);
    this.clock = clock;
    this.db = db;
    this.ttlSeconds = ttlSeconds;
    this.renewSeconds = renewSeconds;
    this.findAccount = db.prepare('SELECT * FROM accounts WHERE discord_id = ?');
  }

  async issue(account, ttlSeconds = this.ttlSeconds) {
    const iat = this.clock.nowSeconds();
    return new SignJWT({ eos_id: account.eos_id ?? null, username: account.username, ver: account.token_version })
      .setProtectedHeader({ alg: 'HS256', typ: 'JWT' })
      .setIssuer(ISSUER)
      .setAudience(AUDIENCE)
      .setSubject(account.discord_id)
      .setIssuedAt(iat)
      .setExpirationTime(iat + ttlSeconds)
      .setJti(randomId(12))
      .sign(this.key);
  }

  // Result: { account, claims } for a token this service accepts now, else null.
  async verify(token) {
    if (typeof token !== 'string' || token.length === 0 || token.length > 4096) return null;
    let claims;
    try {
      ({ payload: claims } = await jwtVerify(token, this.key, {
        issuer: ISSUER,
        audience: AUDIENCE,
        algorithms: ['HS256'],
        requiredClaims: ['exp', 'sub'],
        currentDate: new Date(this.clock.nowMs()),
      }));
    } catch {
      return null;
    }
    if (typeof claims.aud !== 'string') return null; // the app accepts only a plain audience
    const account = this.findAccount.get(String(claims.sub));
    if (!account || claims.ver !== account.token_version) return null;
    return { account, claims };
  }

  // A token with less than the renewal window left gets a fresh one in the check reply.
  needsRenewal(claims) {
    return claims.exp - this.clock.nowSeconds() < this.renewSeconds;
  }
}

function bearerToken(req) {
  const header = req.get('authorization');
  if (typeof header !== 'string') return null;
  const m = /^Bearer ([^\s]+)$/.exec(header.trim());
  return m ? m[1] : null;
}

module.exports = { TokenService, bearerToken, ISSUER, AUDIENCE };
