"""Bad data, bad values and files that cannot be written are Python exceptions with the
control's or the reader's message, and never a crash, whatever is passed."""

import re

import numpy as np
import pytest

import graph3d
from conftest import RENDER, RenderError, render_file, surface

Z = surface(12, 14)


def with_value(z, row, column, value, dtype=np.float64):
    z = z.astype(dtype)
    z[row, column] = value
    return z


# Data graph3d-render reads from a .npy file as well: the same message, its name "z".
READER_ERRORS = {
    "NaN": with_value(Z, 2, 3, np.nan),
    "infinity": with_value(Z, 0, 1, np.inf),
    "minus infinity float32": with_value(Z, 11, 13, -np.inf, np.float32),
    "beyond single precision": with_value(Z, 5, 0, 1e300),
    "one row": Z[:1],
    "one column": Z[:, :1],
    "no rows": Z[:0],
    "three dimensions": np.stack([Z, Z]),
    "one dimension": Z[0],
    "flat": np.full((4, 5), 7.0),
}


@pytest.mark.parametrize("case", READER_ERRORS)
def test_the_readers_and_the_controls_messages(tmp_path, case):
    z = READER_ERRORS[case]
    with pytest.raises(RenderError) as rendered:
        render_file(tmp_path, z, {})
    expected = str(rendered.value)
    name = str(tmp_path / "z.npy") + ": "
    if expected.startswith(name):
        expected = "z: " + expected[len(name):]
    with pytest.raises(ValueError) as raised:
        graph3d.Plot(z).to_array()
    assert str(raised.value) == expected


DATA_ERRORS = [
    (np.float64(3.0), ValueError, "z: a 0-dimensional array"),
    (np.zeros((3, 4), np.complex128), TypeError, "z: unsupported dtype 'complex128'"),
    (np.array([["a", "b"], ["c", "d"]]), TypeError, "z: unsupported dtype '<U1'"),
    (np.array([[1, None], [2, 3]], dtype=object), TypeError, "z: unsupported dtype 'object'"),
    (np.zeros((3, 3), "datetime64[s]"), TypeError, "unsupported dtype"),
    ("surface", TypeError, "unsupported dtype"),
    (None, TypeError, "unsupported dtype 'object'"),
    ([[1, 2, 3], [4, 5]], ValueError, "inhomogeneous"),
    (np.ma.masked_array(Z, mask=Z > Z.max() - 0.01), ValueError,
     "z: row {}, column {}: a masked value"),
]


@pytest.mark.parametrize("z,error,message", DATA_ERRORS)
def test_data_errors(z, error, message):
    if "{}" in message:
        row, column = np.argwhere(np.ma.getmaskarray(z))[0] + 1
        message = message.format(row, column)
    with pytest.raises(error, match=re.escape(message)):
        graph3d.Plot(z)


GROUND_ERRORS = [
    ({"x": np.arange(13.0)}, ValueError, "x: 13 values for 14 columns"),
    ({"y": np.arange(5.0)}, ValueError, "y: 5 values for 12 rows"),
    ({"x": np.r_[0:7, 7.5, 8:14]}, ValueError, "x: not equally spaced: x[7] is 7.5, expected 7"),
    ({"y": np.geomspace(1, 100, 12)}, ValueError, "y: not equally spaced"),
    ({"x": np.meshgrid(np.arange(14.0), np.arange(12.0))[0]}, ValueError,
     "x: a 2-dimensional array; the ground positions are one per column"),
    ({"x": np.r_[np.nan, np.arange(13.0)]}, ValueError, "x: the ground positions must be finite"),
    ({"x": ["a"] * 14}, TypeError, "x: expected numbers"),
    ({"x": "0:1"}, TypeError, "x: expected a 1-D array"),
    ({"x": (0, "1")}, TypeError, "x_range"),
    ({"y": (0, np.inf)}, ValueError, "y_range: inf is not a finite number"),
]


@pytest.mark.parametrize("ground,error,message", GROUND_ERRORS)
def test_ground_position_errors(ground, error, message):
    with pytest.raises(error, match=re.escape(message)):
        graph3d.Plot(Z, **ground)


def test_an_instance_never_made_is_refused():
    plot = graph3d.Plot.__new__(graph3d.Plot)
    for use in (lambda: plot.theta, lambda: plot.to_array(), lambda: setattr(plot, "phi", 3),
                lambda: plot.shape, lambda: repr(plot), lambda: graph3d.Plot.to_png(5)):
        with pytest.raises(TypeError):
            use()


def test_equal_spacing_allows_the_positions_own_rounding():
    x = np.linspace(1e6, 1e6 + 13, 14, dtype=np.float32)
    graph3d.Plot(Z, x=x, y=np.linspace(0, 1, 12) ** 1.0)


def test_files_that_cannot_be_written(tmp_path):
    plot = graph3d.Plot(Z)
    with pytest.raises(OSError, match='cannot write ".*/missing/plot.png": No such file'):
        plot.save(tmp_path / "missing" / "plot.png")
    (tmp_path / "directory.png").mkdir()
    with pytest.raises(OSError, match="cannot write"):
        plot.save(tmp_path / "directory.png")
    with pytest.raises(ValueError, match="cannot tell the picture format of .*plot.bmp"):
        plot.save(tmp_path / "plot.bmp")
    with pytest.raises(TypeError, match="PathLike"):
        plot.save(3)
    (tmp_path / "file").write_bytes(b"")
    with pytest.raises(OSError, match="cannot write"):
        plot.save(tmp_path / "file" / "plot.svg")
    with pytest.raises(OSError):
        graph3d.render(Z, tmp_path / "missing" / "plot.pdf")


# Values of every kind, for every option: the fuzz tests below pass them at random.
VALUES = [
    None, True, False, 0, 1, -1, 7, 99, 2**31, -2**63, 2**70, 0.5, -3.25, 1e39, float("nan"),
    float("inf"), np.float32(2), np.int8(-5), np.uint64(2**64 - 1), np.bool_(True), 1j, "",
    "x", "red", "#00ff00", "#0f", "above", b"above", (), (1,), (1, 2), (3, 2), (0, 0),
    (-5, 10**6), (1, 2, 3), (255, 255, 256), (2.5, 1e-3), ("above", 50), ("below", -1),
    ("sideways", 3), [(0, 50)], [(9, 10, "blue"), (2, 20)], [(10, 5)], [[]], ("a", "b", "c"),
    (np.nan, 1), np.arange(3), np.zeros((2, 2)), object(), {"k": 1}, [1, [2]],
    "filled", "filled-outline", "viridis", "gray", (90, 10), -9999,
]
# Picture sizes are kept small: a huge picture is a memory matter, not the module's.
SIZES = [(1, 1), (2, 3), (64, 48), (0, 5), (5, -1), (1.5, 3), "64x48", None]


def random_array(rng):
    dtype = rng.choice(["float32", "float64", "int8", "uint16", "int64", "bool", "float16",
                        ">f4", "<i2", "float64", "float32", "complex64", "U2", "O"])
    shape = tuple(int(n) for n in rng.integers(1, 7, rng.choice([0, 1, 2, 2, 2, 2, 2, 3])))
    scale = 10.0 ** (rng.integers(-3, 45) if rng.random() < 0.2 else rng.integers(-2, 3))
    values = np.asarray(rng.normal(size=shape) * scale)
    if values.size and rng.random() < 0.15:
        values.flat[rng.integers(values.size)] = rng.choice([np.nan, np.inf, -np.inf])
    with np.errstate(all="ignore"):
        z = values.astype(dtype) if dtype != "O" else values.astype(object)
    if z.ndim == 2 and rng.random() < 0.5:
        z = [z.T, z[::-1], z[:, ::2], np.asfortranarray(z)][rng.integers(4)]
    return z


def random_options(rng):
    options = {}
    for name in rng.choice(graph3d.options, size=rng.integers(0, 4), replace=False):
        values = SIZES if name == "size" else VALUES
        options[str(name)] = values[rng.integers(len(values))]
    return options


def test_fuzz_random_arrays_and_options():
    rng = np.random.default_rng(20240611)
    drawn = 0
    for attempt in range(2000):
        # Half the time good data, so that the options' values reach the drawing.
        z = random_array(rng) if attempt % 2 else surface(*rng.integers(2, 9, 2))
        options = random_options(rng)
        options.setdefault("size", (40, 30))
        try:
            plot = graph3d.Plot(z, **options)
            plot.to_array()
            drawn += 1
        except (ValueError, TypeError, MemoryError):
            continue
        for name, value in random_options(rng).items():
            try:
                setattr(plot, name, value)
            except (ValueError, TypeError, MemoryError):
                pass
            try:
                plot.to_array()
                plot.to_png()
            except (ValueError, TypeError, MemoryError):
                pass
    assert drawn > 250  # the fuzzing reached the drawing, not only the checks
