#!/usr/bin/env python3
"""Writes the game's generated sounds: one tone descriptor per effect and music track under
content/Resources/Audio/, and the sound manager template that plays them.

Run from the repository root: python3 tools/content/audio_tones.py
"""
import json
import os

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "content", "Resources", "Audio")

SHORT = {"attack": 0.003, "release": 0.02}

EFFECTS = {
    # field name: descriptor
    "buttonClick": {"wave": "sine", "volume": 0.5, "envelope": SHORT, "frequency": 1200, "slideTo": 900, "length": 0.05},
    "toggleClick": {"wave": "square", "volume": 0.25, "envelope": SHORT, "frequency": 800, "length": 0.04},
    "boxClick": {"wave": "triangle", "volume": 0.5, "envelope": SHORT, "frequency": 300, "slideTo": 220, "length": 0.07},
    "boxClose": {"volume": 0.5, "notes": [{"wave": "noise", "length": 0.05, "volume": 0.3},
                                          {"wave": "sine", "frequency": 120, "slideTo": 80, "length": 0.1}]},
    "boxHide": {"wave": "sine", "volume": 0.45, "frequency": 600, "slideTo": 200, "length": 0.2},
    "boxKnife": {"wave": "noise", "volume": 0.25, "envelope": {"attack": 0.03, "release": 0.08}, "length": 0.3},
    "boxPlank": {"volume": 0.5, "notes": [{"wave": "triangle", "frequency": 180, "slideTo": 90, "length": 0.14},
                                          {"wave": "noise", "length": 0.06, "volume": 0.2}]},
    "skotch": {"wave": "saw", "volume": 0.2, "envelope": {"attack": 0.02, "release": 0.05}, "frequency": 90,
               "slideTo": 70, "length": 0.35},
    "removeFurniture": {"wave": "square", "volume": 0.25, "frequency": 200, "slideTo": 100, "length": 0.25},
    "newFurniture": {"wave": "triangle", "volume": 0.45,
                     "notes": [{"frequency": f, "length": 0.08} for f in (523.25, 659.25, 783.99)]},
    "boxFurniture": {"wave": "triangle", "volume": 0.45, "frequency": 220, "slideTo": 330, "length": 0.15},
    "giftFillerAppear": {"wave": "sine", "volume": 0.4, "frequency": 660, "slideTo": 990, "length": 0.25},
    "giftFillerFill": {"wave": "sine", "volume": 0.4,
                       "notes": [{"frequency": f, "length": 0.06} for f in (523.25, 587.33, 659.25, 698.46, 783.99)]},
    "giftFillerGone": {"wave": "sine", "volume": 0.4, "frequency": 880, "slideTo": 440, "length": 0.3},
    "stuffPack": {"wave": "triangle", "volume": 0.45, "envelope": SHORT, "frequency": 400, "slideTo": 250, "length": 0.1},
    "coin": {"wave": "square", "volume": 0.2, "notes": [{"frequency": 987.77, "length": 0.06},
                                                        {"frequency": 1318.51, "length": 0.2}]},
    "coin2": {"wave": "sine", "volume": 0.4, "notes": [{"frequency": 1567.98, "length": 0.08},
                                                       {"frequency": 2093.0, "length": 0.15}]},
    "coin3": {"wave": "triangle", "volume": 0.35, "envelope": SHORT, "frequency": 1318.51, "length": 0.06},
    "cashRegister": {"volume": 0.4, "notes": [{"wave": "noise", "length": 0.05, "volume": 0.2},
                                              {"wave": "sine", "chord": [1567.98, 2093.0], "length": 0.3}]},
    "displayDigits": {"wave": "square", "volume": 0.15, "notes": [{"frequency": 1000, "length": 0.03}, {"length": 0.05}]},
    "keyPress": {"wave": "noise", "volume": 0.15, "notes": [{"length": 0.02}, {"length": 0.07}]},
    "pop": {"wave": "sine", "volume": 0.5, "envelope": SHORT, "frequency": 400, "slideTo": 900, "length": 0.06},
    "message": {"wave": "sine", "volume": 0.4, "notes": [{"frequency": 880, "length": 0.08},
                                                         {"frequency": 1174.66, "length": 0.12}]},
    "receive": {"wave": "sine", "volume": 0.4, "notes": [{"frequency": 1174.66, "length": 0.08},
                                                         {"frequency": 880, "length": 0.12}]},
    "send": {"wave": "sine", "volume": 0.4, "frequency": 600, "slideTo": 1200, "length": 0.15},
    "star1": {"wave": "triangle", "volume": 0.45, "frequency": 783.99, "length": 0.25},
    "star2": {"wave": "triangle", "volume": 0.45, "frequency": 987.77, "length": 0.25},
    "star3": {"wave": "triangle", "volume": 0.45, "chord": [1174.66, 1567.98], "length": 0.35},
    "rubberStamp": {"volume": 0.5, "notes": [{"wave": "noise", "length": 0.08, "volume": 0.3},
                                             {"wave": "sine", "frequency": 90, "length": 0.15}]},
    "wrong": {"wave": "square", "volume": 0.2, "notes": [{"frequency": 220, "length": 0.12},
                                                         {"frequency": 180, "length": 0.25}]},
    "win": {"wave": "triangle", "volume": 0.45,
            "notes": [{"frequency": f, "length": 0.1} for f in (523.25, 659.25, 783.99)]
            + [{"chord": [523.25, 659.25, 783.99, 1046.5], "length": 0.5}]},
    "lose": {"wave": "triangle", "volume": 0.45,
             "notes": [{"frequency": f, "length": 0.18} for f in (392.0, 349.23, 329.63)] + [{"frequency": 261.63, "length": 0.45}]},
}

# Scale degrees over a major scale from the root; one step is one eighth.
MAJOR = [0, 2, 4, 5, 7, 9, 11]


def note(root, degree):
    octave, step = divmod(degree, 7)
    return round(root * 2 ** ((MAJOR[step] + 12 * octave) / 12.0), 2)


def track(root, progression, melody, step=0.25, wave="triangle", volume=0.22):
    """A melody over a bass line: each step sounds the bar's bass and one melody note together."""
    notes = []
    for bar, chord_degree in enumerate(progression):
        bass = note(root / 4, chord_degree)
        for i in range(8):
            m = melody[(bar * 8 + i) % len(melody)]
            if m is None:
                notes.append({"chord": [bass], "length": step})
            else:
                notes.append({"chord": [bass, note(root, m + chord_degree)], "length": step})
    return {"wave": wave, "volume": volume, "envelope": {"attack": 0.01, "release": 0.06}, "notes": notes, "repeat": 2}


MUSIC = {
    "menu_1": track(261.63, [0, 5, 3, 4], [0, 2, 4, 2, 4, 5, 4, None]),
    "menu_2": track(293.66, [0, 3, 4, 0], [4, None, 2, 0, 2, 4, 5, 4], step=0.3),
    "ingame_1": track(349.23, [0, 4, 5, 3], [0, None, 4, None, 2, 4, 2, None], wave="sine"),
    "ingame_2": track(329.63, [0, 5, 1, 4], [2, 4, 6, 4, 2, None, 0, None], wave="sine", step=0.28),
    "daily_1": track(392.0, [0, 3, 4, 4], [0, 2, 4, 6, 4, 2, 0, None], step=0.2, wave="square", volume=0.12),
    "daily_2": track(440.0, [0, 5, 3, 4], [4, 4, 2, 0, None, 2, 4, 7], step=0.2, wave="square", volume=0.12),
}


def snake(name):
    out = ""
    for ch in name:
        if ch.isupper():
            out += "_" + ch.lower()
        elif ch.isdigit() and out and not out[-1].isdigit():
            out += "_" + ch
        else:
            out += ch
    return out


def main():
    os.makedirs(OUT, exist_ok=True)
    fields = {}
    for field, desc in EFFECTS.items():
        name = snake(field)
        with open(os.path.join(OUT, name + ".json"), "w") as f:
            json.dump(desc, f, indent=1)
            f.write("\n")
        fields[field] = "Audio/" + name
    for name, desc in MUSIC.items():
        with open(os.path.join(OUT, name + ".json"), "w") as f:
            json.dump(desc, f, separators=(",", ":"))
            f.write("\n")
    manager = {"type": "_Scripts.AudioManager", "musicSource": "AudioManager/Music", "soundSource": "AudioManager/Sound",
               "menu": ["Audio/menu_1", "Audio/menu_2"], "inGame": ["Audio/ingame_1", "Audio/ingame_2"],
               "daily": ["Audio/daily_1", "Audio/daily_2"]}
    manager.update(fields)
    template = {
        "name": "AudioManager",
        "components": [manager],
        "children": [
            {"name": "Music", "components": [{"type": "Engine.AudioSource", "loop": True, "priority": 0}]},
            {"name": "Sound", "components": [{"type": "Engine.AudioSource"}]},
        ],
    }
    with open(os.path.join(OUT, "AudioManager.json"), "w") as f:
        json.dump(template, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
