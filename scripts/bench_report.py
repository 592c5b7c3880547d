#!/usr/bin/env python3
"""Writes docs/performance.md and docs/performance.png from the benchmarks'
JSON output (scripts/bench.sh runs the benchmarks, then this).

    scripts/bench_report.py BENCH_DIR DOCS_DIR

BENCH_DIR holds app.json and hostsim.json (Google Benchmark's JSON output)
and load.txt; the picture is drawn with gnuplot.  bench/before-lookups.json,
a run of the same benchmarks on the module as it was before its lookups
searched by halves and its lists grew by doubling, gives the "before"
figures and curves.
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
# benchmark, its second argument (or None), what the user did, and the
# prefix of the benchmark's counters for the part of it that is meant.
ACTIONS = [
    ("BM_StartUp", None, "start-up", ""),
    ("BM_QuickInsertKey", 0, "Quick Insert key that searches", ""),
    ("BM_QuickInsertKey", 1, "Quick Insert key that steps", ""),
    ("BM_Insert", None, "insertion", ""),
    ("BM_SaveExpression", 0, "save at position 0", ""),
    ("BM_SaveExpression", 1, "save at the end", ""),
    ("BM_SaveExpression", 2, "save in the middle", ""),
    ("BM_QuickNew", None, "Quick New", ""),
    ("BM_DeleteHundred", None, "delete dialog shown", "show_"),
    ("BM_DeleteHundred", None, "a mark in the delete dialog", "mark_"),
    ("BM_DeleteHundred", None, "Done after 100 marks", "done_"),
    ("BM_DeleteHundred", None, "delete session: shown, 100 marks, Done", ""),
]

# The targets at 1,000,000 expressions for the lookups, the stores and
# Done: the module's time, and its growth from 100,000 to 1,000,000.
LIST_TARGETS = [
    ("Quick Insert key that searches", 20, 0.2),
    ("save at position 0", 1000, 1),
    ("save at the end", 1000, 1),
    ("save in the middle", 1000, 1),
    ("Quick New", 1000, 1),
    ("Done after 100 marks", 10000, 1),
]

# Why a target of LIST_TARGETS is missed, where it is.
MISSED_NOTES = {
    "save in the middle":
        "a store in the middle moves half the entries of both arrays one place: one block "
        "move of 12 bytes per expression here (8-byte name pointers; 8 bytes on the 32-bit "
        "layout), about 6 MB at 1,000,000. The arrays are plain, as the host reads the names "
        "in one piece, so this move is linear in the list; its growth from 100,000 comes out "
        "above 1 because the 600 KB moved there stay in the processor's cache and the 6 MB "
        "at 1,000,000 do not (of the three stores timed, the first also doubled the arrays' "
        "room; the median is one that did not)",
    "save at position 0":
        "a store at the top uses the room before the first entry; when that is used up, the "
        "entries are moved to the middle of their room, one block move",
    "Quick New":
        "as a save at position 0",
    "Done after 100 marks":
        "Done takes the marked entries out of both lists in one pass, releasing only their "
        "names (the delete dialog's list borrows the library list's names)",
}

BEFORE_PATH = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "bench",
                           "before-lookups.json")

# Actions with a module target of 1 ms at 1,000,000 expressions.
KEYSTROKE_INSERT_SAVE = {
    "Quick Insert key that searches", "Quick Insert key that steps", "insertion",
    "save at position 0", "save at the end", "save in the middle",
}

# What grows in the module's own code.
GROWTH_NOTES = {
    "Quick Insert key that searches":
        "the first name that begins with the typed text, case folded, is found by "
        "halving the list once per case variant of each typed letter",
    "save at position 0":
        "the new name's place is found by halving; the room before the first entry "
        "takes it, nothing moves",
    "save at the end":
        "the new name's place is found by halving; nothing moves",
    "save in the middle":
        "the new name's place is found by halving; making room moves the entries of the "
        "name and id arrays on the shorter side of it one place, in one block move: half "
        "the list",
    "Quick New":
        "as a save at position 0",
    "delete dialog shown":
        "the dialog's list of every name, made when it is shown, borrows the names: one "
        "pointer each",
    "a mark in the delete dialog":
        "the marked name is taken out of the dialog's list (one block move) and the "
        "whole shortened list is handed to the host to show",
    "Done after 100 marks":
        "the marked entries are taken out of both lists in one pass",
    "delete session: shown, 100 marks, Done":
        "the dialog's list of the names and the 100 marks, each a pass over the list",
    "start-up":
        "one pass over the library, four requests per expression",
}


def load(path):
    with open(path) as f:
        return json.load(f)


def value(run, prefix, key):
    """A counter of a run, for the part of the benchmark the prefix names."""
    return run.get(prefix + key) if run else None


def module_us(runs, family, size, second, prefix):
    return value(runs.get((family, size, second)), prefix, "module_us")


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
    if not a or not b or a.get(key, 0) <= 0 or b.get(key, 0) <= 0:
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


def draw(runs, before, docs_dir, bench_dir):
    """docs/performance.png: module and host time per action, log-log; the
    module's time before the lookups searched by halves in dashed lines."""
    data_path = os.path.join(bench_dir, "plot.dat")
    with open(data_path, "w") as f:
        for source in (runs, before):
            for family, second, title, prefix in ACTIONS:
                f.write(f'"{title}"\n')
                for size in SIZES:
                    run = source.get((family, size, second))
                    if run and prefix + "module_us" in run:
                        f.write(f"{size} {max(run[prefix + 'module_us'], 1e-3)} "
                                f"{max(run[prefix + 'host_us'], 1e-3)}\n")
                f.write("\n\n")
    png = os.path.join(docs_dir, "performance.png")
    count = len(ACTIONS)
    targeted = {title for title, _, _ in LIST_TARGETS} | {"delete session: shown, 100 marks, Done"}
    plots_module = ", ".join(
        f"'{data_path}' index {i} using 1:($2/1000) with linespoints ls {i + 1} title '{title}'"
        for i, (_, _, title, _) in enumerate(ACTIONS))
    if before:
        plots_module += ", " + ", ".join(
            f"'{data_path}' index {count + i} using 1:($2/1000) with linespoints ls {i + 1} "
            f"dt 2 pt 1 title 'before: {title}'"
            for i, (_, _, title, _) in enumerate(ACTIONS) if title in targeted)
    plots_host = ", ".join(
        f"'{data_path}' index {i} using 1:($3/1000) with linespoints ls {i + 1} title '{title}'"
        for i, (_, _, title, _) in enumerate(ACTIONS))
    colours = ["#1f77b4", "#ff7f0e", "#2ca02c", "#d62728", "#9467bd", "#8c564b", "#e377c2",
               "#7f7f7f", "#bcbd22", "#17becf", "#000000"]
    styles = "\n".join(f"set style line {i + 1} lc rgb '{c}' lw 2 pt {i + 4} ps 1.2"
                       for i, c in enumerate(colours))
    script = f"""
set terminal pngcairo size 1700,800 font 'sans,11'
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
set key top left font ',8' spacing 0.85
set multiplot layout 1,2 title 'Time per user action against library size (log-log)'
set title "the module's own time (dashed: before the lookups searched by halves)"
plot {plots_module}, 1 with lines dt 3 lc rgb '#888888' title '1 ms'
set title 'the simulated host answering its requests (saves write the whole file)'
plot {plots_host}, 1 with lines dt 3 lc rgb '#888888' title '1 ms'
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
    before = parse(load(BEFORE_PATH)["benchmarks"]) if os.path.exists(BEFORE_PATH) else {}
    draw(runs, before, docs_dir, bench_dir)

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
    for family, second, title, prefix in ACTIONS:
        for size in SIZES:
            run = runs.get((family, size, second))
            if not run or prefix + "module_us" not in run:
                w(f"| {title} | {size:,} | (no run) | | | |")
                continue
            save = fmt_time(run[prefix + "save_us"]) if run[prefix + "save_us"] > 0 else "-"
            w(f"| {title} | {size:,} | {fmt_time(run[prefix + 'module_us'])} | "
              f"{fmt_time(run[prefix + 'host_us'])} | {save} | {fmt_count(run[prefix + 'requests'])} |")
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
    for family, second, title, prefix in ACTIONS:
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
          f"{'met' if ok else '**over 1 ms**'} |")
    w("")
    if missed:
        w("These grow linearly with the list:\n")
    for title in missed:
        w(f"- *{title}*: {GROWTH_NOTES.get(title, 'linear in the list')}.")
    if missed:
        w("")
    w("For the other actions, which no target bounds:\n")
    w("| action | module at 1,000,000 | growth | what grows |")
    w("|---|---:|---:|---|")
    for family, second, title, prefix in ACTIONS:
        if title in KEYSTROKE_INSERT_SAVE:
            continue
        run = runs.get((family, 1000000, second))
        if not run or prefix + "module_us" not in run:
            continue
        k = slope(runs, family, second, prefix + "module_us")
        w(f"| {title} | {fmt_time(run[prefix + 'module_us'])} | {'-' if k is None else f'{k:.2f}'} | "
          f"{GROWTH_NOTES.get(title, '')} |")
    w("")

    w("### Lookups, stores and Done at 1,000,000: before and now\n")
    w("The library's lists are plain arrays. On lists in byte order, each name once (what "
      "the module keeps them as unless the file was written otherwise), a name's place and "
      "the first name that begins with typed text are found by halving the list, with the "
      "answers the scan from the top gives; the arrays grow by doubling their room, kept "
      "on both sides of the entries, and a store makes its place by moving the entries on "
      "the shorter side of it, one block move; Done takes the marked entries out of both "
      "lists in one pass, and the delete dialog's list borrows the names rather than copy "
      "each one. *Before*: `bench/before-lookups.json`, the same benchmarks on "
      "the module that scanned, grew the arrays one entry at a time and took the marks out "
      "one at a time. Growth is the exponent k of n^k from 100,000 to 1,000,000.\n")
    w("| action | target | before | now | growth before | growth now | growth target | |")
    w("|---|---:|---:|---:|---:|---:|---:|---|")
    titles = {title: (family, second, prefix) for family, second, title, prefix in ACTIONS}
    for title, target_us, target_k in LIST_TARGETS:
        family, second, prefix = titles[title]
        now = module_us(runs, family, 1000000, second, prefix)
        was = module_us(before, family, 1000000, second, prefix)
        k_now = slope(runs, family, second, prefix + "module_us")
        k_was = slope(before, family, second, prefix + "module_us")
        met = now is not None and now <= target_us and (k_now is None or k_now <= target_k)
        w(f"| {title} | {fmt_time(target_us)} | {fmt_time(was)} | {fmt_time(now)} | "
          f"{'-' if k_was is None else f'{k_was:.2f}'} | {'-' if k_now is None else f'{k_now:.2f}'} | "
          f"{target_k} | {'met' if met else '**missed**'} |")
    w("")
    missed_targets = []
    for title, target_us, target_k in LIST_TARGETS:
        family, second, prefix = titles[title]
        now = module_us(runs, family, 1000000, second, prefix)
        k_now = slope(runs, family, second, prefix + "module_us")
        if now is None or now > target_us or (k_now is not None and k_now > target_k):
            missed_targets.append(title)
    if missed_targets:
        w("Where a target is missed, and why:\n")
        for title in missed_targets:
            w(f"- *{title}*: {MISSED_NOTES.get(title, 'linear in the list')}.")
        w("")
    if before:
        w("The delete session was timed whole before (shown, 100 marks, Done: "
          f"{fmt_time(module_us(before, 'BM_DeleteHundred', 1000000, None, ''))} at 1,000,000), "
          "so Done alone has no figure before.\n")
    mark = module_us(runs, "BM_DeleteHundred", 1000000, None, "mark_")
    shown = module_us(runs, "BM_DeleteHundred", 1000000, None, "show_")
    mark_host = value(runs.get(("BM_DeleteHundred", 1000000, None)), "mark_", "host_us")
    if mark is not None and shown is not None:
        w(f"Around Done, at 1,000,000: showing the delete dialog makes its list of every name, "
          f"one pointer each ({fmt_time(shown)} of the module's time), and each mark takes its "
          f"name out of that list with one block move and hands the whole shortened list to the host to show, "
          f"as the dialog requires ({fmt_time(mark)} of the module's time and "
          f"{fmt_time(mark_host)} of the host's per mark); both stay linear in the list.\n")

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
      "at most L + 24 (when L is a multiple of 8), so the target holds for every name length "
      "after start-up, which gives the arrays room for exactly the names listed. A store that "
      "finds the arrays full doubles their room: until the library has grown into it, each "
      "array holds up to 4 bytes per expression more (up to 8 more in all on the 32-bit "
      "layout), the price of a store that does not copy the whole list; a library that only "
      "grows keeps the arrays between half full and full.\n")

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
