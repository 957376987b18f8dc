"""The options: graph3d-render's names, read back with the control's limits applied, and set
later with the same picture as a new plot made with them."""

import os
import re
import subprocess

import numpy as np
import pytest

import graph3d
from conftest import RENDER, surface

Z = surface(24, 30)
ROWS, COLUMNS = Z.shape
DEFAULT_BANDS = graph3d.Plot(Z).band

# (option, value given, value read back): the control's limits and normalisations.
ROUND_TRIPS = [
    ("transpose", True, True),
    ("flip_rows", True, True),
    ("flip_columns", np.True_, True),
    ("theta", 30, 30),
    ("theta", 400, 40),
    ("theta", -30, 330),
    ("phi", 725, 5),
    ("phi", np.int64(20), 20),
    ("zoom", 1.5, 1.5),
    ("zoom", 5, 3.0),
    ("zoom", 0.01, 0.1),
    ("zoom", (0.5, 2), (0.5, 2.0)),
    ("zoom", np.float32(0.25), 0.25),
    ("size", (320, 200), (320, 200)),
    ("size", [1, 32767], (1, 32767)),
    ("pan", (15, -20), (15, -20)),
    ("lines", (3, 10), (3, 10)),
    ("lines", (-5, 1000), (0, ROWS - 1)),
    ("colors", True, True),
    ("colors", np.True_, True),
    ("band", (3, 40, "#123456"),
     DEFAULT_BANDS[:3] + [(3, 40.0, "#123456")] + DEFAULT_BANDS[4:]),
    ("band", [(0, 5), (9, 95.5, (1, 2, 3))],
     [(0, 5.0, DEFAULT_BANDS[0][2])] + DEFAULT_BANDS[1:9] + [(9, 95.5, "#010203")]),
    ("data_color", "red", "#ff0000"),
    ("data_color", "clBtnFace", "clBtnFace"),
    ("axes_color", (1, 2, 3), "#010203"),
    ("background", "#ABCDEF", "#abcdef"),
    ("no_axes", True, True),
    ("no_frame", True, True),
    ("wireframe", True, True),
    ("water", ("above", 40), ("above", 40.0)),
    ("water", ("below", 12.5), ("below", 12.5)),
    ("water", None, None),
    ("range", (-1, 3), (-1.0, 3.0)),
    ("range", None, None),
    ("caption", "  Title  ", "Title"),
    ("labels", ("east", "north", "up"), ("east", "north", "up")),
    ("view_percent", 0, 1),
    ("view_percent", 250, 100),
    ("view_percent", 50, 50),
    ("x_range", (2, 5.5), (2.0, 5.5)),
    ("y_range", (10, -10), (10.0, -10.0)),
    ("white", True, True),
    ("transparent", True, True),
    ("scale", 2, 2.0),
    ("scale", 1.5, 1.5),
    ("dpi", 192, 192),
    ("png_compression", 9, 9),
    ("jpeg_quality", 50, 50),
    ("holes", True, True),
    ("nodata", -9999, -9999.0),
    ("nodata", np.float32(0.5), 0.5),
    ("nodata", None, None),
    ("style", "filled", "filled"),
    ("style", "filled-outline", "filled-outline"),
    ("style", "outline", "outline"),
    ("shade", True, True),
    ("shade", False, False),
    ("light", (90, -30.5), (90.0, -30.5)),
    ("light", [0, 90], (0.0, 90.0)),
    ("colormap", "viridis", "viridis"),
    ("colormap", "bands", "bands"),
    ("bands_from", "magma", "magma"),
    ("bands_from", None, None),
    ("ticks", True, True),
    ("ticks", False, False),
    ("colorbar", True, True),
    ("fit", True, True),
    ("fit", False, False),
]


def test_every_option_is_a_graph3d_render_option():
    if not RENDER:
        pytest.skip("graph3d-render is not built")
    help_text = subprocess.run([RENDER, "--help"], capture_output=True, text=True,
                               check=True).stdout
    render_options = set(re.findall(r"--([a-z][a-z-]*)", help_text))
    for name in graph3d.options:
        assert name.replace("_", "-") in render_options, name


def test_every_option_is_an_attribute_with_a_round_trip():
    covered = {name for name, _, _ in ROUND_TRIPS}
    assert covered == set(graph3d.options)
    plot = graph3d.Plot(Z)
    for name in graph3d.options:
        assert getattr(type(plot), name).__doc__


@pytest.mark.parametrize("name,value,expected", ROUND_TRIPS,
                         ids=[f"{n}={v!r}" for n, v, _ in ROUND_TRIPS])
def test_round_trip_and_picture_of_a_later_change(name, value, expected):
    # Not fitted, whatever the default: a zoom given is the zoom read back.
    made = graph3d.Plot(Z, **{"fit": False, name: value})
    assert getattr(made, name) == expected
    picture = made.to_array()

    # Set before the first drawing, and after one: the same value, the same picture.
    before = graph3d.Plot(Z, fit=False)
    setattr(before, name, value)
    assert getattr(before, name) == expected
    assert np.array_equal(before.to_array(), picture)

    after = graph3d.Plot(Z, fit=False, caption="first")
    after.to_array()
    after.caption = ""
    after.to_array()
    setattr(after, name, value)
    assert getattr(after, name) == expected
    assert np.array_equal(after.to_array(), picture)


def test_changes_keep_the_other_options():
    plot = graph3d.Plot(Z, pan=(10, 5), lines=(2, 9), theta=20, colors=True)
    plot.to_array()
    plot.range = (0, 4)  # the control is made again from the options
    plot.labels = ("a", "b", "c")
    assert (plot.pan, plot.lines, plot.theta, plot.colors) == ((10, 5), (2, 9), 20, True)
    fresh = graph3d.Plot(Z, pan=(10, 5), lines=(2, 9), theta=20, colors=True, range=(0, 4),
                         labels=("a", "b", "c"))
    assert np.array_equal(plot.to_array(), fresh.to_array())
    assert plot.options() == fresh.options()


# Values the control refuses: its own message, and the plot left as it was.
REFUSED = [
    ("band", (3, 150), "Isodose-percentage must be betwenn 0 and 100"),
    ("band", (12, 50), "Isodose-index must be between 0 and 9"),
    ("band", (300, 50), "Isodose-index must be between 0 and 9"),
    ("band", (-1, 50), "band: -1 is not a band number"),
    ("water", ("above", 150), "Waterlevel-percentage must be betwenn 0 and 100"),
    ("water", ("sideways", 50), "water: 'sideways' is not \"above\" or \"below\""),
    ("size", (0, 100), "size: 0 is out of range (1 to 32767)"),
    ("size", (100, 40000), "size: 40000 is out of range (1 to 32767)"),
    ("png_compression", 10, "png_compression: 10 is out of range (0 to 9)"),
    ("jpeg_quality", -1, "jpeg_quality: -1 is out of range (0 to 100)"),
    ("scale", 0.5, "scale: 0.5 is out of range (1 to 16)"),
    ("dpi", 95, "dpi: 95 is out of range (96 to 1536)"),
    ("theta", 2**31, "theta: 2147483648 is out of range"),
    ("zoom", float("nan"), "zoom: nan is not a finite number"),
    ("zoom", 1e39, "zoom: 1e+39 is out of range for single precision"),
    ("range", (0, float("inf")), "range: inf is not a finite number"),
    ("data_color", "chartreuse", "data_color: 'chartreuse' is not a colour"),
    ("data_color", (256, 0, 0), "data_color: 256 is out of range (0 to 255)"),
    ("labels", ("x", "y"), "labels: 2 items, expected (x, y, z)"),
    ("style", "solid", "style: 'solid' is not a style (outline, filled or filled-outline)"),
    ("style", "Filled", "style: 'Filled' is not a style"),
    ("colormap", "jet", "colormap: 'jet' is not a colour map (bands, viridis, cividis, magma, "
     "inferno, plasma, turbo, gray)"),
    ("colormap", "\x1b[2J", "colormap: '\\x1b[2J' is not a colour map"),
    ("bands_from", "", "bands_from: '' is not a colour map"),
    ("light", (361, 45), "light: '361,45' is out of range (azimuth 0 to 360, elevation -90 to 90)"),
    ("light", (0, -90.5), "light: '0,-90.5' is out of range"),
    ("light", (float("nan"), 0), "light: nan is not a finite number"),
    ("light", (1, 2, 3), "light: 3 items, expected a pair of numbers"),
    ("nodata", float("inf"), "nodata: inf is not a finite number"),
    ("nodata", 10**400, "nodata: 1000000000"),
]


@pytest.mark.parametrize("name,value,message", REFUSED, ids=[f"{n}={v!r}" for n, v, _ in REFUSED])
def test_refused_values(name, value, message):
    with pytest.raises(ValueError, match=re.escape(message)):
        graph3d.Plot(Z, **{name: value})
    plot = graph3d.Plot(Z, colors=True)
    picture = plot.to_array()
    options = plot.options()
    with pytest.raises(ValueError, match=re.escape(message)):
        setattr(plot, name, value)
    assert plot.options() == options
    assert np.array_equal(plot.to_array(), picture)


WRONG_TYPES = [
    ("theta", "30"), ("theta", 30.5), ("theta", True), ("theta", None),
    ("zoom", "1"), ("zoom", 1j), ("zoom", np.complex64(1)), ("zoom", [1, "a"]),
    ("colors", 1), ("colors", "yes"), ("colors", None),
    ("caption", 3), ("caption", b"bytes"),
    ("size", 500), ("size", "500x480"), ("size", (1.5, 2)),
    ("pan", (1, 2.5)), ("lines", "1:2"),
    ("band", "0:10"), ("band", 3), ("band", [(0, "ten")]),
    ("data_color", 0xFF0000), ("data_color", None),
    ("water", "above:40"), ("water", ("above", "40")),
    ("range", "0:1"), ("labels", "xyz"), ("labels", (1, 2, 3)),
    ("view_percent", 50.0), ("white", "no"), ("png_compression", 1.0),
    ("x_range", 5), ("y_range", ("a", "b")),
    ("style", 1), ("style", None), ("shade", 1), ("shade", None), ("light", 45),
    ("light", "90,10"), ("colormap", None), ("colormap", b"viridis"), ("bands_from", 3),
    ("ticks", "yes"), ("colorbar", 0), ("fit", None), ("holes", 1), ("nodata", "-9999"),
    ("nodata", True), ("nodata", 1j),
]


@pytest.mark.parametrize("name,value", WRONG_TYPES, ids=[f"{n}={v!r}" for n, v in WRONG_TYPES])
def test_wrong_types(name, value):
    with pytest.raises(TypeError, match=name):
        graph3d.Plot(Z, **{name: value})
    plot = graph3d.Plot(Z)
    with pytest.raises(TypeError, match=name):
        setattr(plot, name, value)


def test_orientation_turns_the_data_back_and_forth():
    plot = graph3d.Plot(Z, colors=True)
    original = plot.to_array()
    plot.transpose = True
    assert plot.shape == (COLUMNS, ROWS) and plot.lines == (0, COLUMNS - 1)
    plot.flip_rows = plot.flip_columns = True
    assert np.array_equal(plot.to_array(),
                          graph3d.Plot(Z.T[::-1, ::-1], colors=True).to_array())
    plot.transpose = plot.flip_rows = plot.flip_columns = False
    assert plot.shape == (ROWS, COLUMNS)
    assert np.array_equal(plot.to_array(), original)
    x = np.linspace(0, 1, ROWS)  # the drawn columns are z's rows
    graph3d.Plot(Z, x=x, transpose=True)
    graph3d.Plot(Z, x=x, transpose=np.True_)
    with pytest.raises(ValueError, match=f"x: {ROWS} values for {COLUMNS} columns"):
        graph3d.Plot(Z, x=x)


def test_options_that_exclude_each_other():
    with pytest.raises(ValueError, match="white and transparent exclude each other"):
        graph3d.Plot(Z, white=True, transparent=True)
    plot = graph3d.Plot(Z, white=True)
    with pytest.raises(ValueError, match="white and transparent exclude each other"):
        plot.transparent = True
    assert (plot.white, plot.transparent) == (True, False)
    plot.white = False
    plot.transparent = True
    assert plot.dpi == 96 and plot.scale == 1.0
    plot.dpi = 144
    assert plot.scale == 1.5 and plot.to_array().shape == (720, 750, 4)


def test_unknown_options_and_attributes():
    with pytest.raises(TypeError, match="unexpected keyword argument 'colour'"):
        graph3d.Plot(Z, colour=True)
    plot = graph3d.Plot(Z)
    with pytest.raises(AttributeError):
        plot.colour = True  # a typo is an error, not a new attribute
    with pytest.raises(AttributeError):
        del plot.theta
    with pytest.raises(TypeError, match="give x or x_range"):
        graph3d.Plot(Z, x=(0, 1), x_range=(0, 1))


def test_shape_and_repr():
    plot = graph3d.Plot(Z, size=(200, 100))
    assert plot.shape == (ROWS, COLUMNS)
    assert repr(plot) == f"<graph3d.Plot of {ROWS} x {COLUMNS} values, 200 x 100 pixels>"
    assert graph3d.__version__ and "theta" in graph3d.options
