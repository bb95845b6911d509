"""Compares two runs of engine_compare, line by line: which cases got worse, which better, beyond noise; and, within
the run after, which cases are worse with dynamics on than the same case with dynamics off.

The engine is deterministic, so the same library gives the same lines: any difference comes from the change.
Not every difference means something, though: a change that only reorders rounding moves a float solution by
far more than a fixed one. The noise of a case is a floor for its kind of solution plus a part of the value
before (see NOISE_FLOORS); a mean or largest error that grows by more than that is worse. Fewer epochs solved or
fixed is worse by any count; the epochs a case no longer solves are judged by how far off they were on the other
side: bad when beyond the largest error of the same case fed clean there (plus its noise), good otherwise.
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

KINDS = ("failed", "solved", "fixed", "mean", "max")
CLEAN = "clean"
MILLIMETRES = 1000.0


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


def parse_epochs(lines):
    """Each case's epochs line (engine_compare --epochs), by name: the text after the name, split when needed."""
    epochs = {}
    for line in lines:
        name, _, rest = line.strip().partition(" ")
        if name:
            epochs[name] = rest
    return epochs


def epoch_errors(text):
    """The errors (m) of an epochs line's text, None where an epoch was not solved."""
    return [None if e == "-" else int(e) / MILLIMETRES for e in text.split()]


def solution_kind(before):
    mode = before.name.split("/")[1] if "/" in before.name else ""
    if mode.startswith("ppp"):
        return "ppp"
    if mode == "single":
        return "single"
    if mode in ("kinematic", "static", "moving-base", "fixed") and before.solved and before.fixed == before.solved:
        return "fixed"
    return "float"


def noise(before, value):
    """The noise of an error that was `value` m before."""
    return NOISE_FLOORS[solution_kind(before)] + NOISE_SHARE * value


def clean_twin(name):
    """The name of the same case fed clean: its last part "clean"."""
    parts = name.split("/")
    return "/".join(parts[:-1] + [CLEAN])


@dataclass
class Side:
    """One run as the comparison reads it: its results, its epochs lines (may be empty) and its label."""
    results: dict
    epochs: dict = field(default_factory=dict)
    label: str = ""


@dataclass
class Change:
    name: str
    worse: list = field(default_factory=list)  # kinds, from KINDS
    better: list = field(default_factory=list)
    details: list = field(default_factory=list)
    lost_good: bool = None  # some epoch no longer solved was good on the other side; None: not judged

    @property
    def lost_only_bad(self):
        return "solved" in self.worse and self.lost_good is False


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


def _span(errors):
    low, high = min(errors), max(errors)
    return f"{low:.3f} m" if low == high else f"{low:.3f}-{high:.3f} m"


def _lost_epochs(before_epochs, after_epochs, twin, label, change):
    """How far off, on the side before, the epochs were that the side after no longer solves (or newly solves)."""
    b, a = epoch_errors(before_epochs), epoch_errors(after_epochs)
    if len(b) != len(a):
        return
    lost = [e for e, f in zip(b, a) if e is not None and f is None]
    gained = [f for e, f in zip(b, a) if e is None and f is not None]
    if gained:
        change.details.append(f"gained {len(gained)} epochs {_span(gained)} off")
    if not lost:
        return
    bound = twin.max + noise(twin, twin.max) if twin.max is not None else 0.0
    bad = [e for e in lost if e > bound]
    good = [e for e in lost if e <= bound]
    change.lost_good = bool(good)
    parts = []
    if bad:
        parts.append(f"{len(bad)} bad, {_span(bad)} off")
    if good:
        parts.append(f"{len(good)} good, {_span(good)} off")
    change.details.append(f"lost {len(lost)} epochs{f' on {label}' if label else ''}: {'; '.join(parts)} "
                          f"(bad: beyond {bound:.4f} m, the clean run's largest error with its noise)")


def compare_case(before, after, before_epochs=None, after_epochs=None, twin=None, label=""):
    """How a case changed from its result before to its result after. With both runs' epochs lines, the epochs it
    no longer solves are judged against `twin`, the result of the same case fed clean on the side before (the case
    itself when it has none); `label` names that side."""
    change = Change(after.name)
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
    if before.solved != after.solved and before_epochs is not None and after_epochs is not None:
        _lost_epochs(before_epochs, after_epochs, twin if twin and not twin.failed else before, label, change)
    return change


def missing(expected, results):
    """The expected case names a run lacks."""
    return [name for name in expected if name not in results]


def failed(results):
    """The cases of a run that failed, with how."""
    return [f"{r.name} failed {r.failed}" for r in results.values() if r.failed]


def compare(before, after):
    """Every case's change from the side before to the side after (Side objects holding the same cases), in the
    order of the side before."""
    return [compare_case(b, after.results[name], before.epochs.get(name), after.epochs.get(name),
                         before.results.get(clean_twin(name)), before.label)
            for name, b in before.results.items()]


DYN_ON, DYN_OFF = "dyn-on", "dyn-off"


def dynamics(side):
    """Within one run, every dynamics-on case against its dynamics-off twin, off as before and on as after."""
    changes = []
    for name, on in side.results.items():
        parts = name.split("/")
        if len(parts) < 3 or parts[2] != DYN_ON:
            continue
        off_name = "/".join(parts[:2] + [DYN_OFF] + parts[3:])
        off = side.results.get(off_name)
        if off is None:
            continue
        changes.append(compare_case(off, on, side.epochs.get(off_name), side.epochs.get(name),
                                    side.results.get(clean_twin(off_name)), "dynamics off"))
    return changes


def _worse_line(c):
    note = " [lost only bad epochs]" if c.lost_only_bad else ""
    return f"  {c.name}: {'; '.join(c.details)}{note}"


def _kinds(worse):
    counts = []
    for kind in KINDS:
        n = sum(kind in c.worse for c in worse)
        if kind == "solved" and n:
            only_bad = sum(c.lost_only_bad for c in worse)
            good = sum("solved" in c.worse and c.lost_good is True for c in worse)
            counts.append(f"solved {n} ({only_bad} lost only bad epochs, {good} lost good ones)")
        else:
            counts.append(f"{kind} {n}")
    return ", ".join(counts)


def report(changes, before_label, after_label, on_worse_than_off=(), off_count_before=None):
    """The comparison's text: the noise rule, the worse cases, the better ones, the cases where dynamics on is worse
    than off after the change, a summary."""
    worse = [c for c in changes if c.worse]
    better = [c for c in changes if c.better and not c.worse]
    dyn_worse = [c for c in on_worse_than_off if c.worse]
    floors = ", ".join(f"{kind} {floor * 1000:g} mm" for kind, floor in NOISE_FLOORS.items())
    out = [
        f"engine comparison: {before_label} -> {after_label}",
        f"noise: an error may grow by its solution kind's floor ({floors}) plus {NOISE_SHARE:.0%} of its value "
        "before; fewer epochs solved or fixed is worse by any count; an epoch no longer solved was bad when it lay "
        "beyond the largest error of the same case fed clean, plus that error's noise",
        "",
        f"worse ({len(worse)}):",
    ]
    out += [_worse_line(c) for c in worse]
    out += ["", f"better ({len(better)}):"]
    out += [f"  {c.name}: {'; '.join(c.details)}" for c in better]
    out += ["", f"dynamics on worse than off in the {after_label} ({len(dyn_worse)}), "
                "the dyn-on case named, off -> on:"]
    out += [_worse_line(c) for c in dyn_worse]
    out += ["", f"summary: {len(changes)} cases run, {len(worse)} worse ({_kinds(worse)}), {len(better)} better"]
    before_count = f", {off_count_before} in {before_label}" if off_count_before is not None else ""
    out.append(f"dynamics on worse than off: {len(dyn_worse)} cases in the {after_label} ({_kinds(dyn_worse)})"
               f"{before_count}")
    if worse:
        out.append("worse by " + "; by ".join(f"{title}: {_counted(worse, part)}" for title, part in NAME_PARTS))
    if dyn_worse:
        out.append("dynamics on worse than off by " +
                   "; by ".join(f"{title}: {_counted(dyn_worse, part)}" for title, part in NAME_PARTS if part != 2))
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
