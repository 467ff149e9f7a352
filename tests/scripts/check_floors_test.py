"""The floors check's rules over small graphs of libraries, each with one fault put in."""

import importlib.util
import os
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, '..', '..', 'scripts', 'check-floors.py')
found = importlib.util.spec_from_file_location('check_floors', SCRIPT)
check_floors = importlib.util.module_from_spec(found)
found.loader.exec_module(check_floors)

FOLDERS = {
    'platform_clock': 'platform/clock',
    'ovn_core': 'engine/core',
    'ovn_render': 'engine/render',
    'ovn_app': 'engine/app',
    'vask_save': 'game/save',
    'vask_menu': 'game/menu',
    'vask_gadget': 'game/stage/gadget',
    'vask_debug': 'tools/debug',
}
LINKS = {('ovn_core', 'platform_clock'), ('ovn_render', 'ovn_core'), ('ovn_app', 'ovn_render'),
         ('vask_save', 'ovn_app'), ('vask_gadget', 'vask_save'), ('vask_menu', 'vask_save'),
         ('vask_debug', 'vask_menu')}
LISTED = {'vask_save': 1, 'vask_gadget': 2, 'vask_menu': 3}


def problems(links=LINKS, includes=None):
    floor = check_floors.floors_of(FOLDERS, links, LISTED)
    return check_floors.problems_of(FOLDERS, floor, links, includes or {})


class CheckFloorsTest(unittest.TestCase):
    def test_the_engine_takes_its_floors_from_its_links(self):
        floor = check_floors.floors_of(FOLDERS, LINKS, LISTED)
        self.assertEqual(floor['ovn_core'], (1, 0))
        self.assertEqual(floor['ovn_render'], (1, 1))
        self.assertEqual(floor['ovn_app'], (1, 2))
        self.assertLess(floor['platform_clock'], floor['ovn_core'])
        self.assertLess(floor['ovn_app'], floor['vask_save'])
        self.assertLess(floor['vask_menu'], floor['vask_debug'])

    def test_a_sound_graph_passes(self):
        includes = {('vask_menu', 'ovn_core'): [('game/menu/a.cpp', 'engine/core/task.h')],
                    ('ovn_app', 'ovn_core'): [('engine/app/b.cpp', 'engine/core/task.h')]}
        self.assertEqual(problems(includes=includes), [])

    def test_each_fault_is_named(self):
        cases = [
            ('an engine/core include of an engine/render header',
             LINKS, {('ovn_core', 'ovn_render'): [('engine/core/task.cpp', 'engine/render/screen.h')]},
             'include up a floor: ovn_core (engine floor 0) -> ovn_render (engine floor 1)'),
            ('an include of an unlinked library\'s header',
             LINKS, {('vask_menu', 'vask_gadget'): [('game/menu/pause.h', 'game/stage/gadget/warp_lock.h')]},
             'include of a library not linked: vask_menu does not link vask_gadget'),
            ('a link up a game floor',
             LINKS | {('vask_gadget', 'vask_menu')}, {},
             'link up a floor: vask_gadget (floor 2) links vask_menu (floor 3)'),
            ('a link from the game into tools',
             LINKS | {('vask_menu', 'vask_debug')}, {},
             'link up a floor: vask_menu (floor 3) links vask_debug (tools, on top)'),
            ('an include that closes a cycle',
             LINKS | {('vask_menu', 'vask_gadget')}, {('vask_gadget', 'vask_menu'): [('game/stage/gadget/g.cpp', 'game/menu/m.h')]},
             'cycle among vask_gadget, vask_menu'),
        ]
        for name, links, includes, expected in cases:
            with self.subTest(name):
                found = problems(links, includes)
                self.assertTrue(any(line.startswith(expected) for line in found), (expected, found))

    def test_an_include_through_a_linked_librarys_links_passes(self):
        # vask_menu links vask_save, which links ovn_app, which links ovn_render.
        includes = {('vask_menu', 'ovn_render'): [('game/menu/a.cpp', 'engine/render/screen.h')]}
        self.assertEqual(problems(includes=includes), [])

    def test_headers_belong_to_the_library_compiling_their_sources(self):
        declared = {'engine/collision': ['ovn_bullet', 'ovn_collision'], 'game/menu': ['vask_menu'],
                    'game/menu/pause/battle': ['vask_pause_battle']}
        compiled = {'engine/collision/colli_manager.cpp': 'ovn_collision',
                    'game/menu/pause/ingame_pause_menu_task.cpp': 'vask_menu',
                    'game/menu/pause/battle/page.cpp': 'vask_pause_battle'}
        owner = check_floors.header_owners(declared, compiled)
        self.assertEqual(owner('engine/collision/colli_manager.h'), 'ovn_collision')
        self.assertEqual(owner('engine/collision/colli_types.h'), 'ovn_collision')
        self.assertEqual(owner('game/menu/pause/pause_ids.h'), 'vask_menu')
        self.assertEqual(owner('game/menu/pause/battle/page.h'), 'vask_pause_battle')
        self.assertEqual(owner('game/menu/overlay/only_headers.h'), 'vask_menu')
        self.assertIsNone(owner('game/elsewhere/x.h'))


if __name__ == '__main__':
    unittest.main()
