"""Builds the package's compiled part, ovrin._ovrin, with CMake (the
OVRIN_PYTHON build of the checkout: the library, the command's code and
python/src/) and puts it where setuptools packs it. The version is the
library's (resources/version.h)."""

import os
import re
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

HERE = os.path.dirname(os.path.abspath(__file__))


def version():
    with open(os.path.join(HERE, "resources", "version.h"), encoding="ascii") as header:
        return re.search(r'define OV_FILE_VERSION_TEXT "(.*)"', header.read()).group(1)


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        build = os.path.join(HERE, "build", "pip-" + sys.implementation.cache_tag)
        subprocess.check_call(["cmake", "-S", HERE, "-B", build, "-DCMAKE_BUILD_TYPE=Release", "-DOVRIN_PYTHON=ON",
                               "-DOVRIN_TESTS=OFF", "-DPython3_EXECUTABLE=" + sys.executable])
        subprocess.check_call(["cmake", "--build", build, "-j", os.environ.get("OVRIN_BUILD_JOBS", "2"),
                               "--target", "ovrin_python"])
        built = os.path.join(build, "python-package", "ovrin", os.path.basename(self.get_ext_filename(ext.name)))
        target = self.get_ext_fullpath(ext.name)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copyfile(built, target)


setup(version=version(), ext_modules=[Extension("ovrin._ovrin", sources=[])], cmdclass={"build_ext": CMakeBuild})
