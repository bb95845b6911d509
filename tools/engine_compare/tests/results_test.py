"""The comparison of two made-up runs (before.txt, after.txt and their .epochs beside this file): every case that
solves or fixes fewer epochs, grows an error beyond its kind's noise or failed is listed as worse, each for its
kind; the epochs a case no longer solves are judged by how far off they were before, against the same case fed
clean; growth within noise is not listed; a case that got better is listed apart; within the run after, every
dynamics-on case worse than its dynamics-off twin is listed; the summary counts them all."""

import sys
import unittest
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent))
import results  # noqa: E402


def side(stem, label):
    with open(HERE / f"{stem}.txt") as lines, open(HERE / f"{stem}.epochs") as epochs:
        return results.Side(results.parse(lines), results.parse_epochs(epochs), label)


BEFORE, AFTER = side("before", "7c73e0f"), side("after", "working tree")


def changes():
    return results.compare(BEFORE, AFTER)


def by_name(found):
    return {c.name: c for c in found}


class ResultsTest(unittest.TestCase):
    def test_worse_cases_each_for_its_kind(self):
        worse = {c.name: c.worse for c in changes() if c.worse}
        self.assertEqual(worse, {
            "still/kinematic/dyn-off/1s/missed-300s": ["fixed"],
            "still/dgps/dyn-off/5s/outage-240-360s": ["solved"],
            "still/dgps/dyn-off/5s/rover-G15-35m-60ep": ["solved"],
            "still/dgps/dyn-on/5s/outage-240-360s": ["solved"],
            "still/moving-base/dyn-on/30s/clean": ["mean"],  # 5 mm more on a fixed solution
            "moving/dgps/dyn-on/1s/clock-ahead-50ms": ["max"],  # 3.7 cm more on a DGPS one
            "still/ppp-static/dyn-off/1s/clean": ["max"],  # a metre more on a PPP one
            "moving/kinematic/dyn-on/10hz/clean": ["failed"],
        })

    def test_growth_within_noise_is_not_listed(self):
        listed = {c.name for c in changes() if c.worse or c.better}
        self.assertNotIn("still/kinematic/dyn-on/5s/clean", listed)  # 1.5 mm more on a fixed solution
        self.assertNotIn("still/kinematic/dyn-off/1s/clean", listed)

    def test_lost_epochs_judged_by_how_far_off_they_were(self):
        found = by_name(changes())
        spoiled = found["still/dgps/dyn-off/5s/rover-G15-35m-60ep"]
        self.assertTrue(spoiled.lost_only_bad)  # 35 m, 76 m and 2 m off, where the clean run is 4 cm at most
        self.assertIn("lost 3 epochs on 7c73e0f: 3 bad, 2.000-76.200 m off", "; ".join(spoiled.details))
        outage = found["still/dgps/dyn-off/5s/outage-240-360s"]
        self.assertFalse(outage.lost_only_bad)  # 4 cm off: as good as the clean run
        self.assertIn("lost 1 epochs on 7c73e0f: 1 good, 0.040 m off", "; ".join(outage.details))
        self.assertIn("gained 3 epochs 1.000-3.000 m off",
                      "; ".join(found["moving/ppp-kinematic/dyn-on/60s/outage-240-360s"].details))

    def test_better_cases_listed_apart(self):
        better = {c.name: c.better for c in changes() if c.better and not c.worse}
        self.assertEqual(better, {
            "esbc-day/single/dyn-off/600s/fnav": ["mean"],
            "moving/ppp-kinematic/dyn-on/60s/outage-240-360s": ["solved"],
        })

    def test_dynamics_on_worse_than_off_within_a_run(self):
        worse = by_name(c for c in results.dynamics(AFTER) if c.worse)
        self.assertEqual({name: c.worse for name, c in worse.items()}, {
            "still/dgps/dyn-on/5s/outage-240-360s": ["solved"],
            "moving/dgps/dyn-on/1s/clock-ahead-50ms": ["max"],
        })
        self.assertIn("lost 2 epochs on dynamics off: 2 good, 0.020 m off",
                      "; ".join(worse["still/dgps/dyn-on/5s/outage-240-360s"].details))
        self.assertEqual([c.name for c in results.dynamics(BEFORE) if c.worse],
                         ["moving/ppp-kinematic/dyn-on/60s/outage-240-360s"])

    def test_missing_and_failed_cases_named(self):
        expected = list(BEFORE.results) + ["still/single/dyn-off/1s/clean"]
        self.assertEqual(results.missing(expected, AFTER.results), ["still/single/dyn-off/1s/clean"])
        self.assertEqual(results.failed(AFTER.results), ["moving/kinematic/dyn-on/10hz/clean failed signal 11"])

    def test_report_lists_and_sums_up(self):
        off_before = sum(bool(c.worse) for c in results.dynamics(BEFORE))
        text = results.report(changes(), "7c73e0f", "working tree", results.dynamics(AFTER), off_before)
        worse = text[text.index("worse (8):"):text.index("better (2):")]
        self.assertIn("still/kinematic/dyn-off/1s/missed-300s: fixed 600 -> 599 of 600", worse)
        self.assertIn("still/moving-base/dyn-on/30s/clean: mean 0.0040 -> 0.0090 m", worse)
        self.assertIn("rover-G15-35m-60ep: solved 6 -> 3 of 6", worse)
        self.assertIn("[lost only bad epochs]", worse)
        self.assertIn("esbc-day/single/dyn-off/600s/fnav", text[text.index("better (2):"):])
        dynamics = text[text.index("dynamics on worse than off in the working tree (2)"):text.index("summary:")]
        self.assertIn("still/dgps/dyn-on/5s/outage-240-360s: solved 5 -> 3 of 6", dynamics)
        self.assertIn("noise: ", text)
        self.assertIn("summary: 16 cases run, 8 worse (failed 1, solved 3 (1 lost only bad epochs, 2 lost good ones), "
                      "fixed 1, mean 1, max 2), 2 better", text)
        self.assertIn("dynamics on worse than off: 2 cases in the working tree (failed 0, solved 1 (0 lost only bad "
                      "epochs, 1 lost good ones), fixed 0, mean 0, max 1), 1 in 7c73e0f", text)
        self.assertIn("by mode: dgps 4, kinematic 2, moving-base 1, ppp-static 1;", text)


if __name__ == "__main__":
    unittest.main()
