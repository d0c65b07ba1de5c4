#!/usr/bin/env python3
"""Measures the deployed Windows app under Wine on the signed-in, counting card with each scene
graph backend (--graphics=software|opengl|d3d11): CPU on the card, memory, what it logs, and how
long a close takes. Prints one table of medians; never asserts.

Usage: windows_backends.py DIST_FOLDER SESSION_SEEDER RUNS
Runs inside scripts/with-wine (a prefix and a display of its own); bench/windows-backends sets it
up.
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

from measure import (CARD_SECONDS, COUNTING_FROM, MEMBER, cpu_between, cpu_seconds,
                     issue_token, peak_rss_mib, start_service)

BACKENDS = ["software", "opengl", "d3d11"]


def wine(*arguments, **options):
    return subprocess.run(["wine", *arguments], capture_output=True, text=True, **options)


def wineserver_pid():
    for entry in Path("/proc").iterdir():
        if entry.name.isdigit():
            try:
                if (entry / "comm").read_text().startswith("wineserver"):
                    return int(entry.name)
            except OSError:
                pass
    return None


def resident_mib(pid):
    for line in Path(f"/proc/{pid}/status").read_text().splitlines():
        if line.startswith("VmRSS:"):
            return int(line.split()[1]) / 1024
    return None


def run(folder, backend, log):
    """One signed-in start: CPU per minute on the card from COUNTING_FROM to CARD_SECONDS (the
    app's process, and the wineserver working for it), memory at CARD_SECONDS, log lines per
    second, and the seconds from the close to the process's end."""
    env = dict(os.environ, WINEQT_FORCE_STDERR_LOGGING="1")
    with open(log, "w") as output:
        started = time.monotonic()
        proc = subprocess.Popen(["wine", str(folder / "velmora.exe"), f"--graphics={backend}"],
                                cwd=folder, env=env, stdout=output, stderr=subprocess.STDOUT)
        time.sleep(max(0.0, started + COUNTING_FROM - time.monotonic()))
        server = wineserver_pid()
        before, server_before = cpu_seconds(proc.pid), cpu_seconds(server)
        time.sleep(max(0.0, started + CARD_SECONDS - time.monotonic()))
        scale = 60 / (CARD_SECONDS - COUNTING_FROM)
        app_cpu = cpu_between(before, cpu_seconds(proc.pid)) * scale
        server_cpu = cpu_between(server_before, cpu_seconds(server)) * scale
        peak, resident = peak_rss_mib(proc.pid), resident_mib(proc.pid)
        closing = time.monotonic()
        wine(str(folder / "session_seeder.exe"), "close")
        try:
            proc.wait(timeout=20)
            closed = time.monotonic() - closing
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
            subprocess.run(["wineserver", "-k"])
            closed = None
    lines = len(Path(log).read_bytes().splitlines())
    return {"cpu": app_cpu * 1000, "server": server_cpu * 1000, "peak": peak,
            "resident": resident, "lines": lines / (time.monotonic() - started), "close": closed}


def signed_in_folder(dist, seeder, work, info):
    """A copy of the deployed folder with the seeder beside the app, a .env that names the run's
    service, and the demo member signed in through the Windows credential store."""
    folder = work / "velmora"
    shutil.copytree(dist, folder)
    shutil.copy2(seeder, folder / "session_seeder.exe")
    (folder / "data/app_assets/.env").write_text(
        f"API_BASE_URL={info['API_BASE_URL']}\nSOCKET_SERVER_URL={info['SOCKET_SERVER_URL']}\n")
    seeded = wine(str(folder / "session_seeder.exe"), "seed", issue_token(info),
                  MEMBER["discordId"], MEMBER["eosId"], MEMBER["username"])
    if seeded.returncode != 0:
        sys.exit(f"cannot seed the session: {seeded.stderr}")
    return folder


def median(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


def show(value, digits=0):
    return "—" if value is None else f"{value:.{digits}f}"


def main():
    dist, seeder, runs = Path(sys.argv[1]), Path(sys.argv[2]), int(sys.argv[3])
    work = Path(tempfile.mkdtemp())
    service, info = start_service(work / "service")
    try:
        folder = signed_in_folder(dist, seeder, work, info)
        results = {backend: [] for backend in BACKENDS}
        # Interleaved, so that a change in the machine's load reaches every backend alike.
        for number in range(runs):
            for backend in BACKENDS:
                results[backend].append(run(folder, backend, work / f"{backend}-{number}.log"))
        print(f"Medians of {runs} runs, signed in on the counting card, CPU from {COUNTING_FROM} s "
              f"to {CARD_SECONDS} s after the start, memory at {CARD_SECONDS} s.\n")
        print("| backend | CPU on the card, app (ms/min) | wineserver for it (ms/min) | "
              "peak resident (MiB) | resident (MiB) | log lines per second | close to end (s) |")
        print("|---|---:|---:|---:|---:|---:|---:|")
        for backend in BACKENDS:
            figures = results[backend]
            row = [median([f[key] for f in figures])
                   for key in ("cpu", "server", "peak", "resident", "lines", "close")]
            print(f"| {backend} | {show(row[0])} | {show(row[1])} | {show(row[2], 1)} | "
                  f"{show(row[3], 1)} | {show(row[4], 1)} | {show(row[5], 2)} |")
    finally:
        service.terminate()
        service.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
