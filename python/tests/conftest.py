"""Shared helpers of the module's tests: test surfaces, and graph3d-render run on the same
data and options (GRAPH3D_RENDER names the program; CTest sets it)."""

import io
import os
import subprocess

import numpy as np
import pytest
from PIL import Image

RENDER = os.environ.get("GRAPH3D_RENDER")


def surface(rows=36, columns=48):
    """A dome with a raised bump near one corner and a tilt, so that no two views look
    alike and every row differs."""
    y, x = np.mgrid[0:rows, 0:columns]
    u = x / (columns - 1) * 2 - 1
    v = y / (rows - 1) * 2 - 1
    dome = 1 - 0.6 * (u * u + v * v)
    bump = 0.8 * np.exp(-((u - 0.5) ** 2 + (v + 0.4) ** 2) * 12)
    return dome + bump + 0.1 * u


def color_text(color):
    if isinstance(color, tuple):
        return "#%02x%02x%02x" % color
    return color


def render_help():
    """graph3d-render's --help, or "" when it is not built."""
    if not RENDER:
        return ""
    return subprocess.run([RENDER, "--help"], capture_output=True, text=True, check=True).stdout


HELP = render_help()


def command_line(options):
    """graph3d-render's arguments for the options of a Plot. A flag set to False is its --no-
    form where graph3d-render has one, and left out where it has none (it is off then)."""
    args = []
    for name, value in options.items():
        flag = "--" + name.replace("_", "-")
        if isinstance(value, bool):
            if value:
                args.append(flag)
            elif "--no-" + flag[2:] + " " in HELP:
                args.append("--no-" + flag[2:])
        elif name == "size":
            args += [flag, "%dx%d" % value]
        elif name == "band":
            for band in value:
                args += [flag, ":".join([str(band[0]), str(band[1])] +
                                        [color_text(c) for c in band[2:]])]
        elif name in ("data_color", "axes_color", "background"):
            args += [flag, color_text(value)]
        elif name in ("zoom", "pan", "labels", "light"):
            args += [flag, ",".join(map(str, value)) if isinstance(value, tuple) else str(value)]
        elif name in ("water", "range", "x_range", "y_range", "lines"):
            args += [flag, ":".join(map(str, value))]
        elif value is not None:
            args += [flag, str(value)]
    return args


class RenderError(Exception):
    """graph3d-render failed; the message is its own, without the program's name."""


def render_file(tmp_path, z, options, suffix=".png"):
    """The picture graph3d-render writes for z (saved as .npy) and the options, given as a
    Plot takes them: plain=True is --plain, the control's own defaults."""
    if not RENDER:
        pytest.skip("graph3d-render is not built")
    source = tmp_path / "z.npy"
    np.save(source, z)
    output = tmp_path / ("render" + suffix)
    run = subprocess.run([RENDER, str(source), "-o", str(output), "-q"]
                         + command_line(options),
                         capture_output=True, text=True,
                         env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
    if run.returncode == 1:
        raise RenderError(run.stderr.strip().removeprefix("graph3d-render: "))
    assert run.returncode == 0, run.stderr
    return output


def pixels(png):
    """RGBA pixels of PNG bytes or a file."""
    image = Image.open(io.BytesIO(png) if isinstance(png, bytes) else png)
    return np.asarray(image.convert("RGBA"))
