"""The comparison of two made-up runs (before.txt, after.txt beside this file): every case that solves or fixes
fewer epochs, grows an error beyond its kind's noise, failed or went missing is listed as worse, each for its
kind; growth within noise is not listed; a case that got better is listed apart; the summary counts the worse
cases by kind and by each part of their names."""

import sys
import unittest
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent))
import results  # noqa: E402


def changes():
    with open(HERE / "before.txt") as before, open(HERE / "after.txt") as after:
        return results.compare(results.parse(before), results.parse(after))


class ResultsTest(unittest.TestCase):
    def test_worse_cases_each_for_its_kind(self):
        worse = {c.name: c.worse for c in changes() if c.worse}
        self.assertEqual(worse, {
            "still/kinematic/dyn-off/1s/missed-300s": ["fixed"],
            "still/dgps/dyn-off/5s/outage-240-360s": ["solved"],
            "still/moving-base/dyn-on/30s/clean": ["mean"],  # 5 mm more on a fixed solution
            "still/ppp-static/dyn-off/1s/clean": ["max"],  # a metre more on a PPP one
            "moving/kinematic/dyn-on/10hz/clean": ["failed"],
            "moving/kinematic/dyn-on/60s/clean": ["missing"],
        })

    def test_growth_within_noise_is_not_listed(self):
        listed = {c.name for c in changes() if c.worse or c.better}
        self.assertNotIn("still/kinematic/dyn-on/5s/clean", listed)  # 1.5 mm more on a fixed solution
        self.assertNotIn("moving/dgps/dyn-on/1s/clock-ahead-50ms", listed)  # 1.7 cm more on a DGPS one
        self.assertNotIn("still/kinematic/dyn-off/1s/clean", listed)

    def test_better_cases_listed_apart(self):
        better = {c.name: c.better for c in changes() if c.better and not c.worse}
        self.assertEqual(better, {
            "esbc-day/single/dyn-off/600s/fnav": ["mean"],
            "moving/ppp-kinematic/dyn-on/60s/outage-240-360s": ["solved"],
        })

    def test_report_lists_and_sums_up(self):
        text = results.report(changes(), "7c73e0f", "working tree")
        worse = text[text.index("worse (6):"):text.index("better (2):")]
        self.assertIn("still/kinematic/dyn-off/1s/missed-300s: fixed 600 -> 599 of 600", worse)
        self.assertIn("still/moving-base/dyn-on/30s/clean: mean 0.0040 -> 0.0090 m", worse)
        self.assertIn("esbc-day/single/dyn-off/600s/fnav", text[text.index("better (2):"):])
        self.assertIn("noise: ", text)
        self.assertIn("summary: 11 cases run, 6 worse (failed 1, missing 1, solved 1, fixed 1, mean 1, max 1), "
                      "2 better", text)
        self.assertIn("by mode: kinematic 3, dgps 1, moving-base 1, ppp-static 1;", text)


if __name__ == "__main__":
    unittest.main()
