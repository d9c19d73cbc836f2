#!/usr/bin/env python3
"""Plants faults in the core, one at a time, and lists those the suite lets through.

    tests/mutants.py SEED COUNT [WORK]

Draws COUNT sites with SEED from the core's sources (the Linux build's: the Windows half is
tested under Wine, too slowly for this) and, for each, changes one operator or number, builds
a copy of the tree in WORK (build-mutants/ by default) and runs the Linux suite there. A fault
that does not compile is not counted; one whose build or suite runs past its time is killed.
The same SEED and COUNT draw the same faults for as long as the sources are the same.
"""

import os
import random
import re
import shutil
import subprocess
import sys

CORE = ["app", "cli", "convert", "icon", "platform"]
SKIPPED = re.compile(r"_windows\.cpp$|console_web\.cpp$|console_stdio\.cpp$")
# Tests that only compare builds or packages: no fault in the code changes what they find.
SLOW_TESTS = "^(reproducible|package|install)$"

# Each change, tried in this order at each place it matches: the longest operators first, so
# that "<=" is never read as "<".
CHANGES = [
    (re.compile(r"=="), "!="),
    (re.compile(r"!="), "=="),
    (re.compile(r"<="), "<"),
    (re.compile(r">="), ">"),
    (re.compile(r"(?<=\s)<(?=\s)"), "<="),
    (re.compile(r"(?<=\s)>(?=\s)"), ">="),
    (re.compile(r"&&"), "||"),
    (re.compile(r"\|\|"), "&&"),
    (re.compile(r"(?<=\s)\+ 1\b"), "+ 0"),
    (re.compile(r"(?<=\s)- 1\b"), "- 0"),
    (re.compile(r"\btrue\b"), "false"),
    (re.compile(r"\bfalse\b"), "true"),
    (re.compile(r"(?<![\w.])(0x[0-9A-Fa-f]+|\d+)(?![\w.])"), None),  # a number, plus one
]


def masked(line):
    """The line with its comment, strings and characters blanked, so no change lands there."""
    out = []
    quote = None
    i = 0
    while i < len(line):
        c = line[i]
        if quote:
            if c == "\\":
                out.append("  ")
                i += 2
                continue
            if c == quote:
                quote = None
            out.append(" " if quote else c)
        elif c in "\"'":
            quote = c
            out.append(c)
        elif line.startswith("//", i):
            break
        else:
            out.append(c)
        i += 1
    return "".join(out).ljust(len(line))


def plus_one(number):
    if number.lower().startswith("0x"):
        return hex(int(number, 16) + 1)
    if number.startswith("0") and len(number) > 1:
        return "0" + oct(int(number, 8) + 1)[2:]
    return str(int(number) + 1)


def sites(root):
    found = []
    for folder in CORE:
        for name in sorted(os.listdir(os.path.join(root, folder))):
            path = os.path.join(folder, name)
            if not name.endswith(".cpp") or SKIPPED.search(name):
                continue
            with open(os.path.join(root, path), encoding="utf-8") as f:
                lines = f.read().split("\n")
            for number, line in enumerate(lines):
                if line.lstrip().startswith(("#", "//", "*")):
                    continue
                seen = set()
                text = masked(line)
                for pattern, replacement in CHANGES:
                    for match in pattern.finditer(text):
                        if match.start() in seen:
                            continue
                        seen.add(match.start())
                        new = replacement
                        if new is None:
                            new = plus_one(match.group(0))
                        found.append((path, number, match.start(), match.end(), new))
    return found


def run(command, cwd, seconds):
    try:
        done = subprocess.run(command, cwd=cwd, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL, timeout=seconds)
        return done.returncode
    except subprocess.TimeoutExpired:
        return "timeout"


def prepare(root, work):
    tree = os.path.join(work, "tree")
    shutil.rmtree(work, ignore_errors=True)
    files = subprocess.run(["git", "ls-files", "-z"], cwd=root, check=True,
                           stdout=subprocess.PIPE).stdout.decode().split("\0")
    for name in filter(None, files):
        if name.startswith("web/") or not os.path.isfile(os.path.join(root, name)):
            continue
        os.makedirs(os.path.dirname(os.path.join(tree, name)), exist_ok=True)
        shutil.copy2(os.path.join(root, name), os.path.join(tree, name))
    shared = os.path.join(os.path.dirname(root), "shared")
    if os.path.isdir(shared) and not os.path.exists(os.path.join(work, "shared")):
        os.symlink(shared, os.path.join(work, "shared"))
    if run(["cmake", "-S", ".", "-B", "build"], tree, 600) != 0 or build(tree) != 0:
        sys.exit("mutants: the unchanged tree does not build")
    if suite(tree) != 0:
        failed = subprocess.run(["ctest", "--test-dir", "build", "--rerun-failed", "-N"],
                                cwd=tree, stdout=subprocess.PIPE, text=True).stdout
        sys.exit("mutants: the unchanged tree fails its suite:\n" + failed)
    return tree


def build(tree):
    return run(["cmake", "--build", "build", "--parallel", str(os.cpu_count())], tree, 900)


def suite(tree):
    return run(["ctest", "--test-dir", "build", "--parallel", str(os.cpu_count()),
                "--stop-on-failure", "--timeout", "120", "-E", SLOW_TESTS], tree, 900)


def try_fault(tree, site):
    path, number, start, end, new = site
    full = os.path.join(tree, path)
    with open(full, encoding="utf-8") as f:
        original = f.read()
    lines = original.split("\n")
    before = lines[number]
    lines[number] = before[:start] + new + before[end:]
    with open(full, "w", encoding="utf-8") as f:
        f.write("\n".join(lines))
    try:
        built = build(tree)
        if built == "timeout":
            verdict = "killed"
        elif built != 0:
            verdict = "does not compile"
        else:
            verdict = "lived" if suite(tree) == 0 else "killed"
    finally:
        with open(full, "w", encoding="utf-8") as f:
            f.write(original)
    return verdict, before.strip(), lines[number].strip()


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__.strip())
    seed, count = int(sys.argv[1]), int(sys.argv[2])
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    work = os.path.abspath(sys.argv[3] if len(sys.argv) == 4 else os.path.join(root, "build-mutants"))
    tree = prepare(root, work)
    every = sites(tree)
    drawn = random.Random(seed).sample(every, min(count, len(every)))
    tally = {"killed": 0, "lived": 0, "does not compile": 0}
    print(f"seed {seed}: {len(drawn)} of {len(every)} sites", flush=True)
    for site in drawn:
        verdict, before, after = try_fault(tree, site)
        tally[verdict] += 1
        print(f"{verdict:16} {site[0]}:{site[1] + 1}  {before}  =>  {after}", flush=True)
    compiled = tally["killed"] + tally["lived"]
    share = 100 * tally["killed"] // compiled if compiled else 0
    print(f"seed {seed}: {tally['killed']} killed, {tally['lived']} lived, "
          f"{tally['does not compile']} did not compile; {share}% of those that compiled killed")
    build(tree)


if __name__ == "__main__":
    main()
