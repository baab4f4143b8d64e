#!/usr/bin/env python3
"""Fails when a source file includes a folder above its own layer, or a layer below app/ includes a Qt GUI module.

Layers: runtime <- model <- formats <- app, and spreadsheet on runtime. A file may include its own folder and the
folders below it; only app/ may include QtGui, QtWidgets or QtNetwork. Every library has the project root and its
own folder on the include path, so "model/X.h", a bare "X.h" of another folder and <QMessageBox> all compile: the
compiler cannot tell, this check does.

Usage: check-layers.py [project root]   (default: the folder above this script)
"""
import os
import re
import subprocess
import sys

BELOW = {
    "runtime": {"runtime"},
    "model": {"runtime", "model"},
    "formats": {"runtime", "model", "formats"},
    "spreadsheet": {"runtime", "spreadsheet"},
    "app": {"runtime", "model", "formats", "spreadsheet", "app"},
}
GUI_MODULES = {"QtGui", "QtWidgets", "QtNetwork"}
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def qt_header_folder():
    for cmd in (["qtpaths6", "--query", "QT_INSTALL_HEADERS"], ["qmake6", "-query", "QT_INSTALL_HEADERS"]):
        try:
            out = subprocess.run(cmd, capture_output=True, text=True, check=True).stdout.strip()
        except (OSError, subprocess.CalledProcessError):
            continue
        if out and os.path.isdir(out):
            return out
    sys.exit("check-layers: Qt's header folder not found (qtpaths6/qmake6)")


def qt_module_of(name, qt_headers, cache):
    """The Qt module of <QtWidgets/QFoo>, <QtWidgets> or a bare <QFoo>; None for a non-Qt header."""
    first = name.split("/", 1)[0]
    if first.startswith("Qt") and os.path.isdir(os.path.join(qt_headers, first)):
        return first
    if "/" in name or not name.startswith("Q"):
        return None
    if name not in cache:
        cache[name] = None
        for module in sorted(os.listdir(qt_headers)):
            if os.path.isfile(os.path.join(qt_headers, module, name)):
                cache[name] = module
                break
    return cache[name]


def project_folder_of(name, quoted, own_dir, root):
    """The layer folder an include lands in, or None for a header outside the project's layers."""
    parts = name.split("/")
    if parts[0] in BELOW and len(parts) > 1:
        return parts[0]
    if quoted:
        here = os.path.normpath(os.path.join(own_dir, name))
        if os.path.isfile(here):
            rel = os.path.relpath(here, root).split(os.sep)
            return rel[0] if rel[0] in BELOW else None
    if len(parts) == 1:
        # Another library's folder is on the include path as well.
        for folder in BELOW:
            if os.path.isfile(os.path.join(root, folder, name)):
                return folder
    return None


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    qt_headers = qt_header_folder()
    cache = {}
    problems = []
    for layer, allowed in BELOW.items():
        top = os.path.join(root, layer)
        for dirpath, _, files in os.walk(top):
            for fname in sorted(files):
                if not fname.endswith(SOURCE_SUFFIXES):
                    continue
                path = os.path.join(dirpath, fname)
                rel = os.path.relpath(path, root)
                with open(path, encoding="utf-8", errors="replace") as f:
                    for lineno, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        quoted, name = m.group(1) == '"', m.group(2).strip()
                        folder = project_folder_of(name, quoted, dirpath, root)
                        if folder is not None and folder not in allowed:
                            problems.append(f"{rel}:{lineno}: {layer}/ includes {name} from {folder}/, a layer above it")
                            continue
                        if layer != "app":
                            module = qt_module_of(name, qt_headers, cache)
                            if module in GUI_MODULES:
                                problems.append(f"{rel}:{lineno}: {layer}/ includes {name} ({module}); only app/ may")
    for p in problems:
        print(p)
    if problems:
        print(f"check-layers: {len(problems)} include(s) cross a layer", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
