"""The GIL is released while the control builds and draws: other Python threads run
meanwhile, and plots drawn in several threads at once give the pictures drawn one by one."""

import threading

import numpy as np

import graph3d
from conftest import surface


def test_other_threads_run_while_a_plot_draws():
    # The small plot's thread needs the GIL to start its drawing and to return from it;
    # while the large plot draws, it gets it only if the drawing let it go.
    large = graph3d.Plot(surface(700, 700))
    small = graph3d.Plot(surface(10, 10))
    started = threading.Event()
    order = []

    def draw_small():
        started.wait()
        small.to_array()
        order.append("small")

    helper = threading.Thread(target=draw_small)
    helper.start()
    started.set()
    large.to_array()
    order.append("large")
    helper.join()
    assert order == ["small", "large"]


def test_plots_drawn_at_once_in_threads():
    plots = [graph3d.Plot(surface(60 + 7 * k, 50 + 5 * k), theta=40 * k, colors=k % 2 == 0,
                          caption=f"plot {k}") for k in range(6)]
    expected = [plot.to_array() for plot in plots]
    results = [None] * (2 * len(plots))

    def draw(k):
        plot = plots[k % len(plots)]  # two threads on each plot: one waits for the other
        results[k] = plot.to_array()
        plot.caption = f"plot {k % len(plots)}"

    threads = [threading.Thread(target=draw, args=(k,)) for k in range(len(results))]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    for k, picture in enumerate(results):
        assert np.array_equal(picture, expected[k % len(plots)])
