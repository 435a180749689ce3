#!/usr/bin/env python3
"""Checks the layering of the sources from their #include lines.

- A subsystem includes only platform and the subsystems built before it; platform includes only
  itself; src/app/ may include everything.
- Inside a subsystem whose folders have an order (FOLDER_ORDER), a folder includes only itself and
  the folders before it: no include runs back up from a lower folder to a higher one. Every folder
  of such a subsystem is in its order.
- Window headers (files whose name holds "_window") are included only by window files and by src/app/.
- Only platform reaches Qt SQL, libcurl, SQLite, ODBC, libfreexl and the operating system's headers.
- Only platform removes, renames or copies a file or makes or removes a folder with Qt's own calls,
  whose answer nothing holds a caller to: elsewhere these go through platform/text/textfile.h,
  whose answers the build refuses to see dropped.

Usage: check_layering.py <folder holding src/>   Prints each breach; exits 1 when there is one.
"""
import pathlib
import re
import sys

ORDER = ["platform", "foundation", "factories", "formula", "formats", "transfer", "labels",
         "label_delivery", "supplementation", "production", "app"]
# The production subsystem's folders, lowest first: its base's records and the tonnage lines, the
# components, the memory of the factories' files, the posting, the files' reading, then the tabs and
# windows over them.
FOLDER_ORDER = {
    "production": ["retrieval", "components", "file_memory", "posting", "text_files", "summary", "consumption",
                   "batch_detail", "corrections_tab", "formula_check", "file_editor", "returns_tab", "listing_tab"],
}
SYSTEM_HEADERS = re.compile(
    r"^(QSql\w*|QtSql/.*|curl/.*|sqlite3\.h|sql\.h|sqlext\.h|odbcinst\.h|unistd\.h|sys/.*|pwd\.h|"
    r"fcntl\.h|signal\.h|dirent\.h|windows\.h|freexl\.h)$")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
FILE_OPERATION = re.compile(
    r"\bQFile::(remove|rename|copy|link)\s*\(|\bQDir\s*\([^;]*?\)\s*\.\s*"
    r"(mkpath|mkdir|rmdir|remove|rename|removeRecursively)\s*\(")


def is_window(path: str) -> bool:
    return "_window" in pathlib.PurePosixPath(path).name


def breaches(root: pathlib.Path):
    src = root / "src"
    for f in sorted(src.rglob("*")):
        if f.suffix not in (".h", ".cpp") or not f.is_file():
            continue
        rel = f.relative_to(src).as_posix()
        layer = rel.split("/", 1)[0]
        if layer not in ORDER:
            continue
        rank = ORDER.index(layer)
        folder = rel.split("/")[1] if rel.count("/") >= 2 else None
        folders = FOLDER_ORDER.get(layer)
        if folders is not None and folder is not None and folder not in folders:
            yield f"src/{rel}: the folder {layer}/{folder} has no place in the order of {layer}'s folders"
        for n, line in enumerate(f.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
            operation = FILE_OPERATION.search(line)
            if operation and layer != "platform" and not line.lstrip().startswith("//"):
                yield (f"src/{rel}:{n}: {operation.group(0).strip()} goes through platform/text/textfile.h, "
                       "whose answer must be looked at")
            m = INCLUDE.match(line)
            if not m:
                continue
            kind, target = m.groups()
            where = f"src/{rel}:{n}"
            if kind == "<":
                if layer != "platform" and SYSTEM_HEADERS.match(target):
                    yield f"{where}: <{target}> is reached through platform only"
                continue
            other = target.split("/", 1)[0]
            if other not in ORDER:
                continue
            if ORDER.index(other) > rank:
                yield f"{where}: {layer} includes \"{target}\" of a later layer ({other})"
            if other == layer and folders is not None and folder in folders:
                target_folder = target.split("/")[1] if target.count("/") >= 2 else None
                if target_folder in folders and folders.index(target_folder) > folders.index(folder):
                    yield (f"{where}: {layer}/{folder} includes \"{target}\" of a higher folder "
                           f"({layer}/{target_folder})")
            if is_window(target) and not is_window(rel) and layer != "app":
                yield f"{where}: \"{target}\" is a window header, included outside a window or src/app/"


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip().splitlines()[-1])
        return 2
    found = list(breaches(pathlib.Path(argv[1])))
    for b in found:
        print(b)
    print(f"{len(found)} breach(es) of the layering" if found else "layering respected")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
