"""engine_compare on a few quick cases (its path is the first argument): the cases the filter lists run in that
order, each line reads as a result, the same lines come with one worker and with several, and clean runs land
where the truth is (the still rover's kinematic fix and the moving base's baseline within centimetres, the moving
rover's single solutions from records interpolated to 10 Hz too, a station day within metres)."""

import subprocess
import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
import results  # noqa: E402

PROGRAM = None
CASES = ("^still/kinematic/dyn-on/60s/(clean|rover-G15-35m-60ep)$|^moving/moving-base/dyn-off/60s/outage-240-360s$"
         "|^moving/single/dyn-off/10hz/clean$|^esbc-day/single/dyn-off/600s/both$")
# The largest 3-D error of each clean case (m).
BOUNDS = {
    "still/kinematic/dyn-on/60s/clean": 0.05,
    "moving/moving-base/dyn-off/60s/outage-240-360s": 0.05,
    "moving/single/dyn-off/10hz/clean": 0.05,
    "esbc-day/single/dyn-off/600s/both": 10.0,
}


def run(*args):
    done = subprocess.run([PROGRAM, "--filter", CASES, *args], capture_output=True, text=True)
    if done.returncode != 0:
        raise AssertionError(f"{' '.join(args)} ended with {done.returncode}: {done.stderr}")
    return done.stdout.splitlines()


class ProgramTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.names = run("--list")
        cls.lines = run("--jobs", "1")

    def test_every_listed_case_runs_in_order(self):
        self.assertEqual(len(self.names), 5)
        self.assertEqual(list(results.parse(self.lines)), self.names)

    def test_same_lines_with_several_workers(self):
        self.assertEqual(run("--jobs", "3"), self.lines)

    def test_clean_runs_near_the_truth(self):
        parsed = results.parse(self.lines)
        for name, bound in BOUNDS.items():
            with self.subTest(name):
                r = parsed[name]
                self.assertEqual(r.solved, r.fed)
                self.assertLess(r.max, bound)

    def test_bad_filter_refused(self):
        done = subprocess.run([PROGRAM, "--filter", "("], capture_output=True, text=True)
        self.assertNotEqual(done.returncode, 0)
        self.assertIn("bad filter", done.stderr)


if __name__ == "__main__":
    PROGRAM = sys.argv.pop(1)
    unittest.main()
