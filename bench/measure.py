#!/usr/bin/env python3
"""Measures Velmora, the floor (bench/baseline), the floor with the waits (the same window shown
after the keychain read, the realtime connection and the card session's start) and the browser
(Chromium showing bench/card.html), prints one table of medians with the ratios of the same run,
then Velmora with its window unmapped against the background runner (velmora-session), its
memory over a long counting card and a long unmapped one, and what its running parts allocate
per tick.

Usage: measure.py APP_TREE BASELINE_FOLDER RUNS
Runs inside a private D-Bus session whose keyring is unlocked; HOME and the XDG folders point at
throw-away folders (bench/run sets all of that up).
"""
import concurrent.futures
import json
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request
from pathlib import Path

BENCH = Path(__file__).resolve().parent
ROOT = BENCH.parent
MEMBER = {"discordId": "100000000000000001", "username": "somchai_vip",
          "global_name": "สมชาย ใจดี", "eosId": "0002a1b2c3d4e5f60718293a4b5c6d01"}
CARD_SECONDS = 30        # memory is read this long after the start
COUNTING_FROM = 10       # the counting window runs from here to CARD_SECONDS
BACKGROUND_SETTLE = 2    # after the unmap, before the background window begins
BACKGROUND_SECONDS = 20  # the background window, after the window was unmapped
HIDDEN_MEMORY_SECONDS = 60  # the unmapped app's (and the runner's) memory is read this long after
START_TIMEOUT = 20
# The long counting card: resident memory is read at both marks of one run.
GROWTH_MARKS = [int(m) for m in os.environ.get("BENCH_GROWTH_MINUTES", "2,12").split(",")]
# The allocation count is the difference between two runs on the card of these lengths.
ALLOCATION_SECONDS = (35, 65)
# The scene graph's timing log writes one of these after every frame, in both render loops.
FRAME_LINE = "frame rendered"
# The full card's view says so when it has been made (off unless the log rules enable it).
CARD_LINE = "full card shown"
# Loopback only: a proxy from the environment must not see the service's traffic.
LOOPBACK = urllib.request.build_opener(urllib.request.ProxyHandler({}))


def start_service(data_dir):
    env = dict(os.environ, PORT="0", DATA_DIR=str(data_dir))
    proc = subprocess.Popen(["node", str(ROOT / "service/src/server.js")], env=env,
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    info = {}
    for line in proc.stdout:
        key, _, value = line.strip().partition("=")
        info[key] = value
        if key == "READY":
            break
    # Keeps reading so that the service never blocks on a full pipe.
    threading.Thread(target=proc.stdout.read, daemon=True).start()
    return proc, info


def issue_token(info):
    admin_token = Path(info["ADMIN_TOKEN_FILE"]).read_text().strip()
    body = json.dumps({"discordId": MEMBER["discordId"], "expiresIn": 7 * 86400}).encode()
    request = urllib.request.Request(info["ADMIN_URL"] + "/tokens/issue", data=body, headers={
        "Content-Type": "application/json", "X-Admin-Token": admin_token})
    with LOOPBACK.open(request) as reply:
        data = json.load(reply)["data"]
    return data["token"] if isinstance(data, dict) else data


def ini_text(value):
    return '"' + value.replace("\\", "\\\\").replace('"', '\\"') + '"'


def seed_session(token):
    """A remembered Discord sign-in, as the app leaves it: preferences plus the keychain entry."""
    user = {"id": MEMBER["discordId"], "username": MEMBER["username"],
            "global_name": MEMBER["global_name"], "eos_id": MEMBER["eosId"]}
    folder = Path(os.environ["XDG_CONFIG_HOME"]) / "velmora"
    folder.mkdir(parents=True, exist_ok=True)
    (folder / "velmora.ini").write_text(
        "[General]\n"
        "AuthProtocol=discord-v2\n"
        f"DiscordUser={ini_text(json.dumps(user, ensure_ascii=False, separators=(',', ':')))}\n"
        "RememberDiscord=true\n"
        f"EosID={MEMBER['eosId']}\n"
        f"PlayerName={ini_text(MEMBER['global_name'])}\n", encoding="utf-8")
    # QtKeychain's libsecret schema: the key is "user", the service name is "server".
    subprocess.run(["secret-tool", "store", "--label=velmora", "xdg:schema", "org.qt.keychain",
                    "user", "SessionToken", "server", "velmora", "type", "plaintext"],
                   input=token, text=True, check=True)


def copy_tree(build, info, into):
    """The app's installed tree, with a .env that points at this run's service."""
    tree = into / "velmora"
    tree.mkdir()
    shutil.copy2(build / "velmora", tree)
    shutil.copy2(build / "velmora-session", tree)
    for library in build.glob("lib*.so"):
        shutil.copy2(library, tree)
    shutil.copytree(build / "data", tree / "data")
    (tree / "data/app_assets/.env").write_text(
        f"API_BASE_URL={info['API_BASE_URL']}\nSOCKET_SERVER_URL={info['SOCKET_SERVER_URL']}\n")
    return tree / "velmora"


def chromium_command(profile):
    command = ["chromium", "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
               "--disable-background-networking", "--disable-component-update", "--disable-sync",
               f"--user-data-dir={profile}", "--window-size=500,600", "--enable-logging=stderr",
               "--v=0"]
    if os.geteuid() == 0:
        command.append("--no-sandbox")
    return command + [(BENCH / "card.html").as_uri()]


class Program:
    """One of the measured programs, started in one display path."""

    def __init__(self, name, command, qt=True, env=None):
        self.name, self.command, self.qt, self.env = name, command, qt, env or {}

    def spawn(self, display, extra_env=None):
        env = dict(os.environ)
        env.pop("DISPLAY", None)
        if self.qt:
            env["QT_QPA_PLATFORM"] = "xcb" if display else "offscreen"
        if display:
            env["DISPLAY"] = display
        env.update(self.env)
        env.update(extra_env or {})
        profile = Path(tempfile.mkdtemp(prefix="bench-profile-"))
        command = self.command(profile) if callable(self.command) else self.command
        proc = subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                                errors="replace", start_new_session=True)
        proc.profile = profile
        return proc


def stop(proc):
    try:
        os.killpg(proc.pid, signal.SIGTERM)
        proc.wait(5)
    except subprocess.TimeoutExpired:
        os.killpg(proc.pid, signal.SIGKILL)
        proc.wait()
    except ProcessLookupError:
        proc.wait()
    shutil.rmtree(proc.profile, ignore_errors=True)


def watch_lines(proc, started, wanted, after=None):
    """Times (seconds since `started`) at which the first line containing each wanted text came,
    and every line seen; keeps draining the output afterwards. With `after`, a wanted text
    counts only once a line containing `after` has come."""
    seen, lines, done = {}, [], threading.Event()

    def read():
        opened = after is None
        for line in proc.stdout:
            now = time.monotonic() - started
            if len(lines) < 400:
                lines.append(line.rstrip())
            opened = opened or after in line
            for text in wanted:
                if opened and text.lower() in line.lower() and text not in seen:
                    seen[text] = now
            if len(seen) == len(wanted):
                done.set()
        done.set()

    threading.Thread(target=read, daemon=True).start()
    return seen, lines, done


def process_tree(root_pid):
    parents = {}
    for entry in Path("/proc").iterdir():
        if entry.name.isdigit():
            try:
                fields = (entry / "stat").read_text().rsplit(")", 1)[1].split()
                parents[int(entry.name)] = int(fields[1])
            except (OSError, IndexError):
                pass
    tree, grown = {root_pid}, True
    while grown:
        more = {pid for pid, parent in parents.items() if parent in tree} - tree
        tree |= more
        grown = bool(more)
    return tree


def cpu_seconds(root_pid):
    """On-CPU time of every thread of the tree, in nanoseconds as the scheduler counts it (the
    clock-tick counters of /proc/PID/stat are too coarse for a mostly idle program), and the
    same from those counters, which keep the time of threads that have ended."""
    total, ticks = 0, 0
    for pid in process_tree(root_pid):
        for task in Path(f"/proc/{pid}/task").glob("*"):
            try:
                total += int((task / "schedstat").read_text().split()[0])
            except (OSError, IndexError):
                pass
        try:
            fields = Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
            ticks += int(fields[11]) + int(fields[12])
        except (OSError, IndexError):
            pass
    return total / 1e9, ticks / os.sysconf("SC_CLK_TCK")


def wakeups(root_pid):
    """Wake-ups of every thread of the tree: its voluntary context switches, each a sleep that
    something ended (being put off the CPU by a busy machine does not count)."""
    total = 0
    for pid in process_tree(root_pid):
        for task in Path(f"/proc/{pid}/task").glob("*"):
            try:
                status = (task / "status").read_text()
                total += sum(int(n) for n in re.findall(r"^voluntary_ctxt_switches:\s+(\d+)",
                                                          status, re.M))
            except OSError:
                pass
    return total


def wakeups_per_second(pid, before, seconds):
    """Wake-ups per second since the reading `before`; a thread that ended in between took its
    count along, which would make the difference negative, so it counts no less than none."""
    return max(wakeups(pid) - before, 0) / seconds


def cpu_between(before, after):
    """Seconds on CPU between two readings; when a thread ended in between, its time left the
    fine sum, and the coarse one stands."""
    fine = after[0] - before[0]
    return fine if fine >= 0 else after[1] - before[1]


def pss_mib(root_pid):
    """Proportional set size of the tree: shared pages split between the processes sharing them,
    so that a many-process browser is not counted several times over."""
    total = 0
    for pid in process_tree(root_pid):
        try:
            rollup = Path(f"/proc/{pid}/smaps_rollup").read_text()
            total += int(re.search(r"^Pss:\s+(\d+)", rollup, re.M).group(1))
        except (OSError, AttributeError):
            pass
    return total / 1024


def peak_rss_mib(root_pid):
    total = 0
    for pid in process_tree(root_pid):
        try:
            status = Path(f"/proc/{pid}/status").read_text()
            total += int(re.search(r"VmHWM:\s+(\d+)", status).group(1))
        except (OSError, AttributeError):
            pass
    return total / 1024


def start_run(program, display):
    """Seconds from spawn to the first frame that shows the program's content: Velmora's first
    frame rendered after its signed-in card was made, the floor's first swapped frame, the
    browser's first presented frame."""
    rules = "qt.scenegraph.time.renderloop=true;velmora.view.debug=true"
    env = {"QSG_INFO": "1", "QT_LOGGING_RULES": rules}
    started = time.monotonic()
    proc = program.spawn(display, env)
    card = program.name.startswith("velmora")
    wanted = FRAME_LINE if card else "first frame presented"
    seen, lines, done = watch_lines(proc, started, [wanted], CARD_LINE if card else None)
    done.wait(START_TIMEOUT)
    time.sleep(0.5)
    stop(proc)
    moment = seen.get(wanted)
    if moment is None:
        print(f"  {program.name}: no first frame within {START_TIMEOUT} s; its output:",
              *lines[-15:], sep="\n    ", file=sys.stderr)
    return moment, lines


def sleep_until(moment):
    time.sleep(max(0.0, moment - time.monotonic()))


def unmap_windows(proc, display):
    """Unmaps the program's windows as a window manager does when it minimises them; False when
    it had none mapped."""
    env = dict(os.environ, DISPLAY=display)
    windows = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(proc.pid)],
                             env=env, capture_output=True, text=True).stdout.split()
    for window in windows:
        subprocess.run(["xdotool", "windowunmap", window], env=env, check=False)
    return bool(windows)


def long_run(program, display, hidden_memory=False):
    """Peak memory after CARD_SECONDS, CPU seconds per minute and wake-ups per second on the
    card; on X also in the background, with the window unmapped as a window manager does when it
    minimises, and with `hidden_memory` the resident memory a minute after the unmap."""
    started = time.monotonic()
    proc = program.spawn(display)
    threading.Thread(target=proc.stdout.read, daemon=True).start()
    sleep_until(started + COUNTING_FROM)
    before, woken = cpu_seconds(proc.pid), wakeups(proc.pid)
    sleep_until(started + CARD_SECONDS)
    span = CARD_SECONDS - COUNTING_FROM
    counting = cpu_between(before, cpu_seconds(proc.pid)) * 60 / span
    shown_wakeups = wakeups_per_second(proc.pid, woken, span)
    memory = peak_rss_mib(proc.pid), pss_mib(proc.pid)
    background = hidden_wakeups = hidden_rss = hidden_anonymous = None
    if display and program.qt and proc.poll() is None:
        if not unmap_windows(proc, display):
            print(f"  {program.name}: no mapped window to unmap", file=sys.stderr)
        else:
            unmapped = time.monotonic()
            sleep_until(unmapped + BACKGROUND_SETTLE)
            before, woken = cpu_seconds(proc.pid), wakeups(proc.pid)
            time.sleep(BACKGROUND_SECONDS)
            background = cpu_between(before, cpu_seconds(proc.pid)) * 60 / BACKGROUND_SECONDS
            hidden_wakeups = wakeups_per_second(proc.pid, woken, BACKGROUND_SECONDS)
            if hidden_memory:
                sleep_until(unmapped + HIDDEN_MEMORY_SECONDS)
                hidden_rss, hidden_anonymous = resident_mib(proc.pid), anonymous_mib(proc.pid)
    alive = proc.poll() is None
    stop(proc)
    if not alive:
        print(f"  {program.name} ended before its run was over", file=sys.stderr)
        return {}
    return {"memory": memory[0], "pss": memory[1], "counting": counting,
            "wakeups": shown_wakeups, "background": background,
            "hidden_wakeups": hidden_wakeups, "hidden_rss": hidden_rss,
            "hidden_anonymous": hidden_anonymous}


def runner_run(runner):
    """The background runner on the same stored session: `velmora-session start` launches it;
    its CPU and wake-ups from BACKGROUND_SETTLE after its start, and its resident memory
    HIDDEN_MEMORY_SECONDS after it, as for the unmapped app."""
    started = time.monotonic()
    subprocess.run([str(runner), "start"], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=30, check=False)
    lock = Path(os.environ["XDG_RUNTIME_DIR"]) / "velmora-session.lock"
    try:
        pid = int(lock.read_text().split()[0])
    except (OSError, ValueError, IndexError):
        print("  velmora-session: no runner started", file=sys.stderr)
        return {}
    figures = {}
    try:
        sleep_until(started + BACKGROUND_SETTLE)
        before, woken = cpu_seconds(pid), wakeups(pid)
        time.sleep(BACKGROUND_SECONDS)
        figures["background"] = cpu_between(before, cpu_seconds(pid)) * 60 / BACKGROUND_SECONDS
        figures["hidden_wakeups"] = wakeups_per_second(pid, woken, BACKGROUND_SECONDS)
        sleep_until(started + HIDDEN_MEMORY_SECONDS)
        figures["hidden_rss"], figures["hidden_anonymous"] = resident_mib(pid), anonymous_mib(pid)
    finally:
        subprocess.run([str(runner), "stop"], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=30, check=False)
    return figures


def anonymous_mib(pid):
    """The resident pages no file backs: the process's own heap and stacks, which only it uses;
    the rest of the resident set is the libraries' and fonts' pages that the page cache keeps and
    every process mapping them shares."""
    rollup = Path(f"/proc/{pid}/smaps_rollup").read_text()
    return int(re.search(r"^Anonymous:\s+(\d+)", rollup, re.M).group(1)) / 1024


def resident_mib(pid):
    status = Path(f"/proc/{pid}/status").read_text()
    return int(re.search(r"VmRSS:\s+(\d+)", status).group(1)) / 1024


def growth_run(program, display=None, runtime=None):
    """Resident memory of one run on the counting card at each of GROWTH_MARKS (minutes); with
    a display, of one whose window is unmapped once the card shows. `runtime`, a runtime folder
    of its own, lets it run beside another copy (the single-instance guard's lock is there)."""
    started = time.monotonic()
    proc = program.spawn(display, {"XDG_RUNTIME_DIR": str(runtime)} if runtime else None)
    threading.Thread(target=proc.stdout.read, daemon=True).start()
    if display:
        sleep_until(started + COUNTING_FROM)
        if not unmap_windows(proc, display):
            print(f"  {program.name}: no mapped window to unmap", file=sys.stderr)
    figures = []
    for minutes in GROWTH_MARKS:
        sleep_until(started + minutes * 60)
        if proc.poll() is not None:
            break
        figures.append(resident_mib(proc.pid))
    stop(proc)
    return figures + [None] * (len(GROWTH_MARKS) - len(figures))


# The running parts whose ticks are counted, each known by the code every one of its ticks
# passes through: the session clock's one-second refresh (the session timer and the play time
# chips), the shared motion beat (the session dot's glow, the waiting ring) and the decay
# countdowns.
TICKING_PARTS = {"session clock": ("SessionClock::",),
                 "motion beat (pulse, ring)": ("MotionStep::",),
                 "countdowns": ("DecayCardState::", "DecayDetails::")}


def allocations_by_part(program, seconds, into):
    """Allocations of one offscreen run of `seconds` on the card under heaptrack, summed per
    ticking part over the allocation stacks, plus the whole process's."""
    data = into / f"heaptrack-{seconds}"
    started = time.monotonic()
    proc = subprocess.Popen(["heaptrack", "-o", str(data)] + program.command,
                            env=dict(os.environ, QT_QPA_PLATFORM="offscreen", **program.env),
                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, start_new_session=True)
    proc.profile = Path(tempfile.mkdtemp(prefix="bench-profile-"))
    sleep_until(started + seconds)
    # Only the app is ended: heaptrack then finishes its record and exits on its own.
    for pid in process_tree(proc.pid):
        try:
            if Path(f"/proc/{pid}/comm").read_text().strip() == Path(program.command[0]).name:
                os.kill(pid, signal.SIGTERM)
        except (OSError, ProcessLookupError):
            pass
    try:
        proc.wait(30)
    except subprocess.TimeoutExpired:
        stop(proc)
    recorded = next(into.glob(f"heaptrack-{seconds}*"), None)
    if recorded is None:
        return None
    stacks = into / f"stacks-{seconds}.txt"
    subprocess.run(["heaptrack_print", "-f", str(recorded), "--flamegraph-cost-type",
                    "allocations", "-F", str(stacks)], stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=False)
    counts = dict.fromkeys(TICKING_PARTS, 0)
    counts["whole process"] = 0
    for line in stacks.read_text(errors="replace").splitlines():
        frames, _, count = line.rpartition(" ")
        if not count.isdigit():
            continue
        counts["whole process"] += int(count)
        for part, marks in TICKING_PARTS.items():
            if any(mark in frames for mark in marks):
                counts[part] += int(count)
    return counts


def allocation_rates(program, work):
    """Allocations per second on the running card: the difference of a long and a short run, so
    that the start-up's allocations cancel out."""
    short, long = (allocations_by_part(program, s, work) for s in ALLOCATION_SECONDS)
    if short is None or long is None:
        return None
    span = ALLOCATION_SECONDS[1] - ALLOCATION_SECONDS[0]
    return {part: (long[part] - short[part]) / span for part in long}


def median(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


def show(value, digits=0):
    return "—" if value is None else f"{value:.{digits}f}"


def ratio(a, b):
    return "—" if a is None or not b else f"{a / b:.2f}"


def render_path(lines):
    keep = ("Loading backend", "Using QRhi with backend", "render loop", "RENDERER: ")
    found = []
    for line in lines:
        for key in keep:
            if key in line:
                text = re.sub(r"^qt\.[a-z.]+: |OpenGL VENDOR: .* RENDERER: ", "", line)
                found.append(text.split(" VERSION")[0])
    return "; ".join(dict.fromkeys(found)) or "not reported"


NAMES = ("velmora", "floor", "waits", "browser")
LONG_FIGURES = ("memory", "pss", "counting", "wakeups", "background", "hidden_wakeups",
                "hidden_rss", "hidden_anonymous")


def print_table(results, runs, growth, hidden_growth, probe_start):
    rows = [("start to first frame (ms)", "start", 1000, 0),
            ("peak resident memory after 30 s (MiB)", "memory", 1, 1),
            ("proportional set size at 30 s (MiB)", "pss", 1, 1),
            ("CPU on the card, session counting (ms/min)", "counting", 1000, 0),
            ("wake-ups per second on the card (all threads)", "wakeups", 1, 1),
            ("CPU in the background, window unmapped (ms/min)", "background", 1000, 0),
            ("wake-ups per second in the background, window unmapped", "hidden_wakeups", 1, 1)]
    print(f"Medians of {runs} runs; ratios are Velmora's figure over the reference's.\n")
    print("| display path | figure | Velmora | floor | floor with the waits | browser | "
          "Velmora / floor | Velmora / floor with the waits | Velmora / browser |")
    print("|---|---|---:|---:|---:|---:|---:|---:|---:|")
    for path in ("offscreen", "xcb (Xvfb)"):
        for label, key, scale, digits in rows:
            values = [results[path, name].get(key) for name in NAMES]
            values = [None if v is None else v * scale for v in values]
            if all(v is None for v in values):
                continue
            print(f"| {path} | {label} | " + " | ".join(show(v, digits) for v in values) + " | "
                  f"{ratio(values[0], values[1])} | {ratio(values[0], values[2])} | "
                  f"{ratio(values[0], values[3])} |")
        if path == "xcb (Xvfb)":
            value = None if probe_start is None else probe_start * 1000
            print(f"| {path} | start to first frame, QT_QUICK_BACKEND=software set (ms) | "
                  f"{show(value)} | — | — | — | — | — | — |")
    for minutes, value in zip(GROWTH_MARKS, growth):
        print(f"| offscreen | resident memory after {minutes} min on the counting card (MiB), "
              f"one run | {show(value, 1)} | — | — | — | — | — | — |")
    for minutes, value in zip(GROWTH_MARKS, hidden_growth):
        print(f"| xcb (Xvfb) | resident memory after {minutes} min, window unmapped while the "
              f"session counts (MiB), one run | {show(value, 1)} | — | — | — | — | — | — |")
    print()
    app, runner = results["xcb (Xvfb)", "velmora"], results["runner"]
    print(f"Velmora with its window unmapped while the session counts, against the background "
          f"runner on the same session (velmora-session), medians of {runs} runs each; CPU and "
          f"wake-ups from {BACKGROUND_SETTLE} s to {BACKGROUND_SETTLE + BACKGROUND_SECONDS} s "
          f"after the unmap (the runner's start), memory {HIDDEN_MEMORY_SECONDS} s after it.\n")
    print("| figure | Velmora, window unmapped | velmora-session | Velmora / velmora-session |")
    print("|---|---:|---:|---:|")
    for label, key, scale, digits in (("CPU (ms/min)", "background", 1000, 0),
                                      ("wake-ups per second", "hidden_wakeups", 1, 2),
                                      (f"resident memory after {HIDDEN_MEMORY_SECONDS} s (MiB)",
                                       "hidden_rss", 1, 1),
                                      ("of it anonymous, backed by no file (MiB)",
                                       "hidden_anonymous", 1, 1)):
        a, b = (None if r.get(key) is None else r[key] * scale for r in (app, runner))
        print(f"| {label} | {show(a, digits)} | {show(b, digits)} | {ratio(a, b)} |")
    print()


def main():
    build, baselines, runs = Path(sys.argv[1]), Path(sys.argv[2]), int(sys.argv[3])
    work = Path(tempfile.mkdtemp(prefix="velmora-bench-"))
    service, info = start_service(work / "service-data")
    xvfb = None
    try:
        seed_session(issue_token(info))
        velmora = copy_tree(build, info, work)
        waits = [str(baselines / "baseline_with_waits"), info["API_BASE_URL"],
                 info["SOCKET_SERVER_URL"], MEMBER["eosId"], MEMBER["global_name"]]
        programs = [Program("velmora", [str(velmora)]),
                    Program("floor", [str(baselines / "baseline")]),
                    Program("waits", waits),
                    Program("browser", chromium_command, qt=False)]
        # The same app with the backend named by the user: what the renderer probe costs.
        named = Program("velmora, backend named", [str(velmora)],
                        env={"QT_QUICK_BACKEND": "software"})
        display = ":%d" % (90 + os.getpid() % 100)
        xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1280x1024x24", "-nolisten",
                                 "tcp"], stderr=subprocess.DEVNULL)
        time.sleep(1)

        results, paths = {}, {}
        for path, shown in (("offscreen", None), ("xcb (Xvfb)", display)):
            for program in programs:
                if not program.qt and path != "offscreen":
                    results[path, program.name] = results["offscreen", program.name]
                    continue
                print(f"{path}: {program.name} …", file=sys.stderr, flush=True)
                start_run(program, shown)  # warms the file cache; not counted
                starts = [start_run(program, shown) for _ in range(runs)]
                longs = [long_run(program, shown, hidden_memory=program is programs[0])
                         for _ in range(runs)]
                results[path, program.name] = {
                    key: median(r.get(key) for r in longs) for key in LONG_FIGURES}
                results[path, program.name]["start"] = median(s[0] for s in starts)
                if program.qt:
                    paths[path, program.name] = render_path(starts[-1][1])
        print("xcb (Xvfb): velmora, backend named …", file=sys.stderr, flush=True)
        start_run(named, display)
        probe_start = median(start_run(named, display)[0] for _ in range(runs))
        print("offscreen: velmora, allocations per tick …", file=sys.stderr, flush=True)
        rates = allocation_rates(programs[0], work)
        print("background runner …", file=sys.stderr, flush=True)
        runner = [runner_run(velmora.parent / "velmora-session") for _ in range(runs)]
        results["runner"] = {key: median(r.get(key) for r in runner) for key in LONG_FIGURES}
        print(f"offscreen card and unmapped window beside it: velmora, {GROWTH_MARKS[-1]} min …",
              file=sys.stderr, flush=True)
        # Side by side, so that the two long runs take the time of one; the unmapped copy has a
        # runtime folder of its own for its single-instance lock.
        runtime = work / "runtime-unmapped"
        runtime.mkdir(mode=0o700)
        with concurrent.futures.ThreadPoolExecutor(2) as pool:
            card = pool.submit(growth_run, programs[0])
            unmapped = pool.submit(growth_run, programs[0], display, runtime)
            growth, hidden_growth = card.result(), unmapped.result()
    finally:
        if xvfb:
            xvfb.terminate()
        service.terminate()
        shutil.rmtree(work, ignore_errors=True)

    print_table(results, runs, growth, hidden_growth, probe_start)
    for path in ("offscreen", "xcb (Xvfb)"):
        card = results[path, "velmora"]["counting"]
        share = "—" if card is None else f"{card / 60 * 100:.2f} %"
        print(f"- {path}: Velmora on the card uses {share} of one core; Qt rendered with: "
              f"Velmora {paths[path, 'velmora']} / floor {paths[path, 'floor']}.")
    for figures, where in ((growth, "on the counting card"),
                           (hidden_growth, "with the window unmapped")):
        if figures[0] is not None and figures[-1] is not None:
            print(f"- Resident memory from {GROWTH_MARKS[0]} to {GROWTH_MARKS[-1]} min {where}: "
                  f"{figures[-1] - figures[0]:+.2f} MiB.")
    if rates is None:
        print("- Allocations per tick: heaptrack recorded nothing.")
    else:
        print("- Allocations per second on the running card (heaptrack, offscreen, the "
              f"difference of a {ALLOCATION_SECONDS[1]} s and a {ALLOCATION_SECONDS[0]} s run): " +
              "; ".join(f"{part} {rate:.1f}" for part, rate in rates.items()) +
              ". The clock and the countdowns tick once a second, the motion beat five times.")
    print("- The browser is headless in both paths (it draws offscreen on its own); its figures "
          "are the sums over its processes, measured once.")


if __name__ == "__main__":
    main()
