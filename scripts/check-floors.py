#!/usr/bin/env python3
"""Checks that the project's libraries depend on each other one way only.

usage: scripts/check-floors.py [BUILD_DIR]   (default build/default, configured)

Reads the configured target graph (cmake --graphviz over BUILD_DIR), which
library compiles each source (BUILD_DIR/compile_commands.json, through the
unity files), and the includes of the sources under platform/, engine/,
tools/ and game/, and fails, naming the pair, on:
- a cycle among the project's libraries (ovn_, jux, platform_, vask_), over
  their links and their includes together;
- a link of, or an include of a header of, a library on a higher floor;
- an include of a header of a library the including library does not link,
  directly or through the libraries it links.
A source belongs to the library that compiles it; a header to the library
that compiles the source of its name beside it, else to the one library
compiling sources in its folder, else (several, or none: a folder of
headers) to the first library its folder, or the nearest folder above it,
declares.
The floors, from the ground up: platform/; the engine, whose libraries take
floors of their own from their links (a library linking no other engine
library is on the engine's first floor, any other one floor above the
highest engine library it links); the game's floors listed at the top of
game/CMakeLists.txt; tools/debug on top.
A program's own sources (add_executable) belong to no library: the program
sits above them all.
"""

import json
import os
import re
import shlex
import subprocess
import sys
import tempfile

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
SOURCE_TOPS = ('platform', 'engine', 'tools', 'game')
PROJECT = re.compile(r'^(ovn_|jux|platform_|vask_)')
TIERS = {'platform': 0, 'engine': 1, 'game': 2, 'tools': 3}


def fail_usage(message):
    print('check-floors: ' + message, file=sys.stderr)
    sys.exit(2)


def read(path):
    with open(path, encoding='utf-8', errors='replace') as f:
        return f.read()


def declared_libraries():
    """Folder (relative to ROOT) -> the project libraries its CMakeLists.txt declares, in order."""
    folders = {}
    declared = re.compile(r'^\s*(?:ovn_library|add_library)\(\s*([A-Za-z0-9_]+)', re.M)
    for top in SOURCE_TOPS:
        for folder, _, files in os.walk(os.path.join(ROOT, top)):
            if 'CMakeLists.txt' not in files:
                continue
            names = [n for n in declared.findall(read(os.path.join(folder, 'CMakeLists.txt'))) if PROJECT.match(n)]
            if names:
                folders[os.path.relpath(folder, ROOT)] = names
    return folders


def compiled_sources(build_dir, libraries):
    """Source (relative to ROOT) -> the library compiling it, from compile_commands.json."""
    path = os.path.join(build_dir, 'compile_commands.json')
    if not os.path.exists(path):
        fail_usage(path + ' is missing (configure with CMAKE_EXPORT_COMPILE_COMMANDS)')
    with open(path, encoding='utf-8') as f:
        entries = json.load(f)
    target_dir = re.compile(r'CMakeFiles/([A-Za-z0-9_]+)\.dir/')
    included = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
    sources = {}
    for entry in entries:
        words = shlex.split(entry.get('command', ''))
        output = words[words.index('-o') + 1] if '-o' in words[:-1] else ''
        match = target_dir.search(output) or target_dir.search(entry['file'])
        if not match or match.group(1) not in libraries:
            continue
        files = [entry['file']]
        if '/Unity/unity_' in entry['file']:
            files = included.findall(read(entry['file']))
        for name in files:
            rel = os.path.relpath(os.path.normpath(os.path.join(entry['directory'], name)), ROOT)
            if rel.split(os.sep)[0] in SOURCE_TOPS:
                sources[rel] = match.group(1)
    return sources


def header_owners(declared, compiled):
    """A function from a header's path (relative to ROOT) to its library (None: no library)."""
    by_stem = {os.path.splitext(path)[0]: lib for path, lib in compiled.items()}
    by_folder = {}
    for path, lib in compiled.items():
        by_folder.setdefault(os.path.dirname(path), set()).add(lib)

    def owner(path):
        if path in compiled:
            return compiled[path]
        stem = os.path.splitext(path)[0]
        if stem in by_stem:
            return by_stem[stem]
        folder = os.path.dirname(path)
        libs = by_folder.get(folder, set())
        if len(libs) == 1:
            return next(iter(libs))
        while folder:
            if folder in declared:
                names = declared[folder]
                if libs:
                    return next(n for n in names if n in libs) if any(n in libs for n in names) else sorted(libs)[0]
                return names[0]
            folder = os.path.dirname(folder)
            libs = by_folder.get(folder, set()) if not libs else libs
        return None

    return owner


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


def engine_levels(engine, links):
    """Engine library -> its floor within the engine: 0 linking no engine library, else one above the highest it links.

    Libraries on a cycle of links take the floor of the cycle's first member seen (the cycle itself is a fault
    reported elsewhere)."""
    levels, seen = {}, set()

    def level(name):
        if name in levels:
            return levels[name]
        if name in seen:
            return 0
        seen.add(name)
        below = [level(b) + 1 for a, b in links if a == name and b in engine]
        levels[name] = max(below, default=0)
        return levels[name]

    for name in sorted(engine):
        level(name)
    return levels


def floors_of(library_folder, links, listed):
    """Library -> (tier, level): platform (0, 0), engine (1, its level), game (2, listed), tools (3, 0).

    A game library on no listed floor gets None."""
    tier = {name: TIERS[folder.split(os.sep)[0]] for name, folder in library_folder.items()}
    engine = {name for name, t in tier.items() if t == TIERS['engine']}
    levels = engine_levels(engine, links)
    floors = {}
    for name, t in tier.items():
        if t == TIERS['engine']:
            floors[name] = (t, levels[name])
        elif t == TIERS['game']:
            floors[name] = (t, listed[name]) if name in listed else None
        else:
            floors[name] = (t, 0)
    return floors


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


def include_edges(owner):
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
                source = owner(path)
                if source is None:
                    continue
                for header in quoted.findall(read(os.path.join(ROOT, path))):
                    if not header.startswith(tuple(t + '/' for t in SOURCE_TOPS)):
                        continue
                    target = owner(os.path.normpath(header))
                    if target is not None and target != source:
                        edges.setdefault((source, target), []).append((path, header))
    return edges


def reachable(links):
    """Library -> every library it links, directly or through those it links."""
    graph = {}
    for a, b in links:
        graph.setdefault(a, set()).add(b)
    closure = {}
    for start in graph:
        seen, todo = set(), list(graph[start])
        while todo:
            n = todo.pop()
            if n not in seen:
                seen.add(n)
                todo.extend(graph.get(n, ()))
        closure[start] = seen
    return closure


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


def problems_of(library_folder, floor, links, includes):
    """Every fault of a graph: libraries on no floor are named by the caller."""
    problems = []

    def floor_text(name):
        tier = library_folder[name].split(os.sep)[0]
        if tier == 'tools':
            return f'{name} (tools, on top)'
        if floor[name] is None:
            return name
        return f'{name} ({"engine floor" if tier == "engine" else "floor"} {floor[name][1]})' if tier in ('engine', 'game') else name

    def above(b, a):
        return floor[a] is not None and floor[b] is not None and floor[b] > floor[a]

    for a, b in sorted(links):
        if above(b, a):
            problems.append(f'link up a floor: {floor_text(a)} links {floor_text(b)}')
    linked = reachable(links)
    for (a, b), sites in sorted(includes.items()):
        for path, header in sites:
            if above(b, a):
                problems.append(f'include up a floor: {floor_text(a)} -> {floor_text(b)}: {path} includes {header}')
            elif b not in linked.get(a, ()):
                problems.append(f'include of a library not linked: {a} does not link {b}: {path} includes {header}')

    edges = links | set(includes)
    for component in cycles(set(library_folder), edges):
        members = set(component)
        for a, b in sorted(e for e in edges if e[0] in members and e[1] in members):
            kind = ' and '.join(k for k, on in (('links', (a, b) in links), ('includes', (a, b) in includes)) if on)
            problems.append(f'cycle among {", ".join(component)}: {a} {kind} {b}')
    return problems


def main():
    build_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, 'build', 'default')
    if not os.path.exists(os.path.join(build_dir, 'CMakeCache.txt')):
        fail_usage(build_dir + ' is not a configured build folder')
    declared = declared_libraries()
    library_folder = {name: folder for folder, names in declared.items() for name in names}
    libraries = set(library_folder)
    listed = game_floors()
    links = link_edges(build_dir, libraries)
    floor = floors_of(library_folder, links, listed)
    problems = []
    for name in sorted(libraries):
        if floor[name] is None:
            problems.append(f'floors: {name} ({library_folder[name]}) is on no floor of game/CMakeLists.txt')
    for name in sorted(set(listed) - libraries):
        problems.append(f'floors: {name} is listed in game/CMakeLists.txt but is no library')
    owner = header_owners(declared, compiled_sources(build_dir, libraries))
    problems += problems_of(library_folder, floor, links, include_edges(owner))

    for line in problems:
        print(line)
    if problems:
        print('check-floors: failed', file=sys.stderr)
        return 1
    print('check-floors: every library links and includes only its own floor and those below, '
          'includes only the libraries it links, with no cycle')
    return 0


if __name__ == '__main__':
    sys.exit(main())
