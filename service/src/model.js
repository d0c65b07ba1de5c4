'use strict';

// Points one claim earns per rank; a rank named twice counts once.
const RANK_RATES = { Default: 2, '30Day': 2, 'VoteVEXA[TH]': 2, VIP: 4, SVIP: 6, Alpha: 10 };
const COMBO_BONUS = 1; // permanent DIREZE together with permanent PlayerASA

function rankView(rank, nowSeconds) {
  const permanent = rank.expires_at === null;
  return {
    name: rank.name,
    expiresAtTimestamp: permanent ? 0 : rank.expires_at,
    expiresAt: permanent ? 'ไม่มีวันหมดอายุ' : thaiDateTime(rank.expires_at),
    isExpired: !permanent && rank.expires_at <= nowSeconds,
    isPermanent: permanent,
  };
}

function pointsPerClaim(views) {
  const active = views.filter((r) => !r.isExpired);
  const seen = new Set();
  const parts = [];
  let sum = 0;
  for (const r of active) {
    if (Object.hasOwn(RANK_RATES, r.name) && !seen.has(r.name)) {
      seen.add(r.name);
      sum += RANK_RATES[r.name];
      parts.push(`${r.name} +${RANK_RATES[r.name]}`);
    }
  }
  const has = (name) => active.some((r) => r.isPermanent && r.name === name);
  if (has('DIREZE') && has('PlayerASA')) {
    sum += COMBO_BONUS;
    parts.push(`DIREZE+PlayerASA +${COMBO_BONUS}`);
  }
  return { points: sum, breakdown: parts.join(', ') };
}

// Display text in Thai time (UTC+7, no daylight saving): dd/MM/yyyy HH:mm.
function thaiDateTime(seconds) {
  const d = new Date((seconds + 7 * 3600) * 1000);
  const p = (n) => String(n).padStart(2, '0');
  return `${p(d.getUTCDate())}/${p(d.getUTCMonth() + 1)}/${d.getUTCFullYear()} ${p(d.getUTCHours())}:${p(d.getUTCMinutes())}`;
}

function iso(ms) {
  return ms === null || ms === undefined ? null : new Date(ms).toISOString();
}

// Dotted versions compare number by number; a missing part counts as 0 (3.1 == 3.1.0).
function compareVersions(a, b) {
  const pa = a.split('.').map(Number);
  const pb = b.split('.').map(Number);
  for (let i = 0; i < Math.max(pa.length, pb.length); i++) {
    const x = pa[i] ?? 0;
    const y = pb[i] ?? 0;
    if (x !== y) return x < y ? -1 : 1;
  }
  return 0;
}

function versionVerdict(version, policy) {
  const belowMin = compareVersions(version, policy.minVersion) < 0;
  const belowLatest = compareVersions(version, policy.lastVersion) < 0;
  return {
    needsUpdate: belowMin || belowLatest,
    isForceUpdate: belowMin,
    hasNewVersion: belowMin || belowLatest,
    minVersion: policy.minVersion,
    lastVersion: policy.lastVersion,
    downloadUrl: policy.downloadUrl,
    downloadUrlMsix: policy.downloadUrlMsix,
    downloadUrlApk: policy.downloadUrlApk,
  };
}

module.exports = { RANK_RATES, rankView, pointsPerClaim, thaiDateTime, iso, compareVersions, versionVerdict };
