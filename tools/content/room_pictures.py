#!/usr/bin/env python3
"""Draws the rooms' pictures through the game's own renderer: each room as it is entered and in its
target design (Resources/Rooms/Pictures/<Room>/Old.png and New.png, the "roomshot" script command)
and a picture of every furniture option for the option bar (<Room>/<Option>.png, "optionshot").
Run after rooms.py with a built game: tools/content/room_pictures.py [path/to/room_renovation].
The sprite descriptors rooms.py writes beside them stand in when a picture is missing. It also
lays the finished rooms (their after pictures) side by side for the README (docs/rooms/)."""
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, HERE)
import png_strip  # noqa: E402
import rooms  # noqa: E402

ROOM_SIZE = 512
OPTION_SIZE = 160
STRIP_SIZE = 300


def script_lines(out):
    lines = []
    for room in rooms.ROOMS:
        folder = os.path.join(out, room["name"])
        os.makedirs(folder, exist_ok=True)
        template = "Rooms/" + room["name"]
        for state, name in (("old", "Old"), ("new", "New")):
            lines.append("roomshot %s %s %s %d" % (template, state, os.path.join(folder, name + ".png"), ROOM_SIZE))
        for spec in room["slots"]:
            for option in spec["options"]:
                lines.append("optionshot %s Furnitures/%s/%s %s %d" % (
                    template, spec["name"], option[0], os.path.join(folder, option[0] + ".png"), OPTION_SIZE))
    return lines


def main():
    game = sys.argv[1] if len(sys.argv) > 1 else os.path.join(REPO, "build", "release", "room_renovation")
    out = os.path.join(REPO, "content", "Resources", "Rooms", "Pictures")
    with tempfile.TemporaryDirectory() as data:
        finished = [os.path.join(data, room["name"] + ".png") for room in rooms.ROOMS[1:]]
        lines = script_lines(out)
        lines += ["roomshot Rooms/%s new %s %d" % (room["name"], path, STRIP_SIZE)
                  for room, path in zip(rooms.ROOMS[1:], finished)]
        script = os.path.join(data, "pictures.txt")
        with open(script, "w") as f:
            f.write("\n".join(lines + ["quit"]) + "\n")
        subprocess.run([game, "--headless", "--script", script, "--data-dir", data], check=True, cwd=REPO)
        docs = os.path.join(REPO, "docs", "rooms")
        os.makedirs(docs, exist_ok=True)
        png_strip.strip(os.path.join(docs, "finished_rooms.png"), 4, finished)
        # What the option bar offers at three slots: one slot a row.
        shown = [("Room4", "Sofa"), ("Room11", "DiningTable"), ("Room16", "Wardrobe")]
        by_name = {room["name"]: room for room in rooms.ROOMS}
        pictures = [os.path.join(out, name, option[0] + ".png") for name, slot in shown
                    for spec in by_name[name]["slots"] if spec["name"] == slot for option in spec["options"]]
        png_strip.strip(os.path.join(docs, "options.png"), 3, pictures)


if __name__ == "__main__":
    main()
