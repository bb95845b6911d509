"""engine_compare on a few quick cases (its path is the first argument): the cases the filter lists run in that
order, each line reads as a result, the same lines come with one worker and with several, each case's epochs line
holds its fed epochs with the solved ones' errors, and clean runs land where the truth is (the still rover's
kinematic fix, the moving base's baseline either way round and the atmosphere folder's single solutions within
centimetres, the moving rover's single solutions from records interpolated to 10 Hz too, sim-static's three systems
within centimetres, the station days with and without GLONASS within metres)."""

import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
import results  # noqa: E402

PROGRAM = None
# The largest 3-D error of each clean case (m).
BOUNDS = {
    "still/kinematic/dyn-on/60s/clean": 0.05,
    "moving/moving-base/dyn-off/60s/outage-240-360s": 0.05,
    "moving/single/dyn-off/10hz/clean": 0.05,
    "base-moving/moving-base/dyn-off/60s/clean": 0.05,
    "still-atmo/single/dyn-off/60s/clean": 0.05,
    "sim-static/single/dyn-off/300s/clean": 0.05,
    "esbc-day/single/dyn-off/600s/both": 10.0,
    "esbc-2h/single/dyn-off/30s/clean": 10.0,
}
CASES = "|".join(f"^{name}$" for name in [*BOUNDS, "still/kinematic/dyn-on/60s/rover-G15-35m-60ep"])


def run(*args):
    done = subprocess.run([PROGRAM, "--filter", CASES, *args], capture_output=True, text=True)
    if done.returncode != 0:
        raise AssertionError(f"{' '.join(args)} ended with {done.returncode}: {done.stderr}")
    return done.stdout.splitlines()


class ProgramTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.names = run("--list")
        with tempfile.NamedTemporaryFile("r") as epochs:
            cls.lines = run("--jobs", "1", "--epochs", epochs.name)
            cls.epochs = results.parse_epochs(epochs)

    def test_every_listed_case_runs_in_order(self):
        self.assertEqual(len(self.names), len(BOUNDS) + 1)
        self.assertEqual(list(results.parse(self.lines)), self.names)

    def test_same_lines_with_several_workers(self):
        self.assertEqual(run("--jobs", "3"), self.lines)

    def test_epochs_lines_hold_each_fed_epoch(self):
        self.assertEqual(list(self.epochs), self.names)
        for name, r in results.parse(self.lines).items():
            with self.subTest(name):
                errors = results.epoch_errors(self.epochs[name])
                self.assertEqual(len(errors), r.fed)
                self.assertEqual(sum(e is not None for e in errors), r.solved)
                self.assertAlmostEqual(max(e for e in errors if e is not None), r.max, delta=0.001)

    def test_clean_runs_near_the_truth(self):
        parsed = results.parse(self.lines)
        for name, bound in BOUNDS.items():
            with self.subTest(name):
                r = parsed[name]
                self.assertEqual(r.solved, r.fed)
                self.assertLess(r.max, bound)

    def test_bad_arguments_refused(self):
        for args, message in ((["--filter", "("], "bad filter"), (["--case-limit", "0"], "usage"),
                              (["--filter", "^nothing$"], "no case matches")):
            with self.subTest(args):
                done = subprocess.run([PROGRAM, *args], capture_output=True, text=True)
                self.assertEqual(done.returncode, 2)
                self.assertIn(message, done.stderr)

    def test_unreadable_data_fails_without_lines(self):
        with tempfile.TemporaryDirectory() as empty:
            done = subprocess.run([PROGRAM, "--filter", CASES, "--data", empty], capture_output=True, text=True)
        self.assertEqual(done.returncode, 1)
        self.assertEqual(done.stdout, "")
        self.assertIn("cannot read", done.stderr)


if __name__ == "__main__":
    PROGRAM = sys.argv.pop(1)
    unittest.main()
