"""A notebook shows a cell ending in a Plot as an image: run with nbclient and an ipykernel
kernel described in a temporary directory, offline."""

import base64
import json
import os
import sys

import nbformat
import numpy as np
import pytest
from nbclient import NotebookClient

from conftest import pixels


@pytest.fixture
def kernel(tmp_path, monkeypatch):
    """A Jupyter kernel of this interpreter, and Jupyter's and IPython's files in tmp_path."""
    kernel_dir = tmp_path / "data" / "kernels" / "graph3d-test"
    kernel_dir.mkdir(parents=True)
    (kernel_dir / "kernel.json").write_text(json.dumps({
        "argv": [sys.executable, "-m", "ipykernel_launcher", "-f", "{connection_file}"],
        "display_name": "graph3d test", "language": "python"}))
    for variable, folder in (("JUPYTER_PATH", "data"), ("JUPYTER_DATA_DIR", "data"),
                             ("JUPYTER_CONFIG_DIR", "config"), ("JUPYTER_RUNTIME_DIR", "runtime"),
                             ("IPYTHONDIR", "ipython")):
        monkeypatch.setenv(variable, str(tmp_path / folder))
    monkeypatch.setenv("JUPYTER_PLATFORM_DIRS", "1")
    # The kernel imports the graph3d that this process imports, from any directory.
    import graph3d
    package = os.path.dirname(os.path.dirname(os.path.abspath(graph3d.__file__)))
    monkeypatch.setenv("PYTHONPATH", os.pathsep.join(
        [package] + [p for p in os.environ.get("PYTHONPATH", "").split(os.pathsep) if p]))
    return "graph3d-test"


def test_a_cell_ending_in_a_plot_shows_its_picture(kernel, tmp_path):
    notebook = nbformat.v4.new_notebook()
    notebook.cells = [
        nbformat.v4.new_code_cell(
            "import numpy as np\n"
            "import graph3d\n"
            "z = np.outer(np.sin(np.linspace(0, 3, 30)), np.cos(np.linspace(0, 3, 40)))\n"
            "graph3d.Plot(z, colors=True, size=(300, 200))"),
        nbformat.v4.new_code_cell(
            "graph3d.Plot(np.outer(np.arange(120.0), np.arange(120.0)))"),
    ]
    NotebookClient(notebook, kernel_name=kernel, timeout=120,
                   resources={"metadata": {"path": str(tmp_path)}}).execute()

    small, large = (cell.outputs for cell in notebook.cells)
    assert [output.output_type for output in small] == ["execute_result"]
    data = small[0].data
    picture = pixels(base64.b64decode(data["image/png"]))
    assert picture.shape == (200, 300, 4)
    assert "<svg" in data["image/svg+xml"]  # a small grid is shown as vectors too
    assert data["text/plain"].startswith("<graph3d.Plot of 30 x 40 values")

    # The same picture as in this process.
    import graph3d
    z = np.outer(np.sin(np.linspace(0, 3, 30)), np.cos(np.linspace(0, 3, 40)))
    assert np.array_equal(picture, graph3d.Plot(z, colors=True, size=(300, 200)).to_array())

    assert "image/png" in large[0].data and "image/svg+xml" not in large[0].data
