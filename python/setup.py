"""Builds graph3d._graph3d with the project's CMake build, from the source tree that holds
this directory: pip install --no-build-isolation --no-index ./python (see README.md)."""

import os
import re
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)


def project_version():
    with open(os.path.join(ROOT, "CMakeLists.txt"), encoding="utf-8") as cmake:
        found = re.search(r"project\(Graph3D VERSION ([0-9.]+)", cmake.read())
    if not found:
        sys.exit("graph3d: build from the Graph3D source tree (python/ inside it)")
    return found.group(1)


class CMakeExtension(Extension):
    def __init__(self, name):
        super().__init__(name, sources=[])


class CMakeBuild(build_ext):
    """The libraries and the module in a Release build of their own, for this interpreter."""

    def build_extension(self, ext):
        build = os.path.join(os.path.abspath(self.build_temp), "cmake")
        configure = [
            "cmake", "-S", ROOT, "-B", build,
            "-DCMAKE_BUILD_TYPE=Release",
            "-DGRAPH3D_PYTHON=ON",
            "-DGRAPH3D_PYTHON_EXECUTABLE=" + sys.executable,
            "-DGRAPH3D_BUILD_TESTS=OFF", "-DGRAPH3D_BUILD_BENCHMARKS=OFF",
            "-DGRAPH3D_BUILD_DEMO=OFF", "-DGRAPH3D_BUILD_EXAMPLES=OFF",
            "-DGRAPH3D_BUILD_RENDER=OFF", "-DGRAPH3D_BUILD_VIEWER=OFF", "-DGRAPH3D_INSTALL=OFF",
        ]
        if shutil.which("ninja") and not os.path.exists(os.path.join(build, "CMakeCache.txt")):
            configure += ["-G", "Ninja"]
        subprocess.check_call(configure)
        subprocess.check_call(["cmake", "--build", build, "--target", "graph3d_python",
                               "--parallel", str(os.cpu_count() or 1)])
        built = os.path.join(build, "python", "graph3d", os.path.basename(self.get_ext_filename(
            ext.name)))
        target = self.get_ext_fullpath(ext.name)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copyfile(built, target)


setup(
    version=project_version(),
    packages=["graph3d"],
    ext_modules=[CMakeExtension("graph3d._graph3d")],
    cmdclass={"build_ext": CMakeBuild},
    zip_safe=False,
)
