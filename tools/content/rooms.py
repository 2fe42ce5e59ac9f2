#!/usr/bin/env python3
"""Writes the room templates (Resources/Rooms/*.json) and their materials.

Every room is a box of a floor and two walls seen from the front corner, rooted in _Scripts.Room.
Room play adds the interior (trash, old furniture, slots, boxes, decor) to the same templates:
keep what a room holds in ROOMS below and let the writer functions build the objects.
"""
import json
import os

ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "content", "Resources")

# Colours that go together: warm floors, soft walls.
MATERIALS = {
    "Floor/Oak": "#C8A27A", "Floor/Walnut": "#8B6548", "Floor/Tile": "#D9D4CC", "Floor/Slate": "#7C8389",
    "Floor/Birch": "#E3CBA2", "Floor/Cherry": "#A0593E",
    "Wall/Cream": "#F1E6D2", "Wall/Sage": "#B9C7A8", "Wall/Sky": "#B7D3E6", "Wall/Blush": "#EBC3BC",
    "Wall/Sand": "#E2D1AE", "Wall/Lilac": "#CDBFDF", "Wall/Grey": "#C9C9C4",
}


def material(name):
    return "Materials/" + name


def box(name, position, scale, mat, tag=None, layer=None, children=None, extra=None):
    obj = {
        "name": name, "position": list(position), "scale": list(scale),
        "components": [{"type": "Engine.MeshFilter", "mesh": "box"},
                       {"type": "Engine.MeshRenderer", "materials": [material(mat)]}] + (extra or []),
    }
    if tag:
        obj["tag"] = tag
    if layer is not None:
        obj["layer"] = layer
    if children:
        obj["children"] = children
    return obj


# name, price, display name, special, width, depth, floor, wall
ROOMS = [
    ("Tutorial", 0, "First Home", False, 5.0, 5.0, "Floor/Oak", "Wall/Cream"),
    ("Room1", 300, "Cozy Bedroom", False, 6.0, 5.0, "Floor/Walnut", "Wall/Sage"),
    ("Room2", 450, "Sunny Kitchen", False, 6.0, 6.0, "Floor/Tile", "Wall/Sky"),
    ("Room3", 600, "Reading Nook", True, 5.0, 4.5, "Floor/Birch", "Wall/Blush"),
    ("Room4", 750, "Living Room", False, 7.0, 6.0, "Floor/Cherry", "Wall/Sand"),
    ("Room5", 900, "Bathroom", False, 4.5, 4.5, "Floor/Slate", "Wall/Lilac"),
    ("Room6", 1050, "Studio", True, 6.5, 5.5, "Floor/Oak", "Wall/Grey"),
]


def shell(width, depth, floor, wall):
    """Floor and the two back walls, centred on the origin."""
    h = 3.0
    return [
        box("Floor", (0, -0.05, 0), (width, 0.1, depth), floor, tag="Floor"),
        box("BackWall", (0, h / 2, depth / 2 + 0.05), (width, h, 0.1), wall, tag="Wall"),
        box("LeftWall", (-width / 2 - 0.05, h / 2, 0), (0.1, h, depth), wall, tag="Wall"),
    ]


def room(name, price, title, special, width, depth, floor, wall):
    return {
        "name": name,
        "components": [{"type": "_Scripts.Room", "price": price, "roomName": title, "isSpecial": special}],
        "children": shell(width, depth, floor, wall),
    }


def write(path, data):
    path = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def main():
    for name, colour in MATERIALS.items():
        write("Materials/%s.json" % name, {"shader": "Standard", "color": colour})
    for spec in ROOMS:
        write("Rooms/%s.json" % spec[0], room(*spec))


if __name__ == "__main__":
    main()
