#!/usr/bin/env python3
"""Checks of the room design list: the shipped list passes, and a room that breaks a rule stops
the generator with the room's name."""
import copy
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import rooms  # noqa: E402


def broken(change):
    """The design list with `change` applied to a copy of the room named Room8."""
    design = copy.deepcopy(rooms.ROOMS)
    room = next(r for r in design if r["name"] == "Room8")
    change(room, design)
    return design


class DesignListTest(unittest.TestCase):
    def test_the_shipped_list_passes(self):
        rooms.check(rooms.ROOMS)
        self.assertGreaterEqual(len(rooms.ROOMS) - 1, 15)

    def test_a_broken_room_is_named(self):
        cases = {
            "a slot with two options": lambda r, d: r["slots"][0]["options"].pop(),
            "a floor with two options": lambda r, d: r["floor"].pop(),
            "no trash": lambda r, d: r.update(trash=[]),
            "no old furniture": lambda r, d: r.update(old_pieces=[]),
            "no delivery": lambda r, d: r.update(boxes=[]),
            "a crate beside the boxes": lambda r, d: r.update(wooden=dict(d[6]["wooden"])),
            "no decor": lambda r, d: r.update(decor=[]),
            "options in one shape": lambda r, d: r["slots"][0].update(
                options=[o[:3] + (0,) for o in r["slots"][0]["options"]]),
            "no new furniture": lambda r, d: r.update(
                slots=[s for s in r["slots"] if s["kind"] in ("desk", "bookshelf", "floor_lamp")],
                boxes=[b for b in r["boxes"] if b["kind"] == "rug"]),
            "a missing material": lambda r, d: r["slots"][0]["options"].__setitem__(
                0, ("Desk_Gold", "Furniture/Gold", "Furniture/Oak", 0)),
            "pieces in each other": lambda r, d: r["slots"][1].update(at=r["slots"][0]["at"]),
            "trash behind a box": lambda r, d: r["trash"][0]["items"].__setitem__(
                0, r["trash"][0]["items"][0][:3] + ((r["trash"][0]["at"][0] - 0.12, r["trash"][0]["at"][1] + 0.22),)),
            "a piece off the view": lambda r, d: r["old_pieces"][0].update(at=(0.76, 0.7)),
        }
        for what, change in cases.items():
            with self.subTest(what):
                with self.assertRaises(rooms.ContentError) as caught:
                    rooms.check(broken(change))
                self.assertTrue(str(caught.exception).startswith("Room8: "), str(caught.exception))

    def test_two_rooms_with_the_same_furniture_are_refused(self):
        design = copy.deepcopy(rooms.ROOMS)
        design.append(dict(copy.deepcopy(design[-1]), name="Room17"))
        for s in design[-1]["slots"]:
            s["options"] = [("%s_%s" % ("Copy" + s["name"], o[0]),) + tuple(o[1:]) for o in s["options"]]
        with self.assertRaises(rooms.ContentError) as caught:
            rooms.check(design)
        self.assertTrue(str(caught.exception).startswith("Room17: "), str(caught.exception))


if __name__ == "__main__":
    unittest.main()
