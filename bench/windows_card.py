#!/usr/bin/env python3
"""Measures the deployed Windows app under Wine as it ships (no backend named: the software
renderer) against the floor built with the same Windows kit (drawing with the software renderer
too), both in the same Wine: start to
first frame, peak memory, CPU and wake-ups on the counting card, and the installer's and the
folder's size. Prints one table of medians; never asserts.

Usage: windows_card.py DIST_FOLDER INSTALLER SESSION_SEEDER FLOOR_EXE RUNS
Runs inside scripts/with-wine (a prefix and a display of its own); bench/run sets it up.
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

from measure import (CARD_LINE, CARD_SECONDS, COUNTING_FROM, FRAME_LINE, START_TIMEOUT,
                     cpu_between, cpu_seconds, median, peak_rss_mib, process_tree, ratio, show,
                     start_service, wakeups, wakeups_per_second, watch_lines)
from windows_backends import signed_in_folder, wine


def spawn(command, folder, timing, app):
    # Wine hands QT_ variables to Windows programs only when they come WINE-prefixed.
    env = dict(os.environ, WINEQT_FORCE_STDERR_LOGGING="1")
    if not app:
        # The floor draws as the app ships, with Qt Quick's software renderer.
        env["WINEQT_QUICK_BACKEND"] = "software"
    if timing:
        env["WINEQT_LOGGING_RULES"] = "qt.scenegraph.time.renderloop=true;velmora.view.debug=true"
    return subprocess.Popen(["wine", *command], cwd=folder, env=env, stdin=subprocess.DEVNULL,
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                            errors="replace")


def end(proc, folder, app):
    """The app by its close button's message, as a member closes it; the floor, and an app that
    does not end, by a kill of the whole tree."""
    if app:
        wine(str(folder / "session_seeder.exe"), "close")
        try:
            proc.wait(timeout=20)
            return
        except subprocess.TimeoutExpired:
            pass
    for pid in process_tree(proc.pid):
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
    proc.wait()


def start_run(command, folder, app):
    """Seconds from the spawn to the first frame that shows the content: the app's first frame
    after its card was made, the floor's first swapped frame."""
    started = time.monotonic()
    proc = spawn(command, folder, True, app)
    wanted = FRAME_LINE if app else "first frame presented"
    seen, lines, done = watch_lines(proc, started, [wanted], CARD_LINE if app else None)
    done.wait(START_TIMEOUT * 2)
    end(proc, folder, app)
    if wanted not in seen:
        print(f"  {command[0]}: no first frame; its output:", *lines[-10:], sep="\n    ",
              file=sys.stderr)
    return seen.get(wanted)


def card_run(command, folder, app):
    """CPU per minute and wake-ups per second from COUNTING_FROM to CARD_SECONDS, peak resident
    memory at CARD_SECONDS."""
    started = time.monotonic()
    proc = spawn(command, folder, False, app)
    threading.Thread(target=proc.stdout.read, daemon=True).start()
    time.sleep(max(0.0, started + COUNTING_FROM - time.monotonic()))
    before, woken = cpu_seconds(proc.pid), wakeups(proc.pid)
    time.sleep(max(0.0, started + CARD_SECONDS - time.monotonic()))
    span = CARD_SECONDS - COUNTING_FROM
    figures = {"cpu": cpu_between(before, cpu_seconds(proc.pid)) * 60 / span * 1000,
               "wakeups": wakeups_per_second(proc.pid, woken, span),
               "peak": peak_rss_mib(proc.pid)}
    end(proc, folder, app)
    return figures


def folder_mib(folder):
    return sum(f.stat().st_size for f in folder.rglob("*") if f.is_file()) / 2**20


def main():
    dist, installer, seeder = Path(sys.argv[1]), Path(sys.argv[2]), Path(sys.argv[3])
    floor_exe, runs = Path(sys.argv[4]), int(sys.argv[5])
    work = Path(tempfile.mkdtemp())
    service, info = start_service(work / "service")
    try:
        folder = signed_in_folder(dist, seeder, work, info)
        # The floor beside the app, so that it loads the same deployed Qt.
        shutil.copy2(floor_exe, folder / "floor.exe")
        programs = {"velmora": ([str(folder / "velmora.exe")], True),
                    "floor": ([str(folder / "floor.exe")], False)}
        for command, app in programs.values():
            start_run(command, folder, app)  # warms the file cache and the prefix; not counted
        starts = {name: [] for name in programs}
        cards = {name: [] for name in programs}
        # Interleaved, so that a change in the machine's load reaches both alike.
        for _ in range(runs):
            for name, (command, app) in programs.items():
                starts[name].append(start_run(command, folder, app))
                cards[name].append(card_run(command, folder, app))
        rows = [("start to first frame (ms)",
                 {n: median(starts[n]) and median(starts[n]) * 1000 for n in programs}, 0),
                ("peak resident memory after 30 s (MiB)",
                 {n: median(c["peak"] for c in cards[n]) for n in programs}, 1),
                ("CPU on the card, session counting (ms/min)",
                 {n: median(c["cpu"] for c in cards[n]) for n in programs}, 0),
                ("wake-ups per second on the card", {n: median(c["wakeups"] for c in cards[n])
                                                     for n in programs}, 1)]
        print(f"Windows under Wine, medians of {runs} runs each, interleaved; the app as it ships "
              f"(the software renderer), the floor built with the same kit, started from the "
              f"app's folder and drawing with the software renderer too.\n")
        print("| figure | Velmora | floor | Velmora / floor |")
        print("|---|---:|---:|---:|")
        for label, values, digits in rows:
            a, b = values["velmora"], values["floor"]
            print(f"| {label} | {show(a, digits)} | {show(b, digits)} | {ratio(a, b)} |")
        print(f"| installer {installer.name} (MiB) | {installer.stat().st_size / 2**20:.1f} | — "
              f"| — |")
        print(f"| the app's folder {dist.name} (MiB) | {folder_mib(dist):.1f} | — | — |")
        print()
    finally:
        service.terminate()
        service.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
