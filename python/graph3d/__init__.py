"""Surface plots of 2-D numpy arrays, drawn by the Graph3D control.

    import numpy as np
    import graph3d

    z = np.sin(np.linspace(0, 6, 200))[:, None] * np.cos(np.linspace(0, 6, 300))
    plot = graph3d.Plot(z, theta=30, caption="sin y cos x")
    plot.save("surface.png")          # or .jpg, .svg, .pdf
    pixels = plot.to_array()          # H x W x 4 uint8, RGBA
    plot.show()                       # a window, turned with the mouse, until closed

Row k of z becomes the control's data line k, its columns the samples along the line. The
options are graph3d-render's long options with '_' (graph3d.options lists them), and a plot
starts from graph3d-render's own look (white, filled, shaded, viridis, ticks, colour bar,
fitted), each part replaced by an option that decides it, as on its command line;
plain=True starts from the control's defaults, as --plain does. Each option is also
an attribute of the plot (set later, as if given), read back with the control's limits applied (zoom within 0.1 to 3,
angles normalised, ...). Errors: ValueError for data or values the control cannot draw,
TypeError for an option of the wrong type, OSError for a file that cannot be written.
"""

import atexit
import os
import tempfile

import numpy as np

from . import _graph3d
from ._graph3d import __version__, colormaps, options

__all__ = ["Plot", "render", "options", "colormaps", "__version__"]

# Above this many cells an SVG is large and slow to show; notebooks show the PNG then.
SVG_CELL_LIMIT = 10_000


def _grid(z, missing):
    """z as an array the extension reads in place: numpy arrays of float32, float64 or an
    integer type as they are, in any order and with any strides; anything else converted.
    Masked values become NaN when missing values are allowed (missing)."""
    if np.ma.isMaskedArray(z):
        mask = np.ma.getmaskarray(z)
        if mask.ndim == 2 and mask.any():
            if not missing:
                row, column = np.argwhere(mask)[0]
                raise ValueError(
                    f"z: row {row + 1}, column {column + 1}: a masked value; "
                    "missing values are drawn as holes with holes=True")
            exact = np.float32 if z.dtype in (np.float16, np.float32) else np.float64
            return np.ma.filled(z.astype(exact), np.nan)
        z = np.ma.getdata(z)
    if not isinstance(z, np.ndarray):
        z = np.asarray(z)
    if z.dtype == np.float16:
        z = z.astype(np.float32)  # exact
    elif z.dtype.kind == "f" and z.dtype.itemsize > 8 and not z.dtype.isnative:
        z = z.astype(z.dtype.newbyteorder("="))
    return z


def _on(value):
    """Whether a flag's value is True (numpy's too); its type is checked by the extension."""
    return isinstance(value, (bool, np.bool_)) and bool(value)


def _ground(name, values, count, what):
    """The (first, last) ground positions of the count columns (x) or rows (y)."""
    if isinstance(values, (tuple, list)) and len(values) == 2 and count != 2:
        return tuple(values)  # a range; the extension checks its values
    if isinstance(values, (str, bytes)):
        raise TypeError(f"{name}: expected a 1-D array or a (start, end) pair, not str")
    positions = np.asarray(values)
    if positions.dtype.kind not in "fiu":
        raise TypeError(f"{name}: expected numbers, not {positions.dtype}")
    if positions.ndim != 1:
        raise ValueError(
            f"{name}: a {positions.ndim}-dimensional array; the ground positions are one "
            f"per {what} (of a meshgrid X, Y: x=X[0], y=Y[:, 0])")
    if len(positions) == 2 and count != 2:
        return (positions[0], positions[1])
    if len(positions) != count:
        raise ValueError(
            f"{name}: {len(positions)} values for {count} {what}s; give one per {what} "
            "or a (start, end) pair")
    exact = positions.astype(np.float64)
    if not np.all(np.isfinite(exact)):
        raise ValueError(f"{name}: the ground positions must be finite numbers")
    first, last = exact[0], exact[-1]
    expected = first + (last - first) * np.arange(count) / (count - 1)
    # The positions' own rounding, and a thousandth of a step, are tolerated.
    resolution = np.finfo(positions.dtype).eps if positions.dtype.kind == "f" else 0.0
    tolerance = 1e-3 * abs(last - first) / (count - 1) + 4 * resolution * np.abs(exact).max()
    off = np.nonzero(np.abs(exact - expected) > tolerance)[0]
    if off.size:
        i = off[0]
        raise ValueError(
            f"{name}: not equally spaced: {name}[{i}] is {positions[i]}, expected "
            f"{expected[i]:g} (the {what}s of a plot are equally spaced)")
    return (first, last)


class Plot(_graph3d.Plot):
    """A surface plot of the 2-D array z.

    Plot(z, x=None, y=None, **options)

    z: any 2-D numpy array of float32, float64 or an integer type, in C or Fortran order or a
    strided view (read in place), or anything numpy.asarray makes one of. Row k is drawn as
    data line k. NaN is an error, or a hole with holes=True (as are values equal to nodata,
    and masked values); infinities are errors.
    x, y: the ground positions of the columns and the rows drawn (after transpose=True,
    z's rows and columns), equally spaced (1-D arrays of one per column or row), or
    (start, end) ranges; by default 0 to columns - 1 and 0 to rows - 1 (the same as
    x_range=, y_range=).
    options: graph3d-render's long options with '_', listed in graph3d.options and
    documented as attributes: theta, phi, zoom, size, colors, colormap, style, shade,
    light, bands_from, ticks, colorbar, fit, holes, nodata, band, water, caption,
    labels, ... The picture is graph3d-render's for the same options: its own look
    (white, style="filled", shade, colormap="viridis", ticks, colorbar, fit), each part
    left out when an option that decides it is given (colorbar=False, style="outline",
    zoom instead of the fit, data_color or band instead of the colour map, ...).
    plain: True starts from the control's own defaults (graph3d-render --plain):
    outlines, no colours, ticks, colour bar or fit. A keyword only, not an attribute.
    """

    __slots__ = ()

    def __init__(self, z, x=None, y=None, **options):
        z = _grid(z, _on(options.get("holes")) or options.get("nodata") is not None)
        if z.ndim == 2:
            rows, columns = z.shape
            if _on(options.get("transpose")):
                rows, columns = columns, rows
            for name, values, count, what in (("x", x, columns, "column"),
                                              ("y", y, rows, "row")):
                if values is None:
                    continue
                if name + "_range" in options:
                    raise TypeError(f"give {name} or {name}_range, not both")
                options[name + "_range"] = _ground(name, values, count, what)
        super().__init__(z, **options)

    def __repr__(self):
        rows, columns = self.shape
        width, height = self.size
        return f"<graph3d.Plot of {rows} x {columns} values, {width} x {height} pixels>"

    def options(self):
        """Every option's current value, as a dict."""
        return {name: getattr(self, name) for name in options}

    def to_svg(self):
        """The picture as SVG text, the control's own drawing as vectors."""
        handle, path = tempfile.mkstemp(suffix=".svg", prefix="graph3d-")
        os.close(handle)
        try:
            self.save(path)
            with open(path, encoding="utf-8") as svg:
                return svg.read()
        finally:
            os.unlink(path)

    def _repr_png_(self):
        return self.to_png()

    def _repr_svg_(self):
        rows, columns = self.shape
        if (rows - 1) * (columns - 1) > SVG_CELL_LIMIT:
            return None
        return self.to_svg()


def render(z, path, x=None, y=None, **options):
    """Draws z into the picture file path (PNG, JPEG, SVG or PDF by the extension) with the
    options of Plot, plain=True among them: graph3d.render(z, "surface.png", theta=30) is
    graph3d-render z.npy -o surface.png --theta 30."""
    Plot(z, x, y, **options).save(path)


# The Qt application this module made for its drawing goes before the interpreter's objects.
atexit.register(_graph3d._shut_down)
