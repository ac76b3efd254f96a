"""What the module's tests share: the runner they hold it against, the
examples, and a runner call that returns its summary and files."""

import os
import pathlib
import subprocess

import pytest

# Set by ctest; the defaults serve a run of pytest by hand from the source tree.
SOURCE = pathlib.Path(__file__).resolve().parents[2]
EXAMPLES = pathlib.Path(os.environ.get("TAMSEVO_EXAMPLES", SOURCE / "examples"))
RUNNER = os.environ.get("TAMSEVO_RUN", str(SOURCE / "build/release/tamsevo-run"))


@pytest.fixture(scope="session")
def runner():
    if not os.access(RUNNER, os.X_OK):
        pytest.fail(f"no runner at {RUNNER}: set TAMSEVO_RUN")

    # status None: any; the caller reads it.
    def run(*arguments, status=0):
        done = subprocess.run([RUNNER, *map(str, arguments)], capture_output=True, text=True)
        assert status is None or done.returncode == status, done.stderr
        return done

    return run


@pytest.fixture(scope="session")
def examples():
    return EXAMPLES
