#!/usr/bin/env python3
"""The layout guards catch what they are for: the layering check on a tree of deliberate breaches,
the format check on a badly formatted file."""
import pathlib
import subprocess
import sys
import unittest

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parent.parent
FIXTURES = HERE / "fixtures"


def run(*args):
    return subprocess.run(list(args), capture_output=True, text=True)


class Layering(unittest.TestCase):
    def test_each_breach_is_reported_and_allowed_includes_are_not(self):
        r = run(sys.executable, str(HERE / "check_layering.py"), str(FIXTURES / "breaches"))
        self.assertEqual(r.returncode, 1, r.stdout)
        lines = [l for l in r.stdout.splitlines() if l.startswith("src/")]
        expected = [
            'src/factories/record/reader.cpp:2: <unistd.h> is reached through platform only',
            'src/factories/record/reader.cpp:5: "foundation/main_window/settings_window.h" is a window header, '
            'included outside a window or src/app/',
            'src/foundation/services/upward.cpp:2: foundation includes "factories/record/factory_record.h" '
            'of a later layer (factories)',
            'src/platform/text/codec.cpp:4: platform includes "foundation/startup/globals.h" of a later layer '
            '(foundation)',
            'src/factories/record/reader.cpp:9: QFile::remove( goes through platform/text/textfile.h, whose answer '
            'must be looked at',
            'src/production/posting/upward.cpp:2: production/posting includes "production/returns_tab/returns_run.h" '
            'of a higher folder (production/returns_tab)',
            'src/production/misc/stray.cpp: the folder production/misc has no place in the order of production\'s '
            'folders',
        ]
        self.assertEqual(sorted(lines), sorted(expected))

    def test_the_tree_respects_it(self):
        r = run(sys.executable, str(HERE / "check_layering.py"), str(ROOT))
        self.assertEqual(r.returncode, 0, r.stdout)


class Format(unittest.TestCase):
    def test_a_badly_formatted_file_fails_and_a_good_one_passes(self):
        script = str(ROOT / "scripts" / "check-format.sh")
        bad = run("bash", script, str(FIXTURES / "format" / "badly_formatted.cpp"))
        self.assertEqual(bad.returncode, 1, bad.stdout + bad.stderr)
        self.assertIn("badly_formatted.cpp", bad.stdout)
        good = run("bash", script, str(FIXTURES / "format" / "well_formatted.h"))
        self.assertEqual(good.returncode, 0, good.stdout + good.stderr)


if __name__ == "__main__":
    unittest.main()
