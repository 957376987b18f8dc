"""show() opens the plot's window and returns when it is closed; without a display it says
so. Each case runs in a process of its own, which makes its Qt application."""

import os
import subprocess
import sys
import textwrap

SCRIPT_START = """
import threading, time
import numpy as np
import graph3d
z = np.outer(np.sin(np.linspace(0, 3, 30)), np.cos(np.linspace(0, 3, 40)))
plot = graph3d.Plot(z, caption="window", colors=True, size=(320, 240))
"""


def run(script, **environment):
    env = {k: v for k, v in os.environ.items()
           if k not in ("QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY")}
    env.update(environment)
    return subprocess.run([sys.executable, "-c", SCRIPT_START + textwrap.dedent(script)],
                          env=env, capture_output=True, text=True, timeout=120)


def test_show_blocks_until_the_window_is_closed():
    result = run("""
        before = plot.to_array()
        closed = []
        def close(plot):
            while not plot.close():   # true once the window is open
                time.sleep(0.02)
            closed.append(True)
        threading.Thread(target=close, args=(plot,)).start()
        plot.show()
        assert closed == [True]
        assert not plot.close()       # no window any more
        after = plot.to_array()       # the picture, size and options as before
        assert (before == after).all() and plot.size == (320, 240)
        assert graph3d.Plot(z, caption="window", colors=True, size=(320, 240)).to_array().tolist() == before.tolist()

        # The look's options reach the window, and a view left as it was keeps the plot's.
        looks = graph3d.Plot(z, fit=True, colormap="gray", colors=False, holes=True,
                             style="filled", size=(320, 240))
        options, before = looks.options(), looks.to_array()
        threading.Thread(target=close, args=(looks,)).start()
        looks.show()
        assert closed == [True, True]
        assert looks.options() == options and (looks.to_array() == before).all()
        print("shown and closed")
        """, QT_QPA_PLATFORM="offscreen")
    assert result.returncode == 0, result.stderr
    assert result.stdout.strip() == "shown and closed"


def test_ctrl_c_ends_the_window():
    result = run("""
        import os, signal
        threading.Timer(1.0, lambda: os.kill(os.getpid(), signal.SIGINT)).start()
        try:
            plot.show()
        except KeyboardInterrupt:
            print("interrupted")
        assert not plot.close()
        """, QT_QPA_PLATFORM="offscreen")
    assert result.returncode == 0, result.stderr
    assert result.stdout.strip() == "interrupted"


def test_show_without_a_display():
    result = run("""
        try:
            plot.show()
        except RuntimeError as error:
            print(error)
        """)
    assert result.returncode == 0, result.stderr
    assert result.stdout.startswith("no display to show the window on")


def test_show_with_an_unreachable_display():
    result = run("""
        try:
            plot.show()
        except RuntimeError as error:
            print(error)
        """, DISPLAY=":9876")
    assert result.returncode == 0, result.stderr
    assert result.stdout.strip() == "cannot connect to the X display ':9876' to show the window on"
