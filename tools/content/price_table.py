#!/usr/bin/env python3
"""Writes the price table resource Level/level_price2: one row per level (row = level - 1).

Room prices grow with the level; every third level offers one room for an advertisement ("0").
Option prices form a band [from, to] with the advertisement option's text "0" in one of the
three places, rotating so that each place is used.

The reward rates are percent of what each chosen option cost. An option that matches the target
picture pays back its price and most of it again; any other pays back a little less than its price.
With the end screen's 3 % and 5 % of the room's price on top, a room finished close to its target
pays a clear profit and a careless one comes out about even.
"""
import json
import os

ROWS = 40
LOSE = (88, 96)
WIN = (160, 185)
OUT = os.path.join(os.path.dirname(__file__), "..", "..", "content", "Resources", "Level", "level_price2.json")


def row(level):
    base = 300 + 100 * (level - 1)
    rooms = [str(base), str(base + 150), str(base + 300)]
    if level % 3 == 0:
        rooms[level % 9 // 3] = "0"
    band_from = 40 + 10 * (level // 2)
    band_to = band_from + max(20, band_from // 2)
    furniture = [str(band_from), str(band_to)]
    ads_at = level % 3
    furniture.insert(ads_at, "0")
    return {
        "level": level,
        "room1": rooms[0], "room2": rooms[1], "room3": rooms[2],
        "furniture1": furniture[0], "furniture2": furniture[1], "furniture3": furniture[2],
        "loseMin": LOSE[0], "loseMax": LOSE[1],
        "winMin": WIN[0], "winMax": WIN[1],
    }


def main():
    table = {"levelPrices": [row(level) for level in range(1, ROWS + 1)]}
    with open(OUT, "w") as f:
        json.dump(table, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
