"""Imports graph3d from the site-packages directory given (a prefix that `cmake --install`
filled) and draws a picture with it."""

import os
import sys

site = os.path.abspath(sys.argv[1])
sys.path.insert(0, site)

import numpy as np  # noqa: E402

import graph3d  # noqa: E402

assert os.path.dirname(os.path.abspath(graph3d.__file__)) == os.path.join(site, "graph3d"), \
    graph3d.__file__
png = graph3d.Plot(np.outer(np.arange(5.0), np.arange(6.0)), caption="installed").to_png()
assert png.startswith(b"\x89PNG"), png[:8]
print("graph3d", graph3d.__version__, "from", site)
