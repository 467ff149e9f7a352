#!/usr/bin/env python3
"""Writes the post-effect walks: tests/data/replays/postfx-walk.replay and
postfx-walk-radial.replay, with the frames their tests draw (.frames).

Each walk loads slot 0 of the sample save (save_record), starts the another
battle ex101 as horde.replay does, opens the pause menu and over it the debug
menu (vask --debug), opens the render settings' folders that hold the final
composite's switches, then toggles them in a Gray-code order, so that each
toggle makes a combination not drawn before: bloom, god rays, the outline
(the silhouette), haze, damage, hit blur, the negative and the colour shift,
256 combinations. The radial walk first types a stop time of 999 s into the
radial blur (which otherwise ends on the frame after it starts) and turns it
on: the same 256 with it. The frame three after each toggle's Enter is drawn
(the menu echoes the switch on the first, the composite takes the flags on
the second).

  python3 scripts/postfx-walk.py OPEN_FRAME

OPEN_FRAME is the frame on which the run prints "debug menu: open" (vask
--debug-input shows it); the drawn frames count from it. The .lines files
are the run's own "debug menu:" lines (each switch with its new state).
"""
import sys
import textwrap

# The debug menu's tree under "Render", as the render settings register it:
# folders as (name, children), items as (name, None). Only the rows the walk
# passes matter; other folders stay closed (one row).
def folder(name, children):
    return (name, children)


def items(*names):
    return [(n, None) for n in names]


def closed(name, count):
    return (name, items(*["-"] * count))


POSTFX = items("EnablePostFx", "EnableFXAA") + [
    folder("BLOOM", items("BloomEnable", "BloomWeight", "BloomThershold", "BloomScale", "GaussEnable",
                          "GaussVariance")),
    folder("GODRAY", items("GodrayEnable", "GodrayWeight", "GodrayScale", "GodrayColor", "GodrayDir",
                           "GodrayLerpSpeed")),
    closed("EdgeBloom", 2), closed("SSLR", 3), closed("EXPOSURE", 5), closed("COLOR_SETTINGS", 9),
    closed("CUSTOM FILTER", 5),
    folder("HAZE", items("HazeEnable", "HazeWeight")),
    folder("DAMAGE", items("DamageEnable", "DamageWeight", "DamageParam", "DamageColor")),
    folder("RADIAL BLUR", items("Enable", "Center", "MaxPower", "StopMagTime", "StartMinTime", "StopMinTime")),
    folder("HIT BLUR", items("DebugDraw", "Enable", "Center", "EndTime", "StartAlpha", "EndAlpha", "StartScale",
                             "EndScale", "DebugColor")),
    closed("EZDOF", 10), closed("2D BLUR", 3),
    folder("Silhouette", items("Enable", "MaskOnlyHidden", "Blink", "MaskBlink", "Color", "BlendRate",
                               "IntensityMin", "IntensityMax", "BlinkTime", "OutlineWidth", "DrawAlphaOutline")),
    closed("ColorGrading", 2),
]
RENDER = [folder("PostFx", POSTFX)] + [closed(n, 1) for n in (
    "Enlighten", "GlobalMaterial", "LAYER", "Culling", "Fog", "Sun", "Shadow", "ClipParam", "Debug", "ScreenCapture",
    "ChromaKey", "Effect")] + items("ReductionBuffer", "ForceReductEffect") + [
    folder("NegaPosi", items("Enable", "Weight")), folder("ColorShift", items("Enable", "Offset"))]
# The root's rows above "Render": the root itself and "Config".
ROWS_ABOVE_RENDER = 2

OPENED = ["Render", "Render/PostFx", "Render/PostFx/BLOOM", "Render/PostFx/GODRAY", "Render/PostFx/HAZE",
          "Render/PostFx/DAMAGE", "Render/PostFx/RADIAL BLUR", "Render/PostFx/HIT BLUR",
          "Render/PostFx/Silhouette", "Render/NegaPosi", "Render/ColorShift"]

# The switches, the most often toggled first (Gray-code bit 0 toggles every
# second step): the order that moves the cursor least.
SWITCHES = ["Render/PostFx/HAZE/HazeEnable", "Render/PostFx/DAMAGE/DamageEnable",
            "Render/PostFx/GODRAY/GodrayEnable", "Render/PostFx/HIT BLUR/Enable",
            "Render/PostFx/BLOOM/BloomEnable", "Render/PostFx/Silhouette/Enable", "Render/NegaPosi/Enable",
            "Render/ColorShift/Enable"]
RADIAL = "Render/PostFx/RADIAL BLUR/Enable"
RADIAL_STOP = "Render/PostFx/RADIAL BLUR/StopMinTime"

PREFIX = """# The title, the load of slot 0 and the another battle's page, as in
# horde.replay; the pause menu, and the debug menu over it (the chord: V
# pressed while Left Control is held).
558 Enter press
700 Enter press
760 Enter press
wait main menu: page 1
60 Down press
90 Enter press
wait main menu: page 3
200 Enter press
wait stage: start ex101
60 Tab press
wait pause menu: open
100 LeftCtrl down
102 V press
105 LeftCtrl up
wait debug menu: open"""


def visible_rows(opened):
    rows = ["?"] * ROWS_ABOVE_RENDER + ["Render"]

    def walk(tree, prefix):
        for name, children in tree:
            path = prefix + name
            rows.append(path)
            if children is not None and path in opened:
                walk(children, path + "/")

    if "Render" in opened:
        walk(RENDER, "Render/")
    return rows


class Walk:
    """Key lines under the wait for the menu's opening; a press every two
    frames (down one frame, up the next)."""

    def __init__(self):
        self.lines = []
        self.frame = 10  # the menu takes keys a few frames after it opens
        self.cursor = 0
        self.opened = set()
        self.drawn = []

    def press(self, key, count=1):
        if count == 0:
            return
        self.lines.append(f"{self.frame} {key} press" + (f" {count} 2" if count > 1 else ""))
        self.frame += 2 * count

    def move_to(self, path):
        target = visible_rows(self.opened).index(path)
        # Straight there: the rows below the tree are not modelled, so the
        # cursor never wraps.
        if target >= self.cursor:
            self.press("Down", target - self.cursor)
        else:
            self.press("Up", self.cursor - target)
        self.cursor = target

    def open(self, path):
        self.move_to(path)
        self.press("Right")
        self.opened.add(path)

    def type_value(self, path, text):
        self.move_to(path)
        self.press("Enter")
        for character in text:
            self.press(character)
        self.press("Enter")

    def toggle(self, path):
        self.move_to(path)
        self.press("Enter")
        # The cursor moves on from the frame after; the frame after that
        # draws the new combination.
        self.drawn.append(self.frame + 1)


def build(radial):
    w = Walk()
    for path in OPENED:
        w.open(path)
    if radial:
        w.type_value(RADIAL_STOP, "999")
        w.toggle(RADIAL)
    else:
        w.drawn.append(w.frame + 1)
        w.frame += 2
    for step in range(1, 2 ** len(SWITCHES)):
        bit = (step & -step).bit_length() - 1
        w.toggle(SWITCHES[bit])
    w.frame += 10
    return w


def write(name, radial, open_frame, about):
    w = build(radial)
    end = w.frame
    text = about + "\n" + PREFIX + "\n" + "\n".join(w.lines) + "\n"
    text += "# The debug menu closes, then the pause menu.\n"
    text += f"{end} LeftCtrl down\n{end + 2} V press\n{end + 5} LeftCtrl up\n{end + 40} Escape press\n"
    with open(f"tests/data/replays/{name}.replay", "w") as f:
        f.write(text)
    with open(f"tests/data/replays/{name}.frames", "w") as f:
        f.write(",".join(str(open_frame + 1 + d) for d in w.drawn) + "\n")


ABOUT = ("The final composite's combinations, walked from the debug menu (vask --debug) over the paused "
         "another battle ex101 (the sample save of save_record). Written by scripts/postfx-walk.py, which says "
         "how: the render settings' folders of the composite's switches are opened, then {what} toggled in a "
         "Gray-code order, each toggle making a combination not drawn before. The test draws the third frame "
         "after each toggle's Enter ({name}.frames) and checks the frames as a run, and checks that each "
         "toggle's echo comes in its order ({name}.lines). Played with")


def about(what, name, frames):
    text = textwrap.fill(ABOUT.format(what=what, name=name), 74, initial_indent="# ", subsequent_indent="# ")
    return text + f"\n#   vask --debug --quiet --replay tests/data/replays/{name}.replay --seed 1 --frames {frames}"


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    open_frame = int(sys.argv[1])
    for name, radial, what in (
            ("postfx-walk", False,
             "bloom, god rays, the outline (the silhouette), haze, damage, hit blur, the negative and the colour "
             "shift are"),
            ("postfx-walk-radial", True,
             "the radial blur is given a stop time of 999 s and turned on, and bloom, god rays, the outline, "
             "haze, damage, hit blur, the negative and the colour shift are")):
        frames = build(radial).frame + open_frame + 1 + 60
        write(name, radial, open_frame, about(what, name, frames))
