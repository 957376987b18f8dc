"""The look's options (style, shade, light, colormap, bands_from, ticks, colorbar, fit) and the
missing values (holes, nodata): each changes the picture as it should, and gives
graph3d-render's picture of the same data and options. Every case sets what it depends on,
so that it holds whatever the defaults are."""

import numpy as np
import pytest

import graph3d
from conftest import pixels, render_file, surface

Z = surface()
ROWS, COLUMNS = Z.shape
MAGENTA = (255, 0, 255)
RED = (255, 0, 0)
ORANGE = (230, 140, 30)

# A block of missing samples: NaN, and the same as a no-data value.
HOLED = Z.copy()
HOLED[8:28, 10:38] = np.nan
MARKED = np.where(np.isnan(HOLED), -9999.0, HOLED)

PLAIN = {"style": "outline", "shade": False, "ticks": False, "colorbar": False, "fit": False,
         "holes": False, "nodata": None}


def plain(z, **options):
    """A plot of z with the options given and the others of PLAIN."""
    return graph3d.Plot(z, **{**PLAIN, **options})


def count(picture, color):
    return int(np.all(picture[..., :3] == color, axis=-1).sum())


def background(picture):
    return count(picture, tuple(picture[5, 5, :3]))


def grey(picture):
    rgb = picture[..., :3].astype(int)
    return int(((rgb[..., 0] == rgb[..., 1]) & (rgb[..., 1] == rgb[..., 2])).sum())


def colours(picture):
    return len(np.unique(picture[..., :3].reshape(-1, 3), axis=0))


def right_strip(picture):
    return picture[:, -picture.shape[1] // 8:]


def extent(picture):
    """The width and height of what differs from the background."""
    rows, columns = np.nonzero(np.any(picture[..., :3] != picture[5, 5, :3], axis=-1)[8:-8, 8:-8])
    return columns.max() - columns.min(), rows.max() - rows.min()


# (case, data, options of the picture before, the change, what the change does to it). The
# picture before is of the same data, or of Z where the data need the change to be drawn.
LOOKS = [
    ("filled cells cover the background", Z, {"colors": True}, {"style": "filled"},
     lambda before, after: background(after) < background(before) * 0.9),
    ("filled-outline outlines in the data colour", Z,
     {"colors": True, "data_color": MAGENTA, "style": "filled"}, {"style": "filled-outline"},
     lambda before, after: count(after, MAGENTA) > count(before, MAGENTA) + 500),
    ("shading makes shades of one colour", Z,
     {"style": "filled", "colors": False, "data_color": ORANGE}, {"shade": True}, lambda before, after: colours(after) > colours(before) + 50),
    ("the light moves the shades", Z, {"style": "filled", "shade": True, "data_color": ORANGE},
     {"light": (90, 10)}, lambda before, after: not np.array_equal(before, after)),
    ("a grey map colours the cells grey", Z, {"style": "filled", "colors": True},
     {"colormap": "gray"}, lambda before, after: grey(after) > grey(before) + 5000),
    ("a colour map turns the colours on", Z, {"style": "filled", "colors": False},
     {"colormap": "viridis"}, lambda before, after: colours(after) > colours(before) + 5),
    ("bands from a grey map", Z, {"style": "filled", "colors": True}, {"bands_from": "gray"},
     lambda before, after: grey(after) > grey(before) + 5000),
    ("ticks are drawn in the axes colour", Z, {"axes_color": RED}, {"ticks": True},
     lambda before, after: count(after, RED) > count(before, RED) + 50),
    ("a colour bar at the right", Z, {"colors": True}, {"colorbar": True},
     lambda before, after: background(right_strip(after)) < background(right_strip(before)) - 2000),
    ("the fit fills the picture", Z, {"zoom": 0.2}, {"fit": True},
     lambda before, after: min(np.subtract(extent(after), extent(before))) > 100),
    ("holes leave cells out", HOLED, {"data_color": MAGENTA}, {"holes": True},
     lambda before, after: count(after, MAGENTA) < count(before, MAGENTA) - 300),
    ("a no-data value makes the same holes", MARKED, {"range": (-1, 2)}, {"nodata": -9999},
     lambda before, after: np.array_equal(after, plain(
         HOLED, range=(-1, 2), holes=True).to_array())),
]


@pytest.mark.parametrize("case,z,before,change,check", LOOKS, ids=[case[0] for case in LOOKS])
def test_a_look_option_changes_the_picture_as_graph3d_render_does(tmp_path, case, z, before,
                                                                  change, check):
    made = plain(z, **{**before, **change})
    after = made.to_array()
    assert np.array_equal(after, pixels(render_file(tmp_path, z, {**PLAIN, **before, **change})))
    drawable = z if not np.isnan(z).any() else Z
    assert check(plain(drawable, **before).to_array(), after)
    for name, value in change.items():
        assert getattr(made, name) == value


def test_colour_maps_and_colours_in_turn():
    plot = graph3d.Plot(Z, style="filled", colors=False, colormap="viridis")
    assert plot.colors and plot.colormap == "viridis"
    coloured = plot.to_array()
    plot.colors = False
    plain = plot.to_array()
    plot.theta = 20  # the control is made again from the options: the colours stay off
    plot.theta = graph3d.Plot(Z).theta
    assert not plot.colors and np.array_equal(plot.to_array(), plain)
    plot.colors = True
    assert np.array_equal(plot.to_array(), coloured)
    assert graph3d.colormaps[0] == "bands" and "viridis" in graph3d.colormaps


def test_a_band_set_after_bands_from_changes_that_band_alone():
    plot = graph3d.Plot(Z, bands_from="gray")
    assert plot.bands_from == "gray" and plot.colors
    from_map = plot.band
    plot.band = (3, 35, "red")
    assert plot.bands_from is None
    assert plot.band == from_map[:3] + [(3, 35.0, "#ff0000")] + from_map[4:]
    picture = plot.to_array()
    plot.range = (-1, 3)  # made again: the map's bands and the one set stay
    plot.range = None
    assert plot.band == from_map[:3] + [(3, 35.0, "#ff0000")] + from_map[4:]
    assert np.array_equal(plot.to_array(), picture)
    plot.bands_from = None  # keeps the bands as they are
    assert np.array_equal(plot.to_array(), picture)


def test_a_change_while_fitted_fits_again():
    plot = graph3d.Plot(Z, fit=True, ticks=False)
    fitted = plot.zoom
    plot.ticks = True  # the ticks' values need room
    assert plot.zoom != fitted
    assert np.array_equal(plot.to_array(), graph3d.Plot(Z, fit=True, ticks=True).to_array())
    plot.fit = False
    kept = plot.zoom
    plot.theta = 50
    assert plot.zoom == kept


def test_missing_values_set_later():
    plot = plain(MARKED, range=(-1, 2))
    unmarked = plot.to_array()
    plot.transpose = True
    plot.nodata = -9999
    plot.transpose = False  # the holes move with their cells
    holed = plain(HOLED, range=(-1, 2), holes=True).to_array()
    assert np.array_equal(plot.to_array(), holed)
    plot.nodata = None  # the values come back
    assert np.array_equal(plot.to_array(), unmarked)

    plot = graph3d.Plot(HOLED, holes=True, flip_rows=True)
    picture = plot.to_array()
    with pytest.raises(ValueError, match="z: row 9, column 11: nan is not a finite number"):
        plot.holes = False
    assert plot.holes and np.array_equal(plot.to_array(), picture)
    with pytest.raises(ValueError, match="z: row 9, column 11: nan is not a finite number"):
        graph3d.Plot(HOLED, flip_rows=True, transpose=True)


def test_nodata_in_the_arrays_own_type():
    # 1e-300 is 0 in single precision, but not the no-data value 0 in float64.
    z = Z.copy()
    z[4, 4] = 1e-300
    z[7, 7] = 0
    holes = graph3d.Plot(z, nodata=0, range=(-1, 2)).to_array()
    expected = z.copy()
    expected[7, 7] = np.nan
    assert np.array_equal(holes, graph3d.Plot(expected, holes=True, range=(-1, 2)).to_array())
    ints = np.round(Z * 100).astype(np.int16)
    ints[0, :5] = -1
    assert np.array_equal(graph3d.Plot(ints, nodata=-1).to_array(),
                          graph3d.Plot(np.where(ints == -1, np.nan, ints), holes=True).to_array())


def test_masked_values_are_holes_with_holes():
    masked = np.ma.masked_invalid(HOLED)
    assert np.array_equal(graph3d.Plot(masked, holes=True).to_array(),
                          graph3d.Plot(HOLED, holes=True).to_array())
    assert np.array_equal(graph3d.Plot(masked, holes=np.True_).to_array(),
                          graph3d.Plot(HOLED, holes=True).to_array())
    with pytest.raises(ValueError, match="a masked value; missing values are drawn as holes"):
        graph3d.Plot(masked)


def test_the_options_read_back_make_the_same_plot():
    for options in ({"colormap": "viridis", "colors": False, "style": "filled"},
                    {"bands_from": "gray", "band": (2, 25), "fit": True, "ticks": True},
                    {"bands_from": "magma", "shade": True, "light": (10, 20), "colorbar": True},
                    {"nodata": -9999, "range": (-1, 2), "style": "filled-outline"}):
        plot = graph3d.Plot(MARKED, **options)
        again = graph3d.Plot(MARKED, **plot.options())
        assert again.options() == plot.options(), options
        assert np.array_equal(again.to_array(), plot.to_array()), options


def test_holes_in_every_layout():
    expected = graph3d.Plot(HOLED, holes=True).to_array()
    for z in (HOLED.astype(np.float32), np.asfortranarray(HOLED), HOLED.astype(">f8"),
              np.repeat(HOLED, 2, axis=1)[:, ::2]):
        assert np.array_equal(graph3d.Plot(z, holes=True).to_array(), expected)
        with pytest.raises(ValueError, match="z: row 9, column 11: nan is not a finite number"):
            graph3d.Plot(z)
    infinite = HOLED.astype(np.float32)
    infinite[0, 1] = np.inf  # an infinity is never a hole
    with pytest.raises(ValueError, match="z: row 1, column 2: inf is not a finite number"):
        graph3d.Plot(infinite, holes=True)
