#!/usr/bin/env python3
"""Checks that the project's libraries depend on each other one way only.

usage: scripts/check-floors.py [BUILD_DIR]   (default build/default, configured)

Reads the configured target graph (cmake --graphviz over BUILD_DIR) and the
includes of the sources under platform/, engine/, tools/ and game/, and fails,
naming the pair, on:
- a cycle among the project's libraries (ovn_, jux, platform_, vask_), over
  their links and their includes together;
- a link of, or an include of a header of, a library on a higher floor.
The floors are platform/, then the engine, then the game's floors listed at
the top of game/CMakeLists.txt (from the ground up), then tools/debug on top.
A program's own sources (add_executable) belong to no library: the program
sits above them all.
"""

import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
SOURCE_TOPS = ('platform', 'engine', 'tools', 'game')
PROJECT = re.compile(r'^(ovn_|jux|platform_|vask_)')


def fail_usage(message):
    print('check-floors: ' + message, file=sys.stderr)
    sys.exit(2)


def read(path):
    with open(path, encoding='utf-8', errors='replace') as f:
        return f.read()


def library_folders():
    """Folder (relative to ROOT) -> library name, from the CMakeLists.txt files."""
    folders = {}
    declared = re.compile(r'^\s*(?:ovn_library|add_library)\(\s*([A-Za-z0-9_]+)', re.M)
    for top in SOURCE_TOPS:
        for folder, _, files in os.walk(os.path.join(ROOT, top)):
            if 'CMakeLists.txt' not in files:
                continue
            names = [n for n in declared.findall(read(os.path.join(folder, 'CMakeLists.txt'))) if PROJECT.match(n)]
            if names:
                # The first library a folder declares owns its sources.
                folders[os.path.relpath(folder, ROOT)] = names[0]
    return folders


def game_floors():
    """Library -> floor number, from the comment at the top of game/CMakeLists.txt."""
    floors = {}
    line = re.compile(r'^#\s*(\d+)\s[^:]*:\s*((?:vask_\w+\s*)+)$')
    for text in read(os.path.join(ROOT, 'game', 'CMakeLists.txt')).splitlines():
        if not text.startswith('#'):
            break
        match = line.match(text)
        if match:
            for name in match.group(2).split():
                floors[name] = int(match.group(1))
    if not floors:
        fail_usage('no floors listed at the top of game/CMakeLists.txt')
    return floors


def floor_of(library, folder, floors):
    """platform -2, engine -1, the game its listed floor (None: not listed), tools one above the game's top."""
    top = folder.split(os.sep)[0]
    if top == 'platform':
        return -2
    if top == 'engine':
        return -1
    if top == 'tools':
        return max(floors.values()) + 1
    return floors.get(library)


def link_edges(build_dir, libraries):
    """(from, to) links among the project's libraries, from cmake --graphviz."""
    with tempfile.TemporaryDirectory() as scratch:
        dot = os.path.join(scratch, 'targets.dot')
        run = subprocess.run(['cmake', '--graphviz=' + dot, build_dir], stdout=subprocess.DEVNULL,
                             stderr=subprocess.PIPE, text=True)
        if run.returncode != 0 or not os.path.exists(dot):
            fail_usage('cmake --graphviz failed over ' + build_dir + ':\n' + run.stderr)
        text = read(dot)
    names = dict(re.findall(r'^\s*"(node\d+)"\s*\[\s*label\s*=\s*"([^"]+)"', text, re.M))
    edges = set()
    for a, b in re.findall(r'^\s*"(node\d+)"\s*->\s*"(node\d+)"', text, re.M):
        a, b = names.get(a), names.get(b)
        if a in libraries and b in libraries and a != b:
            edges.add((a, b))
    return edges


def program_sources():
    """The sources of the programs (add_executable), which sit above every library and are checked as none."""
    sources = set()
    declared = re.compile(r'^\s*add_executable\(\s*[A-Za-z0-9_]+((?:\s+[A-Za-z0-9_./]+\.cpp)+)\s*\)', re.M)
    for top in SOURCE_TOPS:
        for folder, _, files in os.walk(os.path.join(ROOT, top)):
            if 'CMakeLists.txt' not in files:
                continue
            for listed in declared.findall(read(os.path.join(folder, 'CMakeLists.txt'))):
                for name in listed.split():
                    sources.add(os.path.relpath(os.path.join(folder, name), ROOT))
    return sources


def owner(path, folders):
    folder = os.path.dirname(path)
    while folder and folder not in folders:
        folder = os.path.dirname(folder)
    return (folders[folder], folder) if folder in folders else (None, None)


def include_edges(folders):
    """(from library, to library) -> [(file, included header)], for every quoted include between two libraries."""
    edges = {}
    quoted = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
    programs = program_sources()
    for top in SOURCE_TOPS:
        for folder, _, files in os.walk(os.path.join(ROOT, top)):
            for name in sorted(files):
                if not name.endswith(('.h', '.cpp', '.inl')):
                    continue
                path = os.path.relpath(os.path.join(folder, name), ROOT)
                if path in programs:
                    continue
                source, _ = owner(path, folders)
                if source is None:
                    continue
                for header in quoted.findall(read(os.path.join(ROOT, path))):
                    if not header.startswith(tuple(t + '/' for t in SOURCE_TOPS)):
                        continue
                    target, _ = owner(os.path.normpath(header), folders)
                    if target is not None and target != source:
                        edges.setdefault((source, target), []).append((path, header))
    return edges


def cycles(nodes, edges):
    """The strongly connected components of more than one library (Tarjan)."""
    graph = {n: sorted(b for a, b in edges if a == n) for n in nodes}
    index, low, stack, on_stack, found = {}, {}, [], set(), []
    counter = [0]
    sys.setrecursionlimit(10000)

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        for w in graph[v]:
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            component = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                component.append(w)
                if w == v:
                    break
            if len(component) > 1:
                found.append(sorted(component))

    for n in sorted(nodes):
        if n not in index:
            visit(n)
    return found


def main():
    build_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, 'build', 'default')
    if not os.path.exists(os.path.join(build_dir, 'CMakeCache.txt')):
        fail_usage(build_dir + ' is not a configured build folder')
    folders = library_folders()
    floors = game_floors()
    library_folder = {name: folder for folder, name in folders.items()}
    libraries = set(library_folder)
    problems = []
    floor = {}
    for name in sorted(libraries):
        floor[name] = floor_of(name, library_folder[name], floors)
        if floor[name] is None:
            problems.append(f'floors: {name} ({library_folder[name]}) is on no floor of game/CMakeLists.txt')
    for name in sorted(set(floors) - libraries):
        problems.append(f'floors: {name} is listed in game/CMakeLists.txt but is no library')

    links = link_edges(build_dir, libraries)
    includes = include_edges(folders)

    def floor_text(name):
        if library_folder[name].split(os.sep)[0] == 'tools':
            return f'{name} (tools, on top)'
        return f'{name} (floor {floor[name]})' if floor[name] is not None and floor[name] > 0 else name

    for a, b in sorted(links):
        if floor[a] is not None and floor[b] is not None and floor[b] > floor[a]:
            problems.append(f'link up a floor: {floor_text(a)} links {floor_text(b)}')
    for (a, b), sites in sorted(includes.items()):
        if floor[a] is not None and floor[b] is not None and floor[b] > floor[a]:
            for path, header in sites:
                problems.append(f'include up a floor: {floor_text(a)} -> {floor_text(b)}: {path} includes {header}')

    edges = links | set(includes)
    for component in cycles(libraries, edges):
        members = set(component)
        for a, b in sorted(e for e in edges if e[0] in members and e[1] in members):
            kind = ' and '.join(k for k, on in (('links', (a, b) in links), ('includes', (a, b) in includes)) if on)
            problems.append(f'cycle among {", ".join(component)}: {a} {kind} {b}')

    for line in problems:
        print(line)
    if problems:
        print('check-floors: failed', file=sys.stderr)
        return 1
    print('check-floors: every library links and includes only its own floor and those below, with no cycle')
    return 0


if __name__ == '__main__':
    sys.exit(main())
