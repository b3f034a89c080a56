#!/usr/bin/env python3
"""Runs every speed and memory measurement of Quillmark and prints one table, and the ratios
against the yardsticks measured in the same run.

  bench/report.py BUILD_DIR [--runs N] [--reps N] [--markdown FILE]

1. The program's pieces in one process (quill_bench, Google Benchmark, repeated --reps times),
   with a copy of the window's image as the yardstick of Preview and of a full paint.
2. One whole stamping as a process (quillmark_stamp_once) against ImageMagick's convert and a
   Pillow script doing the same job (bench/stamp_pillow.py), taking turns --runs times; wall time
   from spawn to reaped, CPU time and peak RSS from the child's own resource usage. The ratios are
   the medians of each turn's ratios, so a burst of load on the shared machine weighs on both.
   Then the same stamping started cold (no remembered font, no record of the picture's pixels)
   against warm.
3. The real program under the X display named by $DISPLAY (an Xvfb started by tools/bench.sh):
   process start to the first frame shown (QUILL_EXIT_AFTER_FIRST_FRAME=1) taking turns with a
   bare SDL2 window (quill_bare_sdl_window, built with the benchmarks); one stamping typed into the
   real window with xdotool, its peak memory by /usr/bin/time -v beside the bare window's; and the
   first frame with the screen-reader bridge on (an accessibility bus running).
"""

import argparse
import json
import os
import platform
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MIB = 1024.0
SPAWN = None  # build/bin/quill_spawn_timed, set in main
BACKGROUND = os.path.join(ROOT, "assets", "embed", "background.png")
# The file the font package puts there: the same CJK face Quillmark draws with.
FONT = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc"
LONGITUDE, LATITUDE = "35.123456", "115.123456"


def window_size(build):
    """The client size of Quillmark's main window on an unscaled screen (what the desktop shows
    of it, and what the bare SDL window is made as), as the layout probe reports it."""
    first = subprocess.run([os.path.join(build, "bin", "layout_probe")], capture_output=True, text=True,
                           check=True).stdout.splitlines()[0].split()
    return first[-2], first[-1]


def spawn_timed(argv, env=None):
    """Runs argv once through the small launcher; returns (seconds, peak RSS in KiB, exit code,
    CPU seconds)."""
    out = subprocess.run([SPAWN] + argv, env=env, check=True, capture_output=True, text=True).stdout.split()
    return int(out[0]) / 1e6, int(out[1]), int(out[2]), int(out[3]) / 1e6


def median(values):
    return statistics.median(values) if values else float("nan")


def timed_turns(commands, runs, env_of=None):
    """Runs each named command once untimed (the page cache, the drive folder, the caches), then
    `runs` turns of all of them in order. Returns {name: {"ms": [...], "cpu_ms": [...],
    "rss_kib": [...]}}."""
    results = {name: {"ms": [], "cpu_ms": [], "rss_kib": []} for name in commands}
    env_of = env_of or (lambda name: None)
    for name, argv in commands.items():
        _, _, code, _ = spawn_timed(argv, env_of(name))
        if code != 0:
            raise SystemExit(f"{name}: {argv[0]} failed with exit code {code}")
    for _ in range(runs):
        for name, argv in commands.items():
            seconds, rss, code, cpu = spawn_timed(argv, env_of(name))
            if code != 0:
                raise SystemExit(f"{name}: {argv[0]} failed with exit code {code}")
            results[name]["ms"].append(seconds * 1e3)
            results[name]["cpu_ms"].append(cpu * 1e3)
            results[name]["rss_kib"].append(rss)
    return results


def paired_ratio(results, a, b, key):
    """The median over the turns of a's figure divided by b's in the same turn."""
    return median([x / y for x, y in zip(results[a][key], results[b][key]) if y > 0])


def summary(series):
    return {key: median(values) for key, values in series.items()}


# --- 1. In-process pieces --------------------------------------------------------------------------

def run_pieces(build, reps):
    out = tempfile.NamedTemporaryFile(suffix=".json", delete=False)
    out.close()
    subprocess.run([os.path.join(build, "bin", "quill_bench"), f"--benchmark_repetitions={reps}",
                    "--benchmark_enable_random_interleaving=true", f"--benchmark_out={out.name}",
                    "--benchmark_out_format=json", "--benchmark_format=console"],
                   check=True, stdout=sys.stderr)
    with open(out.name) as f:
        data = json.load(f)
    os.unlink(out.name)
    pieces = {}
    # The medians of the repetitions; with one repetition there are none, and the one run counts.
    wanted = "median" if reps > 1 else None
    for b in data["benchmarks"]:
        if b.get("aggregate_name") != wanted:
            continue
        name = b["run_name"].split("/")[0]
        scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
        pieces[name] = {"ms": b["real_time"] * scale, "cpu_ms": b["cpu_time"] * scale,
                        "counters": {k: v for k, v in b.items() if k.endswith("KiB")}}
    return pieces


# --- 2. Whole stamping process against convert and Pillow ------------------------------------------

def imagemagick_convert():
    """ImageMagick's own convert program: a wrapper script in front of it would add a shell's start."""
    for candidate in ("/usr/bin/convert", shutil.which("convert")):
        if candidate and os.path.isfile(candidate):
            with open(os.path.realpath(candidate), "rb") as f:
                if f.read(4) == b"\x7fELF":
                    return os.path.realpath(candidate)
    raise SystemExit("ImageMagick's convert program is not installed")


def convert_command(out):
    """The fair one-liner: the same picture on a canvas of the box's size, the same CJK font at 12
    pixels, the two values where the labels put them, a 24-bit BMP of the same 574,710 bytes."""
    return [imagemagick_convert(), BACKGROUND, "-background", "rgb(240,240,240)", "-extent", "328x584",
            "-font", FONT, "-pointsize", "12", "-fill", "rgb(196,254,167)",
            "-annotate", "+150+122", LONGITUDE, "-annotate", "+144+140", LATITUDE,
            "-type", "TrueColor", "BMP3:" + out]


def pillow_command(out):
    return ["/usr/bin/python3", os.path.join(ROOT, "bench", "stamp_pillow.py"), BACKGROUND, FONT, out,
            LONGITUDE, LATITUDE]


def run_comparison(build, runs):
    work = tempfile.mkdtemp(prefix="quillmark-bench-")
    cache = os.path.join(work, "cache")
    env = dict(os.environ, QUILLMARK_DRIVE_C=os.path.join(work, "drive_c"), XDG_CACHE_HOME=cache)
    commands = {
        "quillmark": [os.path.join(build, "bin", "quillmark_stamp_once"), LONGITUDE, LATITUDE, "stamp"],
        "convert": convert_command(os.path.join(work, "convert.bmp")),
        "pillow": pillow_command(os.path.join(work, "pillow.bmp")),
    }
    results = timed_turns(commands, runs, lambda name: env)
    for name in ("convert.bmp", "pillow.bmp"):
        size = os.path.getsize(os.path.join(work, name))
        if size != 574710:
            raise SystemExit(f"{name} has {size} bytes, not the 574,710 of Quillmark's file")

    # Cold: a cache folder and a drive of its own for every run, so neither the font's place nor
    # the background's decoded pixels are remembered; warm: the folders the runs above filled.
    cold_dirs = iter(range(10 ** 6))

    def env_of(name):
        if name == "warm":
            return env
        cold = os.path.join(work, f"cold{next(cold_dirs)}")
        return dict(env, XDG_CACHE_HOME=os.path.join(cold, "cache"), QUILLMARK_DRIVE_C=os.path.join(cold, "drive_c"))

    starts = timed_turns({"cold": commands["quillmark"], "warm": commands["quillmark"]}, max(10, runs // 3), env_of)
    shutil.rmtree(work, ignore_errors=True)
    return results, starts


# --- 3. The real window under Xvfb -----------------------------------------------------------------

def session_env(work, extra=None):
    env = dict(os.environ, QUILLMARK_DRIVE_C=os.path.join(work, "drive_c"), XDG_CACHE_HOME=os.path.join(work, "cache"))
    for name in ("DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS", "XDG_RUNTIME_DIR"):
        env.pop(name, None)  # without a bus the screen-reader bridge stays off
    env.update(extra or {})
    return env


def run_first_frame(build, runs):
    """Quillmark's first frame taking turns with the bare SDL window's."""
    if not os.environ.get("DISPLAY"):
        return None
    work = tempfile.mkdtemp(prefix="quillmark-bench-")
    env = session_env(work, {"QUILL_EXIT_AFTER_FIRST_FRAME": "1"})
    commands = {"quillmark": [os.path.join(build, "bin", "quillmark")],
                "bare": [os.path.join(build, "bin", "quill_bare_sdl_window"), *window_size(build)]}
    results = timed_turns(commands, runs, lambda name: env)
    shutil.rmtree(work, ignore_errors=True)
    return results


def run_first_frame_with_bridge(build, runs):
    """The same with the screen-reader bridge on: a session bus of its own, on which the
    accessibility bus is already up (the untimed first run starts it), as on a desktop where a
    screen reader runs."""
    if not os.environ.get("DISPLAY") or not shutil.which("dbus-daemon"):
        return None
    bus = subprocess.run(["dbus-daemon", "--session", "--fork", "--print-address=1", "--print-pid=1"],
                         capture_output=True, text=True, check=True).stdout.split()
    work = tempfile.mkdtemp(prefix="quillmark-bench-")
    try:
        env = session_env(work, {"QUILL_EXIT_AFTER_FIRST_FRAME": "1", "DBUS_SESSION_BUS_ADDRESS": bus[0]})
        results = timed_turns({"quillmark": [os.path.join(build, "bin", "quillmark")]}, runs, lambda name: env)
        return summary(results["quillmark"])
    finally:
        os.kill(int(bus[1]), signal.SIGTERM)
        shutil.rmtree(work, ignore_errors=True)


def peak_by_time(argv, env, drive=None):
    """Runs argv under /usr/bin/time -v; with `drive` the process is a Quillmark window into which
    one stamping is typed (xdotool, real X input) before Esc closes it. Returns the peak resident
    memory in KiB."""
    report = tempfile.NamedTemporaryFile(suffix=".time", delete=False)
    report.close()
    # A session of its own, so that a run that goes wrong takes the program with it.
    proc = subprocess.Popen(["/usr/bin/time", "-v", "-o", report.name] + argv, env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
    try:
        if drive:
            drive(proc)
        if proc.wait(timeout=60) != 0:
            raise SystemExit(f"{argv[0]} failed under /usr/bin/time")
    finally:
        if proc.poll() is None:
            os.killpg(proc.pid, signal.SIGKILL)
            proc.wait()
    with open(report.name) as f:
        text = f.read()
    os.unlink(report.name)
    for line in text.splitlines():
        if "Maximum resident set size" in line:
            return int(line.split(":")[1])
    raise SystemExit("/usr/bin/time gave no peak memory")


def type_one_stamping(saved):
    """Focus starts on Preview; the tab order is Preview, the two coordinate boxes, Save, the name
    box and the radio boxes. Types both values, presses Preview, types a name, presses Save and
    waits for the file, then closes the window with Esc."""
    def drive(proc):
        # The program is the only child of /usr/bin/time; its window is found by its process.
        window = ""
        deadline = time.monotonic() + 30
        while not window and time.monotonic() < deadline and proc.poll() is None:
            try:
                with open(f"/proc/{proc.pid}/task/{proc.pid}/children") as f:
                    child = f.read().split()
            except OSError:
                child = []
            if child:
                window = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", child[0], "--name", "^Quillmark$"],
                                        capture_output=True, text=True).stdout.split("\n")[0]
            if not window:
                time.sleep(0.05)
        if not window:
            raise SystemExit("the Quillmark window did not appear")
        subprocess.run(["xdotool", "windowfocus", "--sync", window], check=False)

        def keys(*names):
            subprocess.run(["xdotool", "key", "--delay", "15", *names], check=True)

        def typed(text):
            subprocess.run(["xdotool", "type", "--delay", "15", text], check=True)

        keys("Tab", "ctrl+a")
        typed(LONGITUDE)
        keys("Tab", "ctrl+a")
        typed(LATITUDE)
        keys("shift+Tab", "shift+Tab", "space", "Tab", "Tab", "Tab", "Tab", "ctrl+a")
        typed("stamp")
        keys("shift+Tab", "space")
        deadline = time.monotonic() + 30
        while not (os.path.exists(saved) and os.path.getsize(saved) == 574710):
            if time.monotonic() > deadline:
                raise SystemExit("the stamping typed into the real window saved no file")
            time.sleep(0.05)
        keys("Escape")
    return drive


def run_stamping_peak(build, runs):
    """Peak memory of a stamping in the real window, beside the bare SDL window's, taking turns."""
    if not os.environ.get("DISPLAY") or not shutil.which("xdotool") or not os.path.exists("/usr/bin/time"):
        return None
    work = tempfile.mkdtemp(prefix="quillmark-bench-")
    env = session_env(work)
    saved = os.path.join(work, "drive_c", "Users", "Administrator", "Desktop", "stamp.jpg")
    bare = [os.path.join(build, "bin", "quill_bare_sdl_window"), *window_size(build)]
    quill = [os.path.join(build, "bin", "quillmark")]
    peaks = {"quillmark": [], "bare": []}
    peak_by_time(quill, env, type_one_stamping(saved))  # untimed: the caches and the drive folder
    for _ in range(runs):
        if os.path.exists(saved):
            os.unlink(saved)
        peaks["quillmark"].append(peak_by_time(quill, env, type_one_stamping(saved)))
        peaks["bare"].append(peak_by_time(bare, env))
    shutil.rmtree(work, ignore_errors=True)
    return {name: median(values) for name, values in peaks.items()}


# --- The table --------------------------------------------------------------------------------------

def machine():
    model = "unknown CPU"
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    model = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    load = os.getloadavg()[0]
    return f"{os.cpu_count()} cores ({model}), {platform.system()} {platform.release()}, load average {load:.1f}"


def fmt_ms(ms):
    if ms < 1:
        return f"{ms * 1000:.0f} us"
    return f"{ms:.2f} ms" if ms < 10 else f"{ms:.1f} ms"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--runs", type=int, default=30)
    parser.add_argument("--reps", type=int, default=10)
    parser.add_argument("--markdown")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    global SPAWN
    SPAWN = os.path.join(build, "bin", "quill_spawn_timed")

    pieces = run_pieces(build, args.reps)
    stamping, starts = run_comparison(build, args.runs)
    frame = run_first_frame(build, max(10, args.runs // 3))
    peak = run_stamping_peak(build, max(5, args.runs // 6))
    bridged = run_first_frame_with_bridge(build, max(10, args.runs // 3))

    rows = []  # (what, median, memory, goal, met)
    ratios = []  # lines under the table

    yardstick = pieces.get("BM_Reference_CopyWindowImage")

    def piece(name, what, memory_key=None, times_copy=None, budget_ms=None):
        p = pieces.get(name)
        if not p:
            rows.append((what, "missing", "", "", "no"))
            return
        memory = ""
        if memory_key and memory_key in p["counters"]:
            memory = f"{p['counters'][memory_key] / MIB:.2f} MiB held"
        goal, met = "-", ""
        if times_copy and yardstick:
            ratio = p["ms"] / yardstick["ms"]
            goal = f"<= {times_copy} x the copy"
            met = f"{'yes' if ratio <= times_copy else 'no'} ({ratio:.1f} x)"
        elif budget_ms:
            goal, met = f"<= {fmt_ms(budget_ms)}", "yes" if p["ms"] <= budget_ms else "no"
        rows.append((what, fmt_ms(p["ms"]), memory, goal, met))

    piece("BM_StartUp", "Start-up to the shown window (in-process, warm)", "window_heap_KiB", budget_ms=10.0)
    piece("BM_StartUpWithoutRecord", "Start-up without the record of the picture's pixels (decode, write it)")
    piece("BM_RecordHash", "Hashing the PNG and the decoded pixels (what proving the record costs)")
    piece("BM_Preview", "Preview (two overlay writes, capture, keep, the paints it leaves)", "kept_heap_KiB", 5)
    piece("BM_PaintPicture", "Full paint of the picture box", None, 3)
    piece("BM_LabelWrite", "One overlay label text write")
    # A Save is on the disk when it returns: the new file and then its folder are flushed. Its time
    # is the disk's (1 to 7 ms on a shared virtual disk, from run to run), and even its CPU time is
    # mostly the kernel's writeback, so no budget of the program's can be read off it; the
    # program's own part, a write of the same bytes into the page cache, is the yardstick below.
    piece("BM_Save", "Save into a new file, flushed to the disk (no budget: the disk's time)")
    piece("BM_SaveOverwrite", "Save over the last Save's file, flushed to the disk")
    piece("BM_Reference_CopyWindowImage", "Yardstick: copying the picture box's image (766,208 bytes)")
    piece("BM_Reference_WriteNewFile", "Yardstick: writing 574,710 bytes to a new file (not flushed)")

    q, c, p = (summary(stamping[n]) for n in ("quillmark", "convert", "pillow"))
    for what, s in (("Whole stamping process, headless (warm)", q), ("ImageMagick convert, the same job", c),
                    ("Pillow script, the same job", p)):
        rows.append((what, fmt_ms(s["ms"]), f"{s['rss_kib'] / MIB:.1f} MiB peak; CPU {fmt_ms(s['cpu_ms'])}", "", ""))
    cold, warm = summary(starts["cold"]), summary(starts["warm"])
    rows.append(("Whole stamping process, headless, cold (no font record, no pixel record)", fmt_ms(cold["ms"]),
                 f"{cold['rss_kib'] / MIB:.1f} MiB peak; CPU {fmt_ms(cold['cpu_ms'])}", "", ""))
    for other in ("convert", "pillow"):
        ratios.append(f"Whole stamping / {other} (median of {args.runs} paired turns): "
                      f"CPU {paired_ratio(stamping, 'quillmark', other, 'cpu_ms'):.2f}, "
                      f"wall {paired_ratio(stamping, 'quillmark', other, 'ms'):.2f}")
    ratios.append(f"Cold start / warm start, whole stamping ({len(starts['cold']['ms'])} paired turns): "
                  f"CPU {paired_ratio(starts, 'cold', 'warm', 'cpu_ms'):.2f}, "
                  f"wall {paired_ratio(starts, 'cold', 'warm', 'ms'):.2f} "
                  f"(warm {fmt_ms(warm['ms'])}, CPU {fmt_ms(warm['cpu_ms'])})")

    if frame:
        f, b = summary(frame["quillmark"]), summary(frame["bare"])
        met = f["ms"] <= 60 and f["rss_kib"] / MIB <= 20
        rows.append(("Real window under Xvfb: start to first frame", fmt_ms(f["ms"]),
                     f"{f['rss_kib'] / MIB:.1f} MiB peak; CPU {fmt_ms(f['cpu_ms'])}", "<= 60 ms, <= 20 MiB",
                     "yes" if met else "no"))
        rows.append(("Bare SDL2 window of the same size: start to first frame", fmt_ms(b["ms"]),
                     f"{b['rss_kib'] / MIB:.1f} MiB peak; CPU {fmt_ms(b['cpu_ms'])}", "yardstick", ""))
        ratios.append(f"First frame / bare SDL2 window ({len(frame['bare']['ms'])} paired turns): "
                      f"CPU {paired_ratio(frame, 'quillmark', 'bare', 'cpu_ms'):.2f}, "
                      f"wall {paired_ratio(frame, 'quillmark', 'bare', 'ms'):.2f}")
    else:
        rows.append(("Real window under Xvfb: start to first frame", "not run (no DISPLAY)", "", "", ""))
    if peak:
        met = peak["quillmark"] / MIB <= 14
        rows.append(("Real window, one stamping typed in (/usr/bin/time -v)", "",
                     f"{peak['quillmark'] / MIB:.1f} MiB peak", "<= 14 MiB", "yes" if met else "no"))
        rows.append(("Bare SDL2 window (/usr/bin/time -v)", "", f"{peak['bare'] / MIB:.1f} MiB peak", "yardstick", ""))
        ratios.append(f"Peak memory after a stamping / bare SDL2 window: {peak['quillmark'] / peak['bare']:.2f} "
                      f"(+{(peak['quillmark'] - peak['bare']) / MIB:.1f} MiB)")
    if bridged:
        met = bridged["ms"] <= 60 and bridged["rss_kib"] / MIB <= 20
        rows.append(("First frame with the screen-reader bridge on", fmt_ms(bridged["ms"]),
                     f"{bridged['rss_kib'] / MIB:.1f} MiB peak; CPU {fmt_ms(bridged['cpu_ms'])}", "<= 60 ms, <= 20 MiB",
                     "yes" if met else "no"))

    header = ("Measurement", "Median", "Memory", "Goal", "Met")
    lines = ["| " + " | ".join(header) + " |", "|" + "|".join("---" for _ in header) + "|"]
    lines += ["| " + " | ".join(r) + " |" for r in rows]
    text = "\n".join(lines + [""] + ratios + ["", f"Machine: {machine()}"])
    print(text)
    if args.markdown:
        with open(args.markdown, "w") as f:
            f.write(text + "\n")


if __name__ == "__main__":
    main()
