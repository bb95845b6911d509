"""tools/engine-compare where it decides: a side whose program fails, lacks a case, dies or has a case that failed
never reads as a clean pass; a run kept is used again but a failed one is not; the default commit; the sources
folder switched between trees rewrites only what differs, and a library is kept by what it is built from. Sides
are played by stand-in programs and git repositories made for the test, so that no library is built."""

import argparse
import contextlib
import importlib.machinery
import io
import os
import subprocess
import sys
import tempfile
import textwrap
import types
import unittest
import unittest.mock
from pathlib import Path

SCRIPT = Path(__file__).resolve().parent.parent.parent / "engine-compare"
loader = importlib.machinery.SourceFileLoader("engine_compare_script", str(SCRIPT))
script = types.ModuleType(loader.name)
script.__file__ = str(SCRIPT)
loader.exec_module(script)

NAMES = ["still/kinematic/dyn-off/1s/clean", "still/kinematic/dyn-on/1s/clean", "esbc-day/single/dyn-off/600s/both"]


def stand_in(folder, name, body):
    """An executable stand-in for engine_compare: `body` runs with `epochs` (its --epochs file) and `lines` (one
    result line per case of NAMES) set."""
    path = Path(folder) / name
    path.write_text(textwrap.dedent(f"""\
        #!{sys.executable}
        import sys
        epochs = sys.argv[sys.argv.index("--epochs") + 1]
        names = {NAMES!r}
        lines = [n + " fed 2 solved 2 fixed 2 mean 0.0010 max 0.0020" for n in names]
        """) + textwrap.dedent(body))
    path.chmod(0o755)
    return path


GOOD = """\
    open(epochs, "w").write("".join(n + " 1 2\\n" for n in names))
    print("\\n".join(lines))
    """


def options():
    return argparse.Namespace(jobs=1, filter=None, case_limit=1.0)


class SidesTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)
        self.output = Path(self.folder.name) / "lines.txt"

    def run_side(self, body):
        program = stand_in(self.folder.name, "engine_compare", body)
        return script.run_matrix(program, "0aecafb", NAMES, self.output, options())

    def test_a_whole_side_reads(self):
        side = self.run_side(GOOD)
        self.assertEqual(list(side.results), NAMES)
        self.assertEqual(side.epochs[NAMES[0]], "1 2")

    def test_a_side_that_prints_no_line_ends_the_comparison(self):
        with self.assertRaisesRegex(script.Failure, "(?s)the matrix on 0aecafb failed: it ended with status 1 without "
                                                   "a line.*no observations in x.obs"):
            self.run_side("""\
                print("engine_compare: no observations in x.obs", file=sys.stderr)
                sys.exit(1)
                """)

    def test_a_side_that_lacks_a_case_ends_the_comparison(self):
        with self.assertRaisesRegex(script.Failure, "1 of 3 cases missing \\(the first: esbc-day"):
            self.run_side("""\
                open(epochs, "w").write("")
                print("\\n".join(lines[:2]))
                """)

    def test_a_side_that_dies_ends_the_comparison(self):
        with self.assertRaisesRegex(script.Failure, "ended with status -9"):
            self.run_side("""\
                import os, signal
                print("\\n".join(lines))
                sys.stdout.flush()
                os.kill(os.getpid(), signal.SIGKILL)
                """)

    def test_a_case_that_failed_is_reported_then_ends_the_comparison(self):
        before = self.run_side(GOOD)
        after = self.run_side("""\
            open(epochs, "w").write("".join(n + " 1 2\\n" for n in names[1:]))
            print(names[0] + " failed time-out after 120 s")
            print("\\n".join(lines[1:]))
            sys.exit(1)
            """)
        after.label = "working tree"
        report = io.StringIO()
        with contextlib.redirect_stdout(report), self.assertRaisesRegex(script.Failure, "1 case\\(s\\) failed"):
            script.finish(before, after, "a", "b")
        self.assertIn(f"{NAMES[0]}: failed no -> time-out after 120 s", report.getvalue())
        self.assertIn("1 worse (failed 1,", report.getvalue())

    def test_kept_lines_are_used_again_and_failed_ones_are_not(self):
        with tempfile.TemporaryDirectory() as work, unittest.mock.patch.object(script, "WORK", Path(work)):
            runs = Path(work) / "runs"
            good = stand_in(self.folder.name, "good", GOOD)
            failing = stand_in(self.folder.name, "failing", f"""\
                open({str(runs)!r}, "a").write("run\\n")
                open(epochs, "w").write("".join(n + " 1 2\\n" for n in names[1:]))
                print(names[0] + " failed signal 11")
                print("\\n".join(lines[1:]))
                sys.exit(1)
                """)
            first, _ = script.side_results(good, "lib", "program", "data", "0aecafb", NAMES, options())
            kept, _ = script.side_results(failing, "lib", "program", "data", "0aecafb", NAMES, options())
            self.assertEqual(kept.results, first.results)
            self.assertFalse(runs.exists())
            for _ in range(2):
                side, _ = script.side_results(failing, "lib2", "program", "data", "0aecafb", NAMES, options())
                self.assertEqual(results_failed(side), [f"{NAMES[0]} failed signal 11"])
            self.assertEqual(runs.read_text(), "run\nrun\n")


def results_failed(side):
    return script.results.failed(side.results)


def git(top, *args):
    return subprocess.run(["git", "-C", str(top), *args], check=True, capture_output=True, text=True).stdout.strip()


class RepositoryTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)
        self.top = Path(self.folder.name) / "repo"
        self.top.mkdir()
        git(self.top, "init", "-q", "-b", "main")
        git(self.top, "config", "user.email", "test@example.com")
        git(self.top, "config", "user.name", "Test")
        (self.top / ".gitignore").write_text("/build/\n")
        (self.top / "lumo").mkdir()
        (self.top / "tools").mkdir()
        self.commit({"lumo/engine.cpp": "a\n", "lumo/old.cpp": "old\n", "tools/tool.py": "t\n"})
        self.first = git(self.top, "rev-parse", "HEAD")
        self.commit({"lumo/engine.cpp": "b\n"})
        self.second = git(self.top, "rev-parse", "HEAD")

    def commit(self, files):
        for name, text in files.items():
            (self.top / name).write_text(text)
        git(self.top, "add", "--all")
        git(self.top, "commit", "-q", "-m", "change")

    def default(self):
        return git(self.top, "rev-parse", script.default_commit(top=self.top))

    def test_default_commit(self):
        self.assertEqual(self.default(), self.first)  # on main: HEAD's parent
        git(self.top, "checkout", "-q", "-b", "feature")
        self.commit({"tools/tool.py": "u\n"})
        self.assertEqual(self.default(), self.second)  # a clean branch: where it left main
        (self.top / "build").mkdir()
        (self.top / "build" / "ignored.txt").write_text("x\n")
        self.assertEqual(self.default(), self.second)  # files git ignores do not count
        (self.top / "lumo" / "new.cpp").write_text("n\n")
        self.assertEqual(self.default(), git(self.top, "rev-parse", "HEAD"))  # a new file does
        (self.top / "lumo" / "new.cpp").unlink()
        (self.top / "lumo" / "engine.cpp").write_text("c\n")
        self.assertEqual(self.default(), git(self.top, "rev-parse", "HEAD"))  # so does a change

    def test_library_kept_by_what_it_is_built_from(self):
        git(self.top, "checkout", "-q", "-b", "feature")
        self.commit({"tools/tool.py": "u\n"})
        tools_only = git(self.top, "rev-parse", "HEAD")
        key = lambda tree, flags="": script.library_key(tree, flags, top=self.top)
        self.assertEqual(key(tools_only), key(self.second))
        self.assertNotEqual(key(self.first), key(self.second))
        self.assertNotEqual(key(self.second, "-mfma"), key(self.second))
        self.assertEqual(key(script.worktree_tree(top=self.top)), key(self.second))
        (self.top / "lumo" / "engine.cpp").write_text("c\n")
        self.assertNotEqual(key(script.worktree_tree(top=self.top)), key(self.second))

    def test_an_edit_in_the_second_the_index_was_written_counts(self):
        # Git trusts a file whose size and times match its index entry unless the entry is no older than the index
        # file itself; an edit of the same size in the second of the last index write is found only that way.
        git(self.top, "config", "core.trustctime", "false")  # the change of ctime such an edit may leave unseen
        engine = self.top / "lumo" / "engine.cpp"
        earlier = engine.stat().st_mtime_ns - 10 * 10**9
        os.utime(engine, ns=(earlier, earlier))
        git(self.top, "update-index", "--refresh")
        engine.write_text("c\n")
        os.utime(engine, ns=(earlier, earlier))
        index = Path(git(self.top, "rev-parse", "--path-format=absolute", "--git-path", "index"))
        os.utime(index, ns=(earlier, earlier))
        key = lambda tree: script.library_key(tree, "", top=self.top)
        self.assertNotEqual(key(script.worktree_tree(top=self.top)), key(self.second))

    def test_switching_sources_rewrites_only_what_differs(self):
        source = Path(self.folder.name) / "source"
        source.mkdir()
        script.switch_sources(self.first, source, top=self.top)
        self.assertEqual((source / "lumo" / "engine.cpp").read_text(), "a\n")
        unchanged = (source / "tools" / "tool.py").stat().st_mtime_ns
        (self.top / "lumo" / "old.cpp").unlink()
        (self.top / "lumo" / "added.cpp").write_text("new\n")
        script.switch_sources(script.worktree_tree(top=self.top), source, top=self.top)
        self.assertEqual((source / "lumo" / "engine.cpp").read_text(), "b\n")
        self.assertEqual((source / "lumo" / "added.cpp").read_text(), "new\n")
        self.assertFalse((source / "lumo" / "old.cpp").exists())
        self.assertEqual((source / "tools" / "tool.py").stat().st_mtime_ns, unchanged)


if __name__ == "__main__":
    os.environ.pop("GIT_INDEX_FILE", None)
    unittest.main()
