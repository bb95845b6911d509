"""Compares two runs of engine_compare, line by line: which cases got worse, which better, beyond noise.

The engine is deterministic, so the same library gives the same lines: any difference comes from the change.
Not every difference means something, though: a change that only reorders rounding moves a float solution by
far more than a fixed one. The noise of a case is a floor for its kind of solution plus a part of the value
before (see NOISE_FLOORS); a mean or largest error that grows by more than that is worse. Fewer epochs solved or
fixed is worse by any count.
"""

import re
from dataclasses import dataclass, field

# The size of an error difference that means nothing for a kind of solution (m): fixed relative solutions
# (every solved epoch fixed), other relative ones (DGPS, float), single-point and PPP float solutions. Measured
# with changes that should change nothing: the same library run twice or with other worker counts gives the same
# lines; built with fused multiply-adds (every rounding moved) it moves no count and no error by more than 0.1 mm;
# a receiver clock 50 ms off (the clock cases against the clean ones) moves fixed solutions by up to 1.1 mm, DGPS
# ones by up to 1.7 cm, PPP ones by 2 mm and single ones not at all. The floors are about twice that, and a PPP
# float solution, metres off after ten minutes, is given decimetres.
NOISE_FLOORS = {"fixed": 0.002, "float": 0.03, "single": 0.01, "ppp": 0.1}
# And the part of the value before that is noise too, for errors of metres (an outlier taken in).
NOISE_SHARE = 0.02

LINE = re.compile(
    r"^(?P<name>\S+) fed (?P<fed>\d+) solved (?P<solved>\d+) fixed (?P<fixed>\d+) "
    r"mean (?P<mean>-|[0-9.]+) max (?P<max>-|[0-9.]+)$"
)
FAILED = re.compile(r"^(?P<name>\S+) failed (?P<how>.+)$")

KINDS = ("failed", "missing", "solved", "fixed", "mean", "max")


@dataclass
class Result:
    name: str
    fed: int = 0
    solved: int = 0
    fixed: int = 0
    mean: float = None  # m; None when nothing was solved
    max: float = None
    failed: str = None  # how the case's process ended, when it printed no result


def parse(lines):
    """The results of a run's output lines, by case name, in their order. Other lines are ignored."""
    results = {}
    for line in lines:
        line = line.strip()
        m = LINE.match(line)
        if m:
            number = lambda key: None if m[key] == "-" else float(m[key])
            results[m["name"]] = Result(m["name"], int(m["fed"]), int(m["solved"]), int(m["fixed"]),
                                        number("mean"), number("max"))
            continue
        m = FAILED.match(line)
        if m:
            results[m["name"]] = Result(m["name"], failed=m["how"])
    return results


def solution_kind(before):
    mode = before.name.split("/")[1] if "/" in before.name else ""
    if mode.startswith("ppp"):
        return "ppp"
    if mode == "single":
        return "single"
    if mode in ("kinematic", "moving-base") and before.solved and before.fixed == before.solved:
        return "fixed"
    return "float"


def noise(before, value):
    """The noise of an error that was `value` m before."""
    return NOISE_FLOORS[solution_kind(before)] + NOISE_SHARE * value


@dataclass
class Change:
    name: str
    worse: list = field(default_factory=list)  # kinds, from KINDS
    better: list = field(default_factory=list)
    details: list = field(default_factory=list)


def _errors(before, after, change):
    for kind in ("mean", "max"):
        b, a = getattr(before, kind), getattr(after, kind)
        if b is None or a is None:
            continue  # nothing solved on one side: the solved count tells
        allowed = noise(before, b)
        if a - b > allowed:
            change.worse.append(kind)
        elif b - a > allowed:
            change.better.append(kind)
        else:
            continue
        change.details.append(f"{kind} {b:.4f} -> {a:.4f} m (noise {allowed:.4f})")


def compare_case(before, after):
    """How a case changed from before to after (either may be None when a run lacks it)."""
    change = Change((before or after).name)
    if after is None:
        change.worse.append("missing")
        change.details.append("not in the run after")
        return change
    if before is None:
        change.details.append("new case")
        return change
    if after.failed or before.failed:
        if after.failed and not before.failed:
            change.worse.append("failed")
        elif before.failed and not after.failed:
            change.better.append("failed")
        change.details.append(f"failed {before.failed or 'no'} -> {after.failed or 'no'}")
        return change
    for kind in ("solved", "fixed"):
        b, a = getattr(before, kind), getattr(after, kind)
        if a < b:
            change.worse.append(kind)
        elif a > b:
            change.better.append(kind)
        if a != b:
            change.details.append(f"{kind} {b} -> {a} of {after.fed}")
    _errors(before, after, change)
    return change


def compare(before, after):
    """Every case's change (dicts from parse), in the order of the run before, then cases new after."""
    names = list(before) + [name for name in after if name not in before]
    return [compare_case(before.get(name), after.get(name)) for name in names]


def report(changes, before_label, after_label):
    """The comparison's text: the noise rule, the worse cases, the better ones, a summary."""
    worse = [c for c in changes if c.worse]
    better = [c for c in changes if c.better and not c.worse]
    floors = ", ".join(f"{kind} {floor * 1000:g} mm" for kind, floor in NOISE_FLOORS.items())
    out = [
        f"engine comparison: {before_label} -> {after_label}",
        f"noise: an error may grow by its solution kind's floor ({floors}) plus {NOISE_SHARE:.0%} of its value "
        "before; fewer epochs solved or fixed is worse by any count",
        "",
        f"worse ({len(worse)}):",
    ]
    out += [f"  {c.name}: {'; '.join(c.details)}" for c in worse]
    out += ["", f"better ({len(better)}):"]
    out += [f"  {c.name}: {'; '.join(c.details)}" for c in better]
    by_kind = ", ".join(f"{kind} {sum(kind in c.worse for c in worse)}" for kind in KINDS)
    out += ["", f"summary: {len(changes)} cases run, {len(worse)} worse ({by_kind}), {len(better)} better"]
    if worse:
        out.append("worse by " + "; by ".join(f"{title}: {_counted(worse, part)}" for title, part in NAME_PARTS))
    return "\n".join(out) + "\n"


# The parts of a case's name (<data>/<mode>/<dynamics>/<rate>/<fault>) the worse cases are counted by.
NAME_PARTS = (("data", 0), ("mode", 1), ("dynamics", 2), ("rate", 3), ("fault", 4))


def _counted(changes, part):
    """How many of the changes have each value of a part of their name, most first."""
    counts = {}
    for c in changes:
        parts = c.name.split("/")
        value = parts[part] if part < len(parts) else "?"
        counts[value] = counts.get(value, 0) + 1
    return ", ".join(f"{value} {n}" for value, n in sorted(counts.items(), key=lambda item: (-item[1], item[0])))
