"""Times graph3d from Python against matplotlib, and the Python layer against graph3d-render's
own drawing.

    python3 python/bench.py [--repeats N] [--sizes 250,1000] [--no-matplotlib]

With graph3d importable (installed, or PYTHONPATH=build/<kind>/python; use a release build:
pip install ./python makes one). For each grid of the demonstration's dome and bump (the
data of bench/compare-peers.sh), it times Plot(z).to_array() and matplotlib's plot_surface
at full resolution with savefig of the same 500 x 480 PNG, on all the cores the process may
use and pinned to one (taskset -c 0, in a process of its own); then, at 88 x 88, Plot(z).
to_array() against the control drawing the same grid as graph3d-render does it
(RenderPicture, timed inside the module without Python), in turns, in a process of its
own. Medians of the repeats.
"""

import argparse
import io
import json
import os
import shutil
import statistics
import subprocess
import sys
import time

import numpy as np

# This file's directory holds the package's sources without the built extension: the
# graph3d imported is the installed one, or the one on PYTHONPATH.
_HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:] = [p for p in sys.path if os.path.abspath(p or os.curdir) != _HERE]


def dome(n):
    """The demonstration's surface on an n x n grid, as bench/compare-peers.sh writes it."""
    s = 88 / n
    y, x = np.mgrid[0:n, 0:n] * s
    h = 4259.2 - (x - 44) ** 2 - (y - 44) ** 2
    d = (x - 22) ** 2 + (y - 66) ** 2
    return np.where(d <= 968, h + (968 - d) * 5, h).astype(np.float32)


def median_seconds(action, repeats):
    times = []
    for _ in range(repeats):
        start = time.perf_counter()
        action()
        times.append(time.perf_counter() - start)
    return statistics.median(times)


def graph3d_picture(z):
    import graph3d
    return graph3d.Plot(z).to_array()


def matplotlib_picture(z):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    rows, columns = z.shape
    y, x = np.mgrid[0:rows, 0:columns]
    figure = plt.figure(figsize=(5, 4.8), dpi=100)
    axes = figure.add_subplot(projection="3d")
    axes.plot_surface(x, y, z, rcount=rows, ccount=columns, cmap="viridis")
    buffer = io.BytesIO()
    figure.savefig(buffer, format="png")
    plt.close(figure)
    return buffer.getvalue()


def measure(sizes, repeats, with_matplotlib):
    """{size: {"graph3d": s, "matplotlib": s}} in this process."""
    results = {}
    for n in sizes:
        z = dome(n)
        graph3d_picture(z)  # the first drawing loads Qt's fonts
        entry = {"graph3d": median_seconds(lambda: graph3d_picture(z), repeats)}
        if with_matplotlib:
            # A large grid takes matplotlib tens of seconds: one run.
            entry["matplotlib"] = median_seconds(lambda: matplotlib_picture(z),
                                                 1 if n >= 500 else max(1, repeats // 2))
        results[n] = entry
    return results


def overhead(repeats):
    """Medians of Plot(z).to_array() and of graph3d-render's drawing at 88 x 88, timed in
    turns of 20 each, so that both see the same machine."""
    import graph3d
    z = dome(88)
    graph3d_picture(z)
    python, native = [], []
    for _ in range(max(1, repeats // 20)):
        for _ in range(20):
            start = time.perf_counter()
            graph3d_picture(z)
            python.append(time.perf_counter() - start)
        native += graph3d._graph3d._native_render_seconds(z, 20)
    return statistics.median(python), statistics.median(native)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--repeats", type=int, default=5)
    parser.add_argument("--sizes", default="250,1000")
    parser.add_argument("--no-matplotlib", action="store_true")
    parser.add_argument("--child", action="store_true", help=argparse.SUPPRESS)
    parser.add_argument("--overhead", action="store_true", help=argparse.SUPPRESS)
    args = parser.parse_args()
    sizes = [int(n) for n in args.sizes.split(",")]

    if args.child:
        print(json.dumps(measure(sizes, args.repeats, not args.no_matplotlib)))
        return
    if args.overhead:
        print(json.dumps(overhead(args.repeats)))
        return

    import graph3d
    print(f"graph3d {graph3d.__version__} from {os.path.dirname(graph3d.__file__)}")
    print(f"{len(os.sched_getaffinity(0))} cores; 500 x 480 pixels; medians of "
          f"{args.repeats} (matplotlib: 1 run at 500 x 500 and above)\n")
    runs = {"all cores": measure(sizes, args.repeats, not args.no_matplotlib)}
    if shutil.which("taskset"):
        child = subprocess.run(
            ["taskset", "-c", "0", sys.executable, os.path.abspath(__file__), "--child",
             "--repeats", str(args.repeats), "--sizes", args.sizes]
            + (["--no-matplotlib"] if args.no_matplotlib else []),
            check=True, capture_output=True, text=True)
        runs["one core"] = {int(k): v for k, v in json.loads(child.stdout).items()}

    print("| cores | grid | graph3d Plot(z).to_array() ms | matplotlib plot_surface+savefig ms "
          "| matplotlib ÷ graph3d |")
    print("|---|---|---|---|---|")
    for cores, results in runs.items():
        for n, entry in results.items():
            mine = entry["graph3d"] * 1e3
            theirs = entry.get("matplotlib")
            print(f"| {cores} | {n} × {n} | {mine:.1f} | "
                  + (f"{theirs * 1e3:.0f} | {theirs * 1e3 / mine:.0f} |" if theirs else "– | – |"))

    # In a process of its own, untouched by matplotlib's memory.
    python, native = json.loads(subprocess.run(
        [sys.executable, os.path.abspath(__file__), "--overhead", "--repeats",
         str(max(args.repeats, 400))], check=True, capture_output=True, text=True).stdout)
    print(f"\n88 x 88, all cores: Plot(z).to_array() {python * 1e3:.2f} ms, graph3d-render's "
          f"drawing {native * 1e3:.2f} ms: the Python layer adds "
          f"{(python / native - 1) * 100:+.1f} %")


if __name__ == "__main__":
    main()
