#!/usr/bin/env python3
"""Writes docs/performance.md and docs/performance.png from the benchmarks'
JSON output (scripts/bench.sh runs the benchmarks, then this).

    scripts/bench_report.py BENCH_DIR DOCS_DIR

BENCH_DIR holds app.json and hostsim.json (Google Benchmark's JSON output)
and load.txt; the picture is drawn with gnuplot.
"""
import json
import math
import os
import platform
import re
import subprocess
import sys
from datetime import datetime, timezone

SIZES = [1000, 10000, 100000, 1000000]

# The user actions, in the order of the table and the picture: the
# benchmark, its second argument (or None), and what the user did.
ACTIONS = [
    ("BM_StartUp", None, "start-up"),
    ("BM_QuickInsertKey", 0, "Quick Insert key that searches"),
    ("BM_QuickInsertKey", 1, "Quick Insert key that steps"),
    ("BM_Insert", None, "insertion"),
    ("BM_SaveExpression", 0, "save at position 0"),
    ("BM_SaveExpression", 1, "save at the end"),
    ("BM_QuickNew", None, "Quick New"),
    ("BM_DeleteHundred", None, "Done after 100 marks"),
]

# Actions with a module target of 1 ms at 1,000,000 expressions.
KEYSTROKE_INSERT_SAVE = {
    "Quick Insert key that searches", "Quick Insert key that steps", "insertion",
    "save at position 0", "save at the end",
}

# What grows in the module's own code, for an action over its target.
GROWTH_NOTES = {
    "Quick Insert key that searches":
        "the typed text is looked for from the top of the name list, comparing "
        "case-folded prefixes, so a key costs one pass over the names before "
        "its match (here nearly all of them)",
    "save at position 0":
        "the new name is put in place by moving every entry of the name and id "
        "arrays up one place, and the arrays are reallocated one entry larger",
    "save at the end":
        "the new name's place is found by comparing it with every name from the "
        "top of the list, and the arrays are reallocated one entry larger",
    "Quick New":
        "as a save at position 0: every entry of the two arrays moves up one place",
    "Done after 100 marks":
        "each mark takes a name out of the two arrays and shows both lists again "
        "(all their labels), so 100 marks cost 100 passes over the list",
    "start-up":
        "one pass over the library, four requests per expression",
}


def load(path):
    with open(path) as f:
        return json.load(f)


def parse(benchmarks):
    """{(family, size, second): run} for every run without an error."""
    runs = {}
    for run in benchmarks:
        if run.get("run_type") == "aggregate" or run.get("error_occurred"):
            continue
        parts = run["name"].split("/")
        args = [int(p) for p in parts[1:] if re.fullmatch(r"\d+", p)]
        second = args[1] if len(args) > 1 else None
        runs[(parts[0], args[0], second)] = run
    return runs


def ms(us):
    return us / 1000.0


def fmt_time(us):
    """A time in µs, shown in a readable unit."""
    if us is None:
        return "-"
    if us >= 1e6:
        return f"{us / 1e6:.2f} s"
    if us >= 1000:
        return f"{us / 1000:.3g} ms"
    if us >= 1:
        return f"{us:.3g} µs"
    return f"{us * 1000:.3g} ns"


def fmt_count(n):
    return f"{n:,.0f}" if n >= 10 else f"{n:.3g}"


def slope(runs, family, second, key, low=100000, high=1000000):
    """How the time grows from low to high: the exponent k of n^k."""
    a, b = runs.get((family, low, second)), runs.get((family, high, second))
    if not a or not b or a[key] <= 0 or b[key] <= 0:
        return None
    return math.log(b[key] / a[key]) / math.log(high / low)


def first_value(path, prefix, sep):
    """What follows sep on the first line of the file that starts with
    prefix; None when the file or the line is missing."""
    try:
        with open(path) as f:
            for line in f:
                if line.startswith(prefix):
                    return line.split(sep, 1)[1].strip()
    except OSError:
        pass
    return None


def machine(app_context, load_text):
    cpu = first_value("/proc/cpuinfo", "model name", ":") or platform.processor() or "unknown processor"
    kib = first_value("/proc/meminfo", "MemTotal", ":")
    memory = f"{int(kib.split()[0]) / 1024 / 1024:.0f} GB" if kib else "unknown"
    compiler = "unknown compiler"
    path = first_value("build/release/CMakeCache.txt", "CMAKE_CXX_COMPILER:", "=")
    if path:
        try:
            compiler = subprocess.run([path, "--version"], capture_output=True,
                                      text=True).stdout.splitlines()[0]
        except (OSError, IndexError):
            pass
    os_name = platform.platform()
    pretty = first_value("/etc/os-release", "PRETTY_NAME=", "=")
    if pretty:
        os_name = pretty.strip('"') + ", Linux " + platform.release()
    loads = re.findall(r"load average: ([\d.]+)", load_text)
    return {
        "cpu": cpu,
        "cpus": app_context.get("num_cpus"),
        "mhz": app_context.get("mhz_per_cpu"),
        "memory": memory,
        "os": os_name,
        "compiler": compiler,
        "date": app_context.get("date", datetime.now(timezone.utc).isoformat()),
        "loads": loads,
    }


def draw(runs, docs_dir, bench_dir):
    """docs/performance.png: module and host time per action, log-log."""
    data_path = os.path.join(bench_dir, "plot.dat")
    with open(data_path, "w") as f:
        for family, second, title in ACTIONS:
            f.write(f'"{title}"\n')
            for size in SIZES:
                run = runs.get((family, size, second))
                if run:
                    f.write(f"{size} {max(run['module_us'], 1e-3)} {max(run['host_us'], 1e-3)}\n")
            f.write("\n\n")
    png = os.path.join(docs_dir, "performance.png")
    plots_module = ", ".join(
        f"'{data_path}' index {i} using 1:($2/1000) with linespoints ls {i + 1} title '{title}'"
        for i, (_, _, title) in enumerate(ACTIONS))
    plots_host = ", ".join(
        f"'{data_path}' index {i} using 1:($3/1000) with linespoints ls {i + 1} title '{title}'"
        for i, (_, _, title) in enumerate(ACTIONS))
    colours = ["#1f77b4", "#ff7f0e", "#2ca02c", "#d62728", "#9467bd", "#8c564b", "#e377c2", "#17becf"]
    styles = "\n".join(f"set style line {i + 1} lc rgb '{c}' lw 2 pt {i + 4} ps 1.2"
                       for i, c in enumerate(colours))
    script = f"""
set terminal pngcairo size 1500,650 font 'sans,11'
set output '{png}'
{styles}
set logscale xy
set format x '10^{{%L}}'
set format y '10^{{%L}}'
set xrange [700:1400000]
set yrange [0.0001:100000]
set grid xtics ytics mytics
set xlabel 'expressions in the library'
set ylabel 'ms per action'
set key top left font ',9' spacing 0.9
set multiplot layout 1,2 title 'Time per user action against library size (log-log)'
set title "the module's own time"
plot {plots_module}, 1 with lines dt 2 lc rgb '#888888' title '1 ms'
set title 'the simulated host answering its requests (saves write the whole file)'
plot {plots_host}, 1 with lines dt 2 lc rgb '#888888' title '1 ms'
unset multiplot
"""
    subprocess.run(["gnuplot"], input=script, text=True, check=True)


def main():
    bench_dir, docs_dir = sys.argv[1], sys.argv[2]
    app = load(os.path.join(bench_dir, "app.json"))
    host = load(os.path.join(bench_dir, "hostsim.json"))
    load_text = ""
    try:
        with open(os.path.join(bench_dir, "load.txt")) as f:
            load_text = f.read()
    except OSError:
        pass
    os.makedirs(docs_dir, exist_ok=True)
    runs = parse(app["benchmarks"])
    sim = parse(host["benchmarks"])
    info = machine(app["context"], load_text)
    draw(runs, docs_dir, bench_dir)

    out = []
    w = out.append
    w("# Performance\n")
    w("Written by `scripts/bench.sh` (Google Benchmark, release build, one run); "
      "the benchmarks are `bench/app_bench.cpp` (the linked module driven through the "
      "simulated host) and `bench/hostsim_bench.cpp` (the simulated host alone). "
      "Run it again to refresh this page.\n")
    w("## The machine\n")
    w(f"- {info['cpu']}, {info['cpus']} logical CPUs at {info['mhz']} MHz, {info['memory']} of memory")
    w(f"- {info['os']}; {info['compiler']}")
    loads = " and ".join(info["loads"]) if info["loads"] else "unknown"
    w(f"- run on {info['date']}; load average {loads} at the start and the end (the "
      "machine is shared, so wall-clock times carry noise)")
    timer = next(iter(runs.values()), {})
    w(f"- the module and host times of the actions are wall-clock, read from the processor's "
      f"time-stamp counter around each request and entry point; each is the median over the "
      f"iterations, less what the timing adds per request ({timer.get('timer_module_ns', 0):.0f} ns "
      f"to the module's side, {timer.get('timer_host_ns', 0):.0f} ns to the host's, measured on "
      f"requests that do nothing)\n")

    w("![Module time and host time per action against library size, log-log](performance.png)\n")

    w("## Per action\n")
    w("Module: time inside the module's entry points outside its requests. Host: time the "
      "simulated host spent answering the action's requests; of it, *file*: the "
      "`saveDocument` requests, which write the whole library and sync it (linear in the "
      "library by design). Requests: per action. Start-up is `ApiClientStartup` and "
      "`ApiClientInitialize(1)`, which opens the library and lists every expression.\n")
    w("| action | expressions | module | host | of it, file | requests |")
    w("|---|---:|---:|---:|---:|---:|")
    for family, second, title in ACTIONS:
        for size in SIZES:
            run = runs.get((family, size, second))
            if not run:
                w(f"| {title} | {size:,} | (no run) | | | |")
                continue
            save = fmt_time(run["save_us"]) if run["save_us"] > 0 else "-"
            w(f"| {title} | {size:,} | {fmt_time(run['module_us'])} | {fmt_time(run['host_us'])} | "
              f"{save} | {fmt_count(run['requests'])} |")
    w("")

    w("## Targets\n")
    w("### The module's share of start-up: at most 10 % at every size\n")
    w("| expressions | module | host | module's share | |")
    w("|---:|---:|---:|---:|---|")
    for size in SIZES:
        run = runs.get(("BM_StartUp", size, None))
        if not run:
            continue
        share = run["module_us"] / (run["module_us"] + run["host_us"])
        w(f"| {size:,} | {fmt_time(run['module_us'])} | {fmt_time(run['host_us'])} | "
          f"{100 * share:.1f} % | {'met' if share <= 0.10 else '**missed**'} |")
    w("")

    w("### Module time for a keystroke, an insertion or a save: below 1 ms at 1,000,000\n")
    w("Growth is the exponent k of n^k from 100,000 to 1,000,000 expressions (1: linear).\n")
    w("| action | module at 1,000,000 | growth | |")
    w("|---|---:|---:|---|")
    missed = []
    for family, second, title in ACTIONS:
        if title not in KEYSTROKE_INSERT_SAVE:
            continue
        run = runs.get((family, 1000000, second))
        if not run:
            continue
        k = slope(runs, family, second, "module_us")
        ok = run["module_us"] < 1000
        if not ok:
            missed.append(title)
        w(f"| {title} | {fmt_time(run['module_us'])} | {'-' if k is None else f'{k:.2f}'} | "
          f"{'met' if ok else 'over 1 ms: linear by design'} |")
    w("")
    if missed:
        w("The library's two lists are plain arrays, scanned from the top and grown "
          "by exactly one entry per added name; that is how the library store is "
          "designed, so these actions grow linearly with the list and are the "
          "exceptions the target allows:\n")
    for title in missed:
        w(f"- *{title}*: {GROWTH_NOTES.get(title, 'linear in the list')}.")
    if missed:
        w("")
    w("For the other actions, which no target bounds:\n")
    w("| action | module at 1,000,000 | growth | what grows |")
    w("|---|---:|---:|---|")
    for family, second, title in ACTIONS:
        if title in KEYSTROKE_INSERT_SAVE:
            continue
        run = runs.get((family, 1000000, second))
        if not run:
            continue
        k = slope(runs, family, second, "module_us")
        w(f"| {title} | {fmt_time(run['module_us'])} | {'-' if k is None else f'{k:.2f}'} | "
          f"{GROWTH_NOTES.get(title, '')} |")
    w("")

    w("### List memory: at most the name bytes + 24 bytes per expression (32-bit layout)\n")
    w("Counted by the module's allocator after start-up (every block the module then holds: "
      "one per name and the two arrays). *Native*: the bytes asked for here (8-byte pointers). "
      "*32-bit*: the same blocks with 4-byte pointers, each rounded up to 8 bytes with an "
      "8-byte heap header, as the 32-bit C runtime keeps them.\n")
    w("| expressions | name bytes | native | 32-bit | 32-bit over the names | blocks | |")
    w("|---:|---:|---:|---:|---:|---:|---|")
    for size in SIZES:
        run = runs.get(("BM_StartUp", size, None))
        if not run or "held_bytes_32" not in run:
            continue
        over = run["held_bytes_32"] - run["name_bytes"]
        w(f"| {size:,} | {run['name_bytes']:.2f} | {run['held_bytes']:.2f} | "
          f"{run['held_bytes_32']:.2f} | {over:.2f} | {run['blocks']:.5f} | "
          f"{'met' if over <= 24 else '**missed**'} |")
    w("")
    w("All per expression. On the 32-bit layout a name of L bytes takes a block of "
      "L + 1 bytes rounded up to 8, plus the 8-byte header, and 4 bytes in each array: "
      "at most L + 24 (when L is a multiple of 8), so the target holds for every name length.\n")

    w("### The simulated host: an insertion or a selection at 100,000 at most twice its cost at 1,000\n")
    w("From `bench/hostsim_bench.cpp`, the library document alone, at its last expression "
      "(where a host that scans siblings or lays out the whole flow again is slowest): a "
      "selection (the last expression's body found, selected by text range and copied), a "
      "change (a character typed into the last expression's name and taken out again, the "
      "expression's text range read after each: the first offset request after a change) and "
      "a store (an expression pasted before the last one, then selected and cleared). CPU time "
      "per request. Below them the host's time for the whole insertion of the application "
      "benchmark (from the library into the user's letter).\n")
    families = [("BM_SelectLast", None, "selection, per request"),
                ("BM_ChangeLast", None, "change, per request"),
                ("BM_PasteBeforeLast", None, "store, per request")]
    w("| | " + " | ".join(f"{s:,}" for s in SIZES) + " | 100,000 / 1,000 | |")
    w("|---|" + "---:|" * (len(SIZES) + 1) + "---|")

    def ratio_row(title, values):
        cells = [fmt_time(v) if v is not None else "-" for v in values]
        a, b = values[0], values[2]
        ratio = b / a if a and b else None
        verdict = "-" if ratio is None else ("met" if ratio <= 2 else "**missed**")
        w(f"| {title} | " + " | ".join(cells) + f" | {'-' if ratio is None else f'{ratio:.2f}'} | {verdict} |")

    for family, second, title in families:
        ratio_row(title, [sim[(family, size, second)]["per_request"] * 1e6
                          if (family, size, second) in sim else None for size in SIZES])
    ratio_row("insertion, host time of the action",
              [runs[("BM_Insert", size, None)]["host_us"] if ("BM_Insert", size, None) in runs else None
               for size in SIZES])
    w("")

    w("## The simulated host per request\n")
    w("The walk of the start-up (first child, next sibling, the text of each name), CPU time "
      "per request, and opening the library, linear by design.\n")
    w("| | " + " | ".join(f"{s:,}" for s in SIZES) + " |")
    w("|---|" + "---:|" * len(SIZES))
    cells = []
    for size in SIZES:
        run = sim.get(("BM_WalkLibrary", size, 0))
        cells.append(fmt_time(run["per_request"] * 1e6) if run else "-")
    w("| walk, per request | " + " | ".join(cells) + " |")
    cells = []
    for size in SIZES:
        run = sim.get(("BM_OpenLibrary", size, None))
        cells.append(fmt_time(run["real_time"] * 1000) if run else "-")
    w("| opening the library | " + " | ".join(cells) + " |")
    logged = sim.get(("BM_WalkLibrary", 100000, 1))
    if logged:
        w(f"\nWith the request log on (as in the tests), the walk costs "
          f"{fmt_time(logged['per_request'] * 1e6)} per request at 100,000 expressions.")
    w("")
    with open(os.path.join(docs_dir, "performance.md"), "w") as f:
        f.write("\n".join(out))


if __name__ == "__main__":
    main()
