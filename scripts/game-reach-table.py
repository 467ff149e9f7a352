#!/usr/bin/env python3
"""Prints, from gcovr's JSON of the coverage build, the share of each folder's
functions and lines that ran, worst first, with the totals of game/, engine/
and both, and writes an HTML page of the functions that never ran.

    game-reach-table.py REACH_JSON NEVER_RUN_HTML

A folder is the directory of its sources (game/chara/shot holds
game/chara/shot/*.cpp and *.h). A function counts once per source and name
however many objects compiled it (a header's inline function, a unity
file's source); it ran when any of them ran it. A line counts when gcov
found code on it, and ran when its count is not zero (threads racing on a
plain counter can leave a count that ran negative).
"""
import html
import json
import os
import sys
from collections import defaultdict


class Reach:
    def __init__(self):
        self.functions = 0
        self.functions_run = 0
        self.lines = 0
        self.lines_run = 0

    def add(self, other):
        self.functions += other.functions
        self.functions_run += other.functions_run
        self.lines += other.lines
        self.lines_run += other.lines_run

    def function_share(self):
        return 100.0 * self.functions_run / self.functions if self.functions else 100.0

    def line_share(self):
        return 100.0 * self.lines_run / self.lines if self.lines else 100.0


def read(path):
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    folders = defaultdict(Reach)
    never_run = defaultdict(lambda: defaultdict(list))
    for entry in data.get("files", []):
        name = entry.get("file", "")
        if not (name.startswith("game/") or name.startswith("engine/")):
            continue
        folder = os.path.dirname(name)
        reach = folders[folder]
        # Several objects can report one function: it ran if any ran it.
        functions = {}
        for fn in entry.get("functions", []):
            key = fn.get("name", "?")
            count = fn.get("execution_count", 0) or 0
            line = fn.get("lineno", 0)
            if key in functions:
                functions[key] = (functions[key][0] + count, min(functions[key][1], line))
            else:
                functions[key] = (count, line)
        for key, (count, line) in functions.items():
            reach.functions += 1
            if count != 0:
                reach.functions_run += 1
            else:
                never_run[folder][name].append((line, key))
        lines = {}
        for ln in entry.get("lines", []):
            if ln.get("gcovr/noncode"):
                continue
            number = ln.get("line_number", 0)
            lines[number] = lines.get(number, 0) + (ln.get("count", 0) or 0)
        reach.lines += len(lines)
        reach.lines_run += sum(1 for count in lines.values() if count != 0)
    return folders, never_run


def row(name, reach):
    return "%-40s %6d/%-6d %5.1f%%  %7d/%-7d %5.1f%%" % (
        name, reach.functions_run, reach.functions, reach.function_share(),
        reach.lines_run, reach.lines, reach.line_share())


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: game-reach-table.py REACH_JSON NEVER_RUN_HTML")
    folders, never_run = read(sys.argv[1])
    header = "%-40s %13s %6s  %15s %6s" % ("folder", "functions", "", "lines", "")
    print(header)
    order = sorted(folders.items(), key=lambda kv: (kv[1].function_share(), kv[1].line_share(), kv[0]))
    for name, reach in order:
        print(row(name, reach))
    totals = {"game/": Reach(), "engine/": Reach()}
    for name, reach in folders.items():
        totals[name.split("/")[0] + "/"].add(reach)
    both = Reach()
    both.add(totals["game/"])
    both.add(totals["engine/"])
    print("-" * len(header))
    for name, reach in list(totals.items()) + [("game/ and engine/", both)]:
        print(row(name, reach))
    big_under = [name for name, reach in folders.items() if reach.functions >= 20 and reach.function_share() < 40.0]
    print("folders of 20 functions or more under 40%% of their functions: %d" % len(big_under))

    with open(sys.argv[2], "w", encoding="utf-8") as page:
        page.write("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Functions never run</title>\n")
        page.write("<style>body{font-family:sans-serif} td,th{padding:0 8px;text-align:left} "
                   "code{font-size:90%} details{margin:4px 0}</style></head><body>\n")
        page.write("<h1>Functions the program tests never ran</h1>\n<table><tr><th>folder</th><th>functions run</th>"
                   "<th>lines run</th><th>never run</th></tr>\n")
        for name, reach in order:
            page.write("<tr><td><a href=\"#%s\">%s</a></td><td>%d/%d (%.1f%%)</td><td>%d/%d (%.1f%%)</td><td>%d</td></tr>\n" % (
                html.escape(name), html.escape(name), reach.functions_run, reach.functions, reach.function_share(),
                reach.lines_run, reach.lines, reach.line_share(), reach.functions - reach.functions_run))
        page.write("</table>\n")
        for name, reach in order:
            files = never_run.get(name)
            if not files:
                continue
            page.write("<h2 id=\"%s\">%s</h2>\n" % (html.escape(name), html.escape(name)))
            for source in sorted(files):
                entries = sorted(files[source])
                page.write("<details><summary>%s (%d)</summary><ul>\n" % (html.escape(source), len(entries)))
                for line, function in entries:
                    page.write("<li>%d: <code>%s</code></li>\n" % (line, html.escape(function)))
                page.write("</ul></details>\n")
        page.write("</body></html>\n")


if __name__ == "__main__":
    main()
