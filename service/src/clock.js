'use strict';

// All time rules of the service (claim cooldowns, session ages, token and sign-in
// expiry, decay) read the time here, so tests and the admin interface can move the
// service's clock forward instead of waiting.
class Clock {
  constructor() {
    this.offsetMs = 0;
  }

  nowMs() {
    return Date.now() + this.offsetMs;
  }

  nowSeconds() {
    return Math.floor(this.nowMs() / 1000);
  }

  advance(seconds) {
    this.offsetMs += Math.round(seconds * 1000);
  }
}

module.exports = { Clock };
