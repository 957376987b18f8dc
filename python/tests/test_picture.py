"""The picture of a Plot is graph3d-render's picture of the same data and options, pixel for
pixel, whatever the array's type and layout, from the program's look or (plain=True, --plain)
the control's defaults; every output gives those pixels."""

import re
import time
import tracemalloc

import numpy as np
import pytest

import graph3d
from conftest import RenderError, pixels, render_file, surface

BASE = surface()

# Arrays of the same values (as float32, which the control stores) in the layouts numpy
# users have: the extension reads each in place.
LAYOUTS = {
    "float32 C": BASE.astype(np.float32),
    "float64 Fortran": np.asfortranarray(BASE),
    "int16": np.round(BASE * 1000).astype(np.int16),
    "uint8": np.round((BASE - BASE.min()) * 100).astype(np.uint8),
    "strided view": np.repeat(np.repeat(BASE, 2, axis=0), 3, axis=1)[1::2, 2::3],
    "reversed view": BASE[::-1, ::-1].copy()[::-1, ::-1],
    "big-endian float64": BASE.astype(">f8"),
    "int64 large": (BASE * 1e12).astype(np.int64),
}

OPTION_SETS = {
    "defaults": {},
    "view and text": {"theta": 30, "phi": 20, "zoom": 0.8, "colors": True, "caption": "Dome",
                      "labels": ("east", "north", "height"), "size": (320, 240)},
    "bands and water": {"colors": True, "band": [(0, 10, "#2b83ba"), (9, 90, "red"), (4, 50)],
                        "water": ("above", 40), "white": True, "axes_color": (200, 0, 30)},
    "range, pan, lines": {"pan": (20, -10), "lines": (5, 30), "range": (-1, 2.5),
                          "x_range": (0, 10), "y_range": (5, -5), "view_percent": 70,
                          "data_color": "#336699", "no_frame": True, "zoom": (0.7, 0.5)},
    "scaled, transparent": {"scale": 2, "transparent": True, "colors": True,
                            "caption": "sharp", "size": (200, 150)},
    "dpi": {"dpi": 144, "white": True, "size": (160, 120)},
    "turned": {"transpose": True, "flip_rows": True, "x_range": (0, 3), "theta": 20},
    "flipped": {"flip_columns": True, "colors": True},
    "look": {"style": "filled", "shade": True, "light": (300, 30), "colormap": "viridis",
             "ticks": True, "colorbar": True, "fit": True, "size": (400, 300)},
    "bands from a map": {"style": "filled-outline", "bands_from": "magma", "theta": 60},
    "wireframe, no axes": {"wireframe": True, "no_axes": True, "background": "clWhite",
                           "water": ("below", 75), "theta": -100, "phi": 400},
}


@pytest.mark.parametrize("layout", LAYOUTS)
@pytest.mark.parametrize("options", OPTION_SETS)
@pytest.mark.parametrize("plain", [False, True], ids=["look", "plain"])
def test_picture_is_graph3d_renders(tmp_path, layout, options, plain):
    # From the program's look, and with plain=True (--plain) from the control's defaults.
    z = LAYOUTS[layout]
    settings = {**OPTION_SETS[options], **({"plain": True} if plain else {})}
    try:
        expected = pixels(render_file(tmp_path, z, settings))
    except RenderError as error:
        # Heights far beyond a fixed range overflow the view: the same error, in Python.
        with pytest.raises(ValueError) as raised:
            graph3d.Plot(z, **settings).to_array()
        assert str(raised.value) == str(error)
        return
    picture = graph3d.Plot(z, **settings).to_array()
    assert picture.dtype == np.uint8 and picture.shape == expected.shape
    assert np.array_equal(picture, expected)


@pytest.mark.parametrize("layout", ["float64 Fortran", "int16", "strided view",
                                    "big-endian float64"])
def test_arrays_are_read_in_place(layout):
    # numpy reports its allocations to tracemalloc, the control's own memory is not
    # Python's: a converted or contiguous copy of the array would show as its size.
    z = np.tile(LAYOUTS[layout], (8, 8))
    if layout == "strided view":
        z = np.tile(BASE, (8, 16))[:, ::2]
        assert not z.flags.c_contiguous and not z.flags.f_contiguous
    tracemalloc.start()
    try:
        graph3d.Plot(z)
        _, peak = tracemalloc.get_traced_memory()
    finally:
        tracemalloc.stop()
    assert peak < z.nbytes / 4


def test_ground_positions_from_coordinates_or_ranges():
    rows, columns = BASE.shape
    by_range = graph3d.Plot(BASE, x_range=(-3, 7), y_range=(2, 0)).to_array()
    by_coordinates = graph3d.Plot(BASE, x=np.linspace(-3, 7, columns),
                                  y=np.linspace(2, 0, rows, dtype=np.float32)).to_array()
    by_pairs = graph3d.Plot(BASE, x=(-3, 7), y=[2, 0]).to_array()
    assert np.array_equal(by_range, by_coordinates)
    assert np.array_equal(by_range, by_pairs)
    assert not np.array_equal(by_range, graph3d.Plot(BASE).to_array())


def test_bool_and_half_precision_arrays():
    # Neither is a graph3d-render input: as the integers and floats they hold.
    mask = BASE > BASE.mean()
    assert np.array_equal(graph3d.Plot(mask).to_array(),
                          graph3d.Plot(mask.astype(np.uint8)).to_array())
    half = BASE.astype(np.float16)
    assert np.array_equal(graph3d.Plot(half).to_array(),
                          graph3d.Plot(half.astype(np.float32)).to_array())


def test_lists_and_masked_arrays_without_masks():
    assert np.array_equal(graph3d.Plot(BASE.tolist()).to_array(), graph3d.Plot(BASE).to_array())
    masked = np.ma.masked_array(BASE, mask=np.zeros(BASE.shape, bool))
    assert np.array_equal(graph3d.Plot(masked).to_array(), graph3d.Plot(BASE).to_array())


# A PDF holds the second it was made in: two files of the same picture made a second apart
# differ there alone, in a field of the same length.
PDF_TIME = re.compile(rb"/CreationDate \(D:[0-9]{14}[^)]*\)")


def undated(data, suffix):
    if suffix != ".pdf":
        return data
    assert len(PDF_TIME.findall(data)) == 1
    return PDF_TIME.sub(b"/CreationDate (made)", data)


@pytest.mark.parametrize("suffix", [".png", ".svg", ".jpg", ".pdf"])
def test_files_are_graph3d_renders(tmp_path, suffix):
    # Every file comes from the same export, byte for byte but for a PDF's time.
    settings = OPTION_SETS["bands and water"]
    expected = render_file(tmp_path, BASE, settings, suffix).read_bytes()
    path = tmp_path / ("plot" + suffix)
    graph3d.Plot(BASE, **settings).save(path)
    assert undated(path.read_bytes(), suffix) == undated(expected, suffix)


def test_pdfs_made_in_different_seconds_are_the_same_picture(tmp_path):
    first, second = tmp_path / "first.pdf", tmp_path / "second.pdf"
    graph3d.Plot(BASE).save(first)
    time.sleep(1.01)
    graph3d.Plot(BASE).save(second)
    assert undated(first.read_bytes(), ".pdf") == undated(second.read_bytes(), ".pdf")


def test_png_outputs_hold_the_pictures_pixels(tmp_path):
    plot = graph3d.Plot(BASE, colors=True, caption="png", png_compression=9)
    picture = plot.to_array()
    assert plot.to_png() == render_file(tmp_path, BASE, {"colors": True, "caption": "png",
                                                         "png_compression": 9}).read_bytes()
    assert np.array_equal(pixels(plot.to_png()), picture)
    assert np.array_equal(pixels(plot._repr_png_()), picture)
    plot.save(str(tmp_path / "plot.PNG"))
    assert np.array_equal(pixels(tmp_path / "plot.PNG"), picture)
    graph3d.render(BASE, tmp_path / "render.png", colors=True, caption="png")
    assert np.array_equal(pixels(tmp_path / "render.png"), picture)


def test_svg_for_small_grids_only():
    small = graph3d.Plot(BASE)
    assert small._repr_svg_().lstrip().startswith("<?xml")
    assert "<svg" in small.to_svg()
    cells = graph3d.SVG_CELL_LIMIT + 1
    large = graph3d.Plot(np.outer(np.arange(2.0), np.arange(cells + 1.0)))
    assert large._repr_svg_() is None


def test_white_background_in_the_picture():
    plot = graph3d.Plot(BASE, background="#808080", white=False)
    grey = plot.to_array()
    plot.white = True
    white = plot.to_array()
    corner = (5, 5)
    assert tuple(grey[corner]) == (128, 128, 128, 255)
    assert tuple(white[corner]) == (255, 255, 255, 255)
