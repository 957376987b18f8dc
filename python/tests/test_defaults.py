"""A Plot starts from graph3d-render's own look (white, filled, shaded, viridis, ticks, colour
bar, fitted), part by part as the program's command line of the same options does, and from
the control's defaults with plain=True, as --plain does."""

import os
import subprocess

import numpy as np
import pytest

import graph3d
from conftest import RENDER, pixels, render_file, surface

Z = surface()

LOOK = {"white": True, "style": "filled", "shade": True, "colormap": "viridis", "colors": True,
        "ticks": True, "colorbar": True, "fit": True}
CONTROL = {"white": False, "style": "outline", "shade": False, "colors": False, "ticks": False,
           "colorbar": False, "fit": False}


def rendered(tmp_path, args):
    """graph3d-render's picture of Z with these arguments, written as its users write them."""
    if not RENDER:
        pytest.skip("graph3d-render is not built")
    source, output = tmp_path / "z.npy", tmp_path / "render.png"
    np.save(source, Z)
    subprocess.run([RENDER, str(source), "-o", str(output), "-q"] + args, check=True,
                   env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
    return pixels(output)


def test_a_default_plot_is_graph3d_renders_default_picture(tmp_path):
    expected = rendered(tmp_path, [])
    plot = graph3d.Plot(Z)
    assert np.array_equal(plot.to_array(), expected)
    graph3d.render(Z, tmp_path / "shortcut.png")
    assert np.array_equal(pixels(tmp_path / "shortcut.png"), expected)
    assert {name: getattr(plot, name) for name in LOOK} == LOOK


def test_plain_is_the_controls_defaults(tmp_path):
    plot = graph3d.Plot(Z, plain=True)
    assert {name: getattr(plot, name) for name in CONTROL} == CONTROL
    picture = plot.to_array()
    assert np.array_equal(picture, rendered(tmp_path, ["--plain"]))
    assert not np.array_equal(picture, graph3d.Plot(Z).to_array())
    assert np.array_equal(graph3d.Plot(Z, plain=False).to_array(), graph3d.Plot(Z).to_array())
    graph3d.render(Z, tmp_path / "plain.png", plain=True)
    assert np.array_equal(pixels(tmp_path / "plain.png"), picture)
    with pytest.raises(TypeError, match="plain"):
        graph3d.Plot(Z, plain=1)


# (a look option's value other than the look's, graph3d-render's option of the same effect):
# each replaces only the part of the look it decides.
LOOK_CHANGES = [
    ({"white": False}, ["--no-white"]),
    ({"background": "#808080"}, ["--background", "#808080"]),
    ({"transparent": True}, ["--transparent"]),
    ({"colors": False}, ["--no-colors"]),
    ({"data_color": "red"}, ["--data-color", "red"]),
    ({"band": [(4, 50, "red")]}, ["--band", "4:50:red"]),
    ({"colormap": "magma"}, ["--colormap", "magma"]),
    ({"style": "outline"}, ["--style", "outline"]),
    ({"wireframe": True}, ["--wireframe"]),
    ({"shade": False}, ["--no-shade"]),
    ({"ticks": False}, ["--no-ticks"]),
    ({"colorbar": False}, ["--no-colorbar"]),
    ({"fit": False}, ["--no-fit"]),
    ({"zoom": 0.7}, ["--zoom", "0.7"]),
    ({"colorbar": False, "shade": False, "style": "filled-outline"},
     ["--no-colorbar", "--no-shade", "--style", "filled-outline"]),
]


@pytest.mark.parametrize("options,args", LOOK_CHANGES, ids=[str(o) for o, _ in LOOK_CHANGES])
def test_a_look_option_replaces_its_part_as_graph3d_render_does(tmp_path, options, args):
    picture = graph3d.Plot(Z, **options).to_array()
    assert np.array_equal(picture, rendered(tmp_path, args))
    # The control's own background is white: white=False alone draws the same.
    if options != {"white": False}:
        assert not np.array_equal(picture, graph3d.Plot(Z).to_array())


@pytest.mark.parametrize("options", [{"transparent": False}, {"wireframe": False},
                                     {"colorbar": True, "fit": True}])
def test_a_look_options_own_value_keeps_the_look(options):
    # A flag left off is a command line without it.
    assert np.array_equal(graph3d.Plot(Z, **options).to_array(), graph3d.Plot(Z).to_array())


# (option, value, the other parts of the look it decides): set later, it replaces those parts
# as when given to the plot, and keeps the others.
LATER = [
    ("colorbar", False, ()),
    ("ticks", False, ()),
    ("shade", False, ()),
    ("style", "outline", ()),
    ("white", False, ()),
    ("fit", False, ()),
    ("colormap", "magma", ()),
    ("colors", False, ("colormap",)),
    ("zoom", 0.7, ("fit",)),
    ("data_color", "red", ("colormap", "colors")),
    ("band", [(4, 50, "red")], ("colormap", "colors")),
    ("background", "#808080", ("white",)),
    ("transparent", True, ("white",)),
    ("wireframe", True, ("style",)),
]


@pytest.mark.parametrize("plain", [False, True], ids=["look", "plain"])
@pytest.mark.parametrize("name,value,decided", LATER, ids=[case[0] for case in LATER])
def test_an_attribute_set_later_is_as_if_given(name, value, decided, plain):
    plot = graph3d.Plot(Z, plain=plain)
    plot.to_array()
    setattr(plot, name, value)
    assert np.array_equal(plot.to_array(),
                          graph3d.Plot(Z, plain=plain, **{name: value}).to_array())
    if not plain:
        kept = {key: look for key, look in LOOK.items() if key != name and key not in decided}
        assert {key: getattr(plot, key) for key in kept} == kept
        # Set again, or turned back, nothing more goes.
        setattr(plot, name, getattr(graph3d.Plot(Z), name))
        assert {key: getattr(plot, key) for key in kept} == kept


@pytest.mark.parametrize("options", [{}, {"plain": True}, {"colorbar": False, "theta": 40},
                                     {"zoom": 0.5, "style": "outline", "colors": True}])
def test_the_options_read_back_make_the_same_plot(options):
    plot = graph3d.Plot(Z, **options)
    picture = plot.to_array()
    # Every option is given then, so that plain decides nothing.
    for plain in (False, True):
        again = graph3d.Plot(Z, plain=plain, **plot.options())
        assert np.array_equal(again.to_array(), picture)
