#!/usr/bin/env python3
"""Writes the room templates (Resources/Rooms/*.json) with everything room play needs, their
materials, meshes, pictures and effects, the box animations (Resources/Anim/Room*.json) and the
option bar (Resources/Rooms/OptionBar.json).

A room is a floor and two walls seen from the front corner: the root is turned 45 degrees about
its up axis and tipped towards the camera, which looks straight along +z. Inside it:

  Room (_Scripts.Room)
    OldRoom            tagged "old_room": the bounding box the cameras fit to
    Trash              _Scripts.Trash.TrashManager
      <Box>            tagged "box_trash", layer Box; child 2 carries the TrashBox and its animator
      <Box>Stuff       the items that belong in that box (tagged "trash")
      <Old piece>      tagged "trash_interior": old furniture removed after the packing
    Furnitures         _Scripts.Decor.NewFurniture
      Floor, Walls     surface slots (tagged "material"): pin, surface, options
      <Slot>           furniture slots (tagged "furniture"): pin, old furniture, options
      <Box>, <Box>Content   furniture delivery boxes (tagged "box") and what they hold
    Deliveries         a wooden delivery box (some rooms)
    Decorations        _Scripts.Decor.NewDecoration and _Scripts.Decor.DecorManager
      <Box>            guided decor boxes (tagged "box_decor")
      <Box>Content     their items, each standing at its own spot (tagged "decor")
    Tutorials          the tutorial room's hints: pin hand, box hand, decor arc, packing arc

Everything a room holds is listed in ROOMS below; the writer functions build the objects.
"""
import functools
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from furniture import KINDS, PICTURE_SHAPE, bounds, shape_signature  # noqa: E402
from room_list import ROOMS  # noqa: E402
from shapes import box_collider, cylinder, mat, mesh, obj, r3  # noqa: E402

ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "content", "Resources")
CONTENT = os.path.join(os.path.dirname(__file__), "..", "..", "content")

LAYERS = {"8": "Trash", "9": "Box", "10": "Wall", "11": "Floor", "12": "Obstacle", "13": "Pin", "14": "Tutorial",
          "16": "Decor", "22": "Draggable"}
LAYER = {v: int(k) for k, v in LAYERS.items()}

# Rooms are laid out below in plan units; ROOM_SCALE brings them to the size the cameras frame
# (a room's floor diagonal about the view's width at the start size), FURNITURE_SCALE makes the
# pieces chunky enough to tap on a phone.
ROOM_SCALE = 0.85
FURNITURE_SCALE = 1.3
TRASH_SCALE = 1.6
WALL_H = 0.9
WALL_T = 0.04
FLOOR_T = 0.04
# The room is turned so its back corner points away from the camera, then tipped towards it.
YAW = 45.0
PITCH = -32.0

# ---- colours ----------------------------------------------------------------------------------
# Colours that go together: warm floors, soft walls, furniture in muted tones with one accent.
MATERIALS = {
    "Floor/Oak": "#C8A27A", "Floor/Walnut": "#8B6548", "Floor/Tile": "#D9D4CC", "Floor/Slate": "#7C8389",
    "Floor/Birch": "#E3CBA2", "Floor/Cherry": "#A0593E", "Floor/Marble": "#ECE9E4", "Floor/Terracotta": "#C47A5A",
    "Floor/Ash": "#BFB3A1", "Floor/Deck": "#A07850", "Floor/Concrete": "#A3A39E", "Floor/Cork": "#C9A878",
    "Floor/Parquet": "#B07D4F", "Floor/Rubber": "#5F6B6E", "Floor/Pine": "#D8B483", "Floor/Sandstone": "#D9C6A5",
    "Floor/Cream": "#E8E2D6",
    "Wall/Cream": "#F1E6D2", "Wall/Sage": "#B9C7A8", "Wall/Sky": "#B7D3E6", "Wall/Blush": "#EBC3BC",
    "Wall/Sand": "#E2D1AE", "Wall/Lilac": "#CDBFDF", "Wall/Grey": "#C9C9C4", "Wall/Mint": "#BFE0D2",
    "Wall/Peach": "#F2C9A8", "Wall/Dusk": "#9FA8C7", "Wall/Brick": "#B5654B", "Wall/Butter": "#F3E3A6",
    "Wall/Teal": "#8FBFBC", "Wall/Olive": "#B8B98C", "Wall/Rosewood": "#C99A94", "Wall/Navy": "#6F7FA3",
    "Wall/Stone": "#BDB5A6", "Wall/White": "#F3F1EC",
    # Furniture.
    "Furniture/Teal": "#3F8A8C", "Furniture/Mustard": "#D9A33F", "Furniture/Slate": "#5E6B7A",
    "Furniture/Terracotta": "#C0674A", "Furniture/Olive": "#7D8B4C", "Furniture/Navy": "#34466B",
    "Furniture/Rose": "#D48A94", "Furniture/Cream": "#EFE4CF", "Furniture/Charcoal": "#3E3E44",
    "Furniture/Oak": "#B8895A", "Furniture/Walnut": "#6E4A33", "Furniture/White": "#F4F2EE",
    "Furniture/Brass": "#C9A548", "Furniture/Steel": "#A9AFB5", "Furniture/Leaf": "#5E9E54",
    "Furniture/Pot": "#B0674A", "Furniture/Linen": "#E6DDCC", "Furniture/Sky": "#8DB7D6",
    "Furniture/Lilac": "#A996C8", "Furniture/Coral": "#E98A6E", "Furniture/Forest": "#3F6B4E",
    "Furniture/Red": "#B8443A", "Furniture/Mint": "#9ED3BE", "Furniture/Plum": "#7A4E6E", "Furniture/Sand": "#D8C3A0",
    "Furniture/Black": "#2A2A2E", "Furniture/Butter": "#F0D77A", "Furniture/Sage": "#9DAF8A",
    # Old furniture: tired and dull.
    "Old/Brown": "#6B5A4A", "Old/Grey": "#7A776F", "Old/Green": "#6E7458", "Old/Beige": "#A89B84",
    # Boxes.
    "Room/Cardboard": "#C9A26B", "Room/CardboardDark": "#A9834F", "Room/Tape": "#E8D9A8", "Room/Filling": "#5A4634",
    "Room/Belt": "#3C6FB0", "Room/Plank": "#B08556", "Room/PlankDark": "#8A6440",
}
# Trash items fade while they are held: their materials carry the opacity.
TRASH_COLOURS = {
    "Red": "#C8483F", "Blue": "#3F6FC8", "Yellow": "#E3C04A", "Green": "#5DA05A", "White": "#EDEBE6",
    "Brown": "#7B5A3E", "Grey": "#8E8E8E", "Pink": "#E08FB0",
}


def trash_mat(colour):
    return "Materials/Trash/" + colour


# ---- rotations --------------------------------------------------------------------------------

def quat_axis(axis, degrees):
    a = math.radians(degrees) / 2
    s = math.sin(a)
    return (math.cos(a), axis[0] * s, axis[1] * s, axis[2] * s)  # w, x, y, z


def quat_mul(p, q):
    pw, px, py, pz = p
    qw, qx, qy, qz = q
    return (pw * qw - px * qx - py * qy - pz * qz,
            pw * qx + px * qw + py * qz - pz * qy,
            pw * qy - px * qz + py * qw + pz * qx,
            pw * qz + px * qy - py * qx + pz * qw)


def quat_json(q):
    """Euler degrees of a rotation in the engine's order (about z, then x, then y)."""
    w, x, y, z = q
    sin_x = max(-1.0, min(1.0, 2 * (w * x - y * z)))
    ex = math.degrees(math.asin(sin_x))
    ey = math.degrees(math.atan2(2 * (x * z + w * y), 1 - 2 * (x * x + y * y)))
    ez = math.degrees(math.atan2(2 * (x * y + w * z), 1 - 2 * (x * x + z * z)))
    e = [round(ex, 5), round(ey, 5), round(ez, 5)]
    back = quat_mul(quat_mul(quat_axis((0, 1, 0), e[1]), quat_axis((1, 0, 0), e[0])), quat_axis((0, 0, 1), e[2]))
    assert min(sum(abs(a - b) for a, b in zip(back, q)), sum(abs(a + b) for a, b in zip(back, q))) < 1e-4, (q, e)
    return e


ROOM_ROT = quat_mul(quat_axis((1, 0, 0), PITCH), quat_axis((0, 1, 0), YAW))
# Pins face the camera: the room's turn undone.
FACE_CAMERA = (ROOM_ROT[0], -ROOM_ROT[1], -ROOM_ROT[2], -ROOM_ROT[3])


def plan(at):
    """A floor point of the plan, in room units."""
    return (at[0] * ROOM_SCALE, at[1] * ROOM_SCALE)


# ---- furniture --------------------------------------------------------------------------------

def furniture_parts(kind, main, accent, base_y=0.0, style=0):
    """The pieces of a kind in a holder scaled to the room, and the (min, max) corners of what they
    cover in the room's units."""
    parts = KINDS[kind](main, accent, style)
    f = FURNITURE_SCALE
    lo, hi = bounds(parts)
    lo = (lo[0] * f, lo[1] * f + base_y, lo[2] * f)
    hi = (hi[0] * f, hi[1] * f + base_y, hi[2] * f)
    return [obj("Shape", (0, base_y, 0), scale=(f, f, f), children=parts)], (lo, hi)


# ---- pins -------------------------------------------------------------------------------------

PIN_ICONS = ["Brush", "Done", "Trash", "Skotch", "Lock"]


def pin(path, name, position, slot_path=None, fx_path=None):
    """A pin facing the camera: a disc with one icon per PinType, in value order."""
    icons = []
    for i, icon in enumerate(PIN_ICONS):
        icons.append(obj(icon, (0, 0, 0), layer=LAYER["Pin"], active=(i == 0), components=[
            {"type": "Engine.SpriteRenderer", "sprite": "Rooms/Icons/" + icon, "sortingOrder": 1}], children=[
            obj("Glyph", (0, 0, -0.001), layer=LAYER["Pin"], components=[
                {"type": "Engine.SpriteRenderer", "sprite": "Rooms/Icons/%sGlyph" % icon, "sortingOrder": 2}])]))
    comp = {"type": "_Scripts.Pin", "circle": path + "/Circle"}
    if slot_path:
        comp["objectType"] = slot_path
    if fx_path:
        comp["fxMagic"] = fx_path
    return obj(name, position, tag="pin", layer=LAYER["Pin"], rotation=quat_json(FACE_CAMERA), components=[
        box_collider((0, 0, 0), (0.16, 0.16, 0.02)),
        {"type": "Engine.EventTrigger", "triggers": [
            {"eventID": "PointerClick", "callback": [{"target": path, "component": "_Scripts.Pin", "method": "OnClick"}]}]},
        comp,
    ], children=[obj("Circle", (0, 0, 0), layer=LAYER["Pin"], children=icons)])


def sparkle(name, position):
    return obj(name, position, components=[{
        "type": "Engine.ParticleSystem", "playOnAwake": False, "duration": 0.4, "startLifetime": 0.6,
        "startSpeed": 0.5, "startSize": 0.03, "burstCount": 24, "shapeRadius": 0.12, "gravityModifier": 0.05,
        "startColor": "#FFF3A8", "endColor": "#FFFFFF00"}])


# ---- pictures (sprite descriptors) ------------------------------------------------------------

def picture(path, shape, colour, accent):
    desc = {"shape": shape, "size": [180, 180], "color": MATERIALS.get(colour, "#CCCCCC"),
            "outlineColor": MATERIALS.get(accent, "#555555"), "outlineWidth": 8}
    if shape == "roundedRect":
        desc["radius"] = 30
    if shape == "ring":
        desc["thickness"] = 40
    write_sprite(path, desc)
    return path


def write_sprite(path, desc):
    write(path + ".json", desc)


# ---- trash ------------------------------------------------------------------------------------

TRASH_SHAPES = {
    "book": ("box", (0.09, 0.025, 0.07)),
    "can": ("cylinder", (0.04, 0.035, 0.04)),
    "bottle": ("cylinder", (0.035, 0.06, 0.035)),
    "paper": ("sphere", (0.06, 0.06, 0.06)),
    "shoe": ("box", (0.1, 0.04, 0.045)),
    "toy": ("sphere", (0.055, 0.055, 0.055)),
    "carton": ("box", (0.08, 0.06, 0.06)),
    "sock": ("box", (0.07, 0.018, 0.04)),
    "jar": ("cylinder", (0.035, 0.04, 0.035)),
    "rag": ("box", (0.08, 0.014, 0.06)),
}


def trash_item(name, kind, colour, at):
    shape, size = TRASH_SHAPES[kind]
    size = tuple(c * TRASH_SCALE for c in size)
    at = plan(at)
    height = size[1] * (2 if shape == "cylinder" else 1)
    # The built-in shapes are one unit (the cylinder two high): the collider covers the shape.
    col_size = (1, 2, 1) if shape == "cylinder" else (1, 1, 1)
    return mesh(name, (at[0], height / 2, at[1]), size, trash_mat(colour), shape=shape, tag="trash",
                extra=[box_collider((0, 0, 0), col_size), {"type": "_Scripts.TrashStuff"}])


def trash_box(room, spec):
    """A box object (tagged box_trash, layer Box) with the TrashBox on its child 2, and the
    container of the items that belong in it."""
    base = room["name"] + "/Trash/" + spec["name"]
    w, h, d = 0.28, 0.19, 0.24
    x, z = plan(spec["at"])
    card = mat("Room/Cardboard")
    flap_w = w / 2
    lid = obj("Lid", (0, 0, 0), components=[
        {"type": "Engine.Animator", "controller": "Anim/RoomTrashBox"},
        {"type": "_Scripts.Trash.TrashBox", "btn": base + "/Pin", "insider": base + "/Fill/Insider",
         "boxContent": room["name"] + "/Trash/" + spec["name"] + "Stuff", "dir": [1.6, 0, -1.6]},
    ], children=[
        obj("HingeL", (-w / 2, h, 0), rotation=[0, 0, 120], children=[
            mesh("Flap", (flap_w / 2, 0.004, 0), (flap_w, 0.008, d), mat("Room/CardboardDark"))]),
        obj("HingeR", (w / 2, h, 0), rotation=[0, 0, -120], children=[
            mesh("Flap", (-flap_w / 2, 0.004, 0), (flap_w, 0.008, d), mat("Room/CardboardDark"))]),
        mesh("Tape", (0, h + 0.01, 0), (0.04, 0.006, d + 0.01), mat("Room/Tape"), active=False),
    ])
    box = obj(spec["name"], (x, 0, z), tag="box_trash", layer=LAYER["Box"],
              components=[box_collider((0, h / 2, 0), (w, h, d))], children=[
        obj("Body", (0, 0, 0), children=[
            mesh("Bottom", (0, 0.005, 0), (w, 0.01, d), card),
            mesh("Front", (0, h / 2, -d / 2), (w, h, 0.01), card),
            mesh("Back", (0, h / 2, d / 2), (w, h, 0.01), card),
            mesh("Left", (-w / 2, h / 2, 0), (0.01, h, d), card),
            mesh("Right", (w / 2, h / 2, 0), (0.01, h, d), card),
        ]),
        # The filling rises in its own units: from 0.2 to 1.9 within the box's height.
        obj("Fill", (0, 0, 0), scale=(1, h / 2, 1), children=[
            mesh("Insider", (0, 0.2, 0), (w - 0.02, 0.2, d - 0.02), mat("Room/Filling"))]),
        lid,
        pin(base + "/Pin", "Pin", (0, h + 0.17, 0)),
    ])
    stuff = obj(spec["name"] + "Stuff", (0, 0, 0), children=[trash_item(*it) for it in spec["items"]])
    return box, stuff


def old_piece(room, spec):
    base = room["name"] + "/Trash/" + spec["name"]
    parts, (_, hi) = furniture_parts(spec["kind"], mat(spec["colour"]), mat("Old/Grey"), style=spec.get("style", 0))
    x, z = plan(spec["at"])
    return obj(spec["name"], (x, 0, z), tag="trash_interior", components=[
        {"type": "_Scripts.Trash.InteriorRemove", "btn": base + "/Pin", "fxProof": "@Rooms/Fx/Puff",
         "dir": [1.8, 0, -1.8]}], children=parts + [pin(base + "/Pin", "Pin", (0, hi[1] + 0.15, 0))])


# ---- slots ------------------------------------------------------------------------------------

def walls_mesh(width, depth):
    """The back and side walls as one mesh, so one surface takes the chosen material."""
    def cuboid(x0, x1, y0, y1, z0, z1):
        c = [(x0, y0, z0), (x1, y0, z0), (x1, y1, z0), (x0, y1, z0), (x0, y0, z1), (x1, y0, z1), (x1, y1, z1), (x0, y1, z1)]
        faces = [((0, 3, 2, 1), (0, 0, -1)), ((4, 5, 6, 7), (0, 0, 1)), ((0, 4, 7, 3), (-1, 0, 0)),
                 ((1, 2, 6, 5), (1, 0, 0)), ((3, 7, 6, 2), (0, 1, 0)), ((0, 1, 5, 4), (0, -1, 0))]
        return c, faces
    verts, normals, tris = [], [], []
    hw, hd = width / 2, depth / 2
    pieces = [cuboid(-hw - WALL_T, hw, 0, WALL_H, hd, hd + WALL_T), cuboid(-hw - WALL_T, -hw, 0, WALL_H, -hd, hd)]
    for corners, faces in pieces:
        for idx, n in faces:
            base = len(verts)
            for i in idx:
                verts.append([round(v, 4) for v in corners[i]])
                normals.append(list(n))
            tris += [base, base + 1, base + 2, base, base + 2, base + 3]
    return {"vertices": verts, "normals": normals, "triangles": tris}


def surface_slot(room, name, options, target_index, old_material, surface):
    base = room["name"] + "/Furnitures/" + name
    opts = []
    for i, m in enumerate(options):
        pic = picture("Rooms/Pictures/%s/%s_%d" % (room["name"], name, i), "roundedRect", m, m)
        opts.append(obj("%s_%s" % (name, m.split("/")[1]), tag="material", components=[
            {"type": "_Scripts.Decor.MaterialObject", "material": mat(m), "image": pic}]))
    surface_obj, pin_pos, fx_pos = surface
    surface_obj["components"].append({"type": "_Scripts.Decor.MaterialChange"})
    surface_obj["components"][1]["materials"] = [mat(old_material)]
    # The floor and walls are behind everything the room holds: drawn first.
    surface_obj["components"][1]["sortingOrder"] = -10
    return obj(name, tag="material", components=[{"type": "_Scripts.CustomizableObject", "slotType": 4}],
               children=[pin(base + "/Pin", "Pin", pin_pos, slot_path=base, fx_path=base + "/Sparkle"),
                         surface_obj, sparkle("Sparkle", fx_pos)] + opts)


def yaw_of(spec):
    """How far a piece is turned about its up axis: "turn" puts its back against the side wall."""
    return spec.get("yaw", -90 if spec.get("turn") else 0)


@functools.lru_cache(maxsize=None)
def geometry(kind, style):
    """A kind's style measured once: the box around each part, the box around all, its shape."""
    parts = KINDS[kind]("m", "a", style)
    return tuple(bounds([p]) for p in parts), bounds(parts), shape_signature(parts)


def top_of(kind, styles):
    """The height of the highest of a kind's styles, in the room's units."""
    return max(geometry(kind, st)[1][1][1] for st in styles) * FURNITURE_SCALE


def option_styles(spec):
    return [o[3] if len(o) > 3 else i for i, o in enumerate(spec["options"])]


def furniture_option(name, kind, main, accent, position, base_y=0.0, yaw=0, tag="furniture", style=0):
    parts, (lo, hi) = furniture_parts(kind, mat(main), mat(accent), base_y, style)
    rot = [0, yaw, 0] if yaw else None
    return obj(name, position, tag=tag, rotation=rot, components=[
        box_collider([(a + b) / 2 for a, b in zip(lo, hi)], [b - a for a, b in zip(lo, hi)]),
        {"type": "_Scripts.Decor.Furniture", "image": None}], children=parts), (lo, hi)


def base_height(room, spec):
    """A piece that stands on another starts at the top of the highest of that slot's options."""
    under = next((s for s in room["slots"] if s["name"] == spec.get("on")), None)
    return top_of(under["kind"], option_styles(under)) if under else 0.0


def pin_point(room, spec):
    """Where a slot's pin floats: over the highest of its options; a slot others stand on keeps
    its pin low, the piece on top of it shows its pin higher."""
    x, z = plan(spec["at"])
    top = base_height(room, spec) + top_of(spec["kind"], option_styles(spec))
    lift = 0.12 if spec.get("depends") else 0.16 if not spec.get("on") else 0.2
    return (x, top + lift + spec.get("pin_lift", 0.0), z)


def surface_pins(room):
    W, D = room["width"] * ROOM_SCALE, room["depth"] * ROOM_SCALE
    # In a wide room the wall's pin comes further back, so that it shows when the room opens.
    return {"Floor": (W * 0.22, 0.12, -D * 0.22), "Walls": (-W / 2 + 0.03, WALL_H * 0.7, max(-D * 0.18, W / 2 - 1.1))}


def furniture_slot(room, spec, slots_by_name):
    base = room["name"] + "/Furnitures/" + spec["name"]
    x, z = plan(spec["at"])
    base_y = base_height(room, spec)
    children = []
    top = 0
    opts = []
    for i, option in enumerate(spec["options"]):
        oname, main, accent = option[:3]
        style = option[3] if len(option) > 3 else i
        o, size = furniture_option(oname, spec["kind"], main, accent, (x, 0, z), base_y, yaw_of(spec), style=style)
        pic = picture("Rooms/Pictures/%s/%s" % (room["name"], oname), PICTURE_SHAPE.get(spec["kind"], "roundedRect"),
                      main, accent)
        o["components"][1]["image"] = pic
        o["components"][1]["price"] = 0
        opts.append(o)
        top = max(top, size[1][1])
    if spec.get("old"):
        parts, _ = furniture_parts(spec["kind"], mat(spec["old"]), mat("Old/Grey"), base_y)
        children.append(obj("Old" + spec["name"], (x, 0, z), tag="trash_furniture",
                            rotation=[0, yaw_of(spec), 0] if yaw_of(spec) else None, children=parts))
    comp = {"type": "_Scripts.CustomizableObject", "slotType": 3}
    if spec.get("depends"):
        comp["dependentObject"] = [room["name"] + "/Furnitures/" + d for d in spec["depends"]]
    return obj(spec["name"], tag="furniture", components=[comp], children=[
        pin(base + "/Pin", "Pin", pin_point(room, spec), slot_path=base, fx_path=base + "/Sparkle")] + children +
        [sparkle("Sparkle", (x, top / 2, z))] + opts)


# ---- delivery boxes ---------------------------------------------------------------------------

def box_model(w, h, d):
    """The cardboard box with its belts, tape line and four flaps, animated by Anim/RoomFurnitureBox."""
    card, dark = mat("Room/Cardboard"), mat("Room/CardboardDark")
    hw, hd = w / 2, d / 2
    return obj("Model", components=[
        {"type": "Engine.Animator", "controller": "Anim/RoomFurnitureBox"},
        {"type": "_Scripts.Decor.UberPackingEvent"}], children=[
        mesh("Body", (0, h / 2, 0), (w, h, d), card),
        mesh("Belt", (0, h / 2, 0), (w + 0.012, h + 0.012, 0.035), mat("Room/Belt")),
        mesh("Belt2", (0, h / 2, 0), (0.035, h + 0.014, d + 0.012), mat("Room/Belt")),
        mesh("TapeLine", (0, h + 0.004, 0), (w * 0.98, 0.006, 0.02), mat("Room/Tape")),
        obj("Hinge1", (-hw, h, 0), children=[mesh("Flap", (hw / 2, 0.004, 0), (hw, 0.008, d), dark)]),
        obj("Hinge2", (hw, h, 0), children=[mesh("Flap", (-hw / 2, 0.006, 0), (hw, 0.008, d), dark)]),
        obj("Hinge3", (0, h, -hd), children=[mesh("Flap", (0, 0.008, hd / 2), (w, 0.008, hd), card)]),
        obj("Hinge4", (0, h, hd), children=[mesh("Flap", (0, 0.01, -hd / 2), (w, 0.008, hd), card)]),
    ])


def planks(w, h, d):
    """Two steps of crate planks on the faces towards the camera (+x and -z)."""
    wood, dark = mat("Room/Plank"), mat("Room/PlankDark")
    hw, hd = w / 2, d / 2
    p = [mesh("PlankFront1", (0, h * 0.3, -hd - 0.012), (w + 0.03, 0.035, 0.015), wood),
         mesh("PlankFront2", (0, h * 0.75, -hd - 0.012), (w + 0.03, 0.035, 0.015), dark),
         mesh("PlankSide1", (hw + 0.012, h * 0.3, 0), (0.015, 0.035, d + 0.03), dark),
         mesh("PlankSide2", (hw + 0.012, h * 0.75, 0), (0.015, 0.035, d + 0.03), wood)]
    steps = [[("PlankFront1", [0.15, 0.3, -0.9]), ("PlankFront2", [-0.2, 0.45, -0.9])],
             [("PlankSide1", [0.9, 0.3, 0.1]), ("PlankSide2", [0.9, 0.45, -0.2])]]
    return p, steps


def furniture_box(room, spec, holder):
    base = room["name"] + "/" + holder + "/" + spec["name"]
    w, h, d = 0.3, 0.24, 0.28
    x, z = plan(spec["at"])
    plank_objs, steps = planks(w, h, d)
    fb = {"type": "_Scripts.Decor.FurnitureBox", "boxContent": room["name"] + "/" + holder + "/" + spec["name"] + "Content",
          "mAnimator": base + "/Model", "fxPackaging": base + "/Burst",
          "planksSteps": [{"planksAnimations": [{"plank": base + "/" + n, "direction": v} for n, v in step]}
                          for step in steps]}
    box = obj(spec["name"], (x, 0, z), tag="box", components=[box_collider((0, h / 2, 0), (w, h, d)), fb],
              children=[box_model(w, h, d)] + plank_objs + [burst("Burst", (0, h, 0))])
    content, _ = furniture_option(spec["content"], spec["kind"], spec["colours"][0], spec["colours"][1],
                                  (plan(spec["place"])[0], 0, plan(spec["place"])[1]), yaw=yaw_of(spec),
                                  style=spec.get("style", 0))
    holder_obj = obj(spec["name"] + "Content", children=[content])
    return box, holder_obj


def wooden_box(room, spec):
    holder = "Deliveries"
    base = room["name"] + "/" + holder + "/" + spec["name"]
    w, h, d = 0.3, 0.24, 0.28
    x, z = plan(spec["at"])
    plank_objs, steps = planks(w, h, d)
    place = plan(spec["place"])
    content, _ = furniture_option(spec["content"], spec["kind"], spec["colours"][0], spec["colours"][1],
                                  (place[0], 0, place[1]), yaw=yaw_of(spec), style=spec.get("style", 0))
    wb = {"type": "Nolu.WoodenBox", "boxContent": room["name"] + "/" + holder + "/" + spec["name"] + "Content",
          "content": room["name"] + "/" + holder + "/" + spec["name"] + "Content/" + spec["content"],
          "oriPos": r3((place[0], 0, place[1])),
          "mAnimator": base + "/Model", "fxPackaging": base + "/Burst",
          "planksSteps": [{"planksAnimations": [{"plank": base + "/" + n, "direction": v} for n, v in step]}
                          for step in steps]}
    box = obj(spec["name"], (x, 0, z), tag="box", components=[box_collider((0, h / 2, 0), (w, h, d)), wb],
              children=[box_model(w, h, d)] + plank_objs + [burst("Burst", (0, h, 0))])
    return obj(holder, children=[box, obj(spec["name"] + "Content", children=[content])])


def burst(name, position):
    return obj(name, position, components=[{
        "type": "Engine.ParticleSystem", "playOnAwake": False, "duration": 0.4, "startLifetime": 0.7,
        "startSpeed": 0.9, "startSize": 0.035, "burstCount": 30, "shapeRadius": 0.08, "gravityModifier": 0.15,
        "startColor": "#FFE9B0", "endColor": "#FFFFFF00"}])


# ---- decor ------------------------------------------------------------------------------------
# Decor items are single shapes, so that one renderer carries the see-through ghost and its
# outline. Sizes in room units before FURNITURE_SCALE; "frame" hangs on the back wall.
DECOR_SHAPES = {
    "cushion": ("box", (0.09, 0.04, 0.09)),
    "vase": ("cylinder", (0.05, 0.055, 0.05)),
    "ball": ("sphere", (0.08, 0.08, 0.08)),
    "books": ("box", (0.1, 0.05, 0.07)),
    "basket": ("cylinder", (0.09, 0.03, 0.09)),
    "frame": ("box", (0.16, 0.12, 0.012)),
    "sign": ("box", (0.18, 0.08, 0.012)),
    "teddy": ("sphere", (0.08, 0.09, 0.07)),
    "jar": ("cylinder", (0.04, 0.05, 0.04)),
    "mug": ("cylinder", (0.035, 0.03, 0.035)),
    "lantern": ("box", (0.06, 0.09, 0.06)),
    "toolbox": ("box", (0.12, 0.06, 0.06)),
}
# Decor that hangs on the back wall: its spot gives only the place along the wall.
WALL_DECOR = {"frame", "sign"}
DECOR_COLOURS = ["Coral", "Sky", "Lilac", "Linen", "Mustard", "White", "Navy", "Teal", "Forest", "Rose", "Leaf",
                 "Terracotta", "Charcoal", "Brass", "Red", "Mint", "Plum"]


def decor_item(room, name, kind, colour, at):
    shape, size = DECOR_SHAPES[kind]
    size = tuple(c * FURNITURE_SCALE for c in size)
    height = size[1] * (2 if shape == "cylinder" else 1)
    if kind in WALL_DECOR:
        D = room["depth"] * ROOM_SCALE
        position = (at[0] * ROOM_SCALE, WALL_H * 0.6, D / 2 - size[2] / 2 - 0.005)
    else:
        x, z = plan(at)
        position = (x, height / 2, z)
    col_size = (1, 2, 1) if shape == "cylinder" else (1, 1, 1)
    return mesh(name, position, size, "Materials/Decor/" + colour, shape=shape, tag="decor", extra=[
        box_collider((0, 0, 0), col_size), {"type": "_Scripts.DecorStuff"},
        {"type": "_Scripts.MyOutline", "enabled": False}])


def decor_box(room, spec):
    """A guided decor box: armature with its filling (child 0), the flaps (child 1), the knife
    (child 2) and the burst of each pop; the animator on the box plays its opening."""
    base = room["name"] + "/Decorations/" + spec["name"]
    w, h, d = 0.28, 0.2, 0.26
    x, z = plan(spec["at"])
    card, dark = mat("Room/Cardboard"), mat("Room/CardboardDark")
    hw, hd = w / 2, d / 2
    # The armature's local z points up: the filling sinks along it as the items come out.
    armature = obj("Box_Armature", (0, 0, 0), rotation=[-90, 0, 0], children=[
        mesh("MaskMe", (0, 0, h * 0.8), (w - 0.02, d - 0.02, 0.02), mat("Room/Filling"))])
    model = obj("Model", children=[
        mesh("Bottom", (0, 0.005, 0), (w, 0.01, d), card),
        mesh("Front", (0, h / 2, -hd), (w, h, 0.01), card),
        mesh("Back", (0, h / 2, hd), (w, h, 0.01), card),
        mesh("Left", (-hw, h / 2, 0), (0.01, h, d), card),
        mesh("Right", (hw, h / 2, 0), (0.01, h, d), card),
        mesh("TapeLine", (0, h + 0.012, 0), (w * 0.98, 0.006, 0.03), mat("Room/Tape")),
        obj("Hinge1", (-hw, h, 0), children=[mesh("Flap", (hw / 2, 0.004, 0), (hw, 0.008, d), dark)]),
        obj("Hinge2", (hw, h, 0), children=[mesh("Flap", (-hw / 2, 0.006, 0), (hw, 0.008, d), dark)]),
        obj("Hinge3", (0, h, -hd), children=[mesh("Flap", (0, 0.008, hd / 2), (w, 0.008, hd), card)]),
        obj("Hinge4", (0, h, hd), children=[mesh("Flap", (0, 0.01, -hd / 2), (w, 0.008, hd), card)]),
    ])
    knife = obj("Knife", (-hw, h + 0.03, 0), active=False, children=[
        mesh("Blade", (0, 0, 0), (0.06, 0.012, 0.02), mat("Furniture/Steel")),
        mesh("Grip", (-0.05, 0, 0), (0.05, 0.02, 0.025), mat("Furniture/Coral"))])
    box = obj(spec["name"], (x, 0, z), tag="box_decor", components=[
        box_collider((0, h / 2, 0), (w, h, d)),
        {"type": "Engine.Animator", "controller": "Anim/RoomDecorBox"},
        {"type": "_Scripts.Decor.DecorBox", "boxContent": base + "Content", "fxPackaging": base + "/Burst"},
    ], children=[armature, model, knife, burst("Burst", (0, h, 0))])
    content = obj(spec["name"] + "Content", children=[decor_item(room, *it) for it in spec["items"]])
    return box, content


# ---- free-style decor -------------------------------------------------------------------------
# The grid engine's layers, as the daily challenge uses them.
AREA_LAYER = 15
SITE_CELL = 0.075


def free_item(name, kind, colour, cells):
    """A grid item: the collider and the engine's component on the item, the shape on its
    Graphics child; it waits in its box until popped."""
    shape, size = DECOR_SHAPES[kind]
    w = cells[0] * SITE_CELL - 0.01
    d = cells[1] * SITE_CELL - 0.01
    h = size[1] * FURNITURE_SCALE * (2 if shape == "cylinder" else 1)
    gsize = (w, h / (2 if shape == "cylinder" else 1), d)
    return obj(name, (0, h / 2, 0), layer=LAYER["Obstacle"], components=[
        box_collider((0, 0, 0), (w, h, d)),
        {"type": "_Scripts.FreeRoom.Draggable", "originSize": list(cells), "itemId": name, "abilities": ["Lie"],
         "graphics": None, "meshRenderer": None, "stats": {"sizeId": list(cells)}}],
        children=[mesh("Graphics", (0, 0, 0), gsize, "Materials/Decor/" + colour, shape=shape)])


def free_decor(room, children, config):
    spec = room.get("free_decor")
    if not spec:
        return []
    name = room["name"]
    area = spec["area"]
    x, z = plan(area["at"])
    children.append(obj("FloorArea", (x, 0.001, z), layer=AREA_LAYER, components=[
        {"type": "_Scripts.FreeRoom.Area", "placeType": "Lie", "size": list(area["cells"])}]))
    paths = []
    for box in spec["boxes"]:
        b, _ = decor_box(room, dict(box, items=[]))
        b["components"][2] = {"type": "_Scripts.FreeRoom.DecorBoxForFreeStyle",
                              "boxContent": name + "/Decorations/" + box["name"] + "Content",
                              "fxPackaging": name + "/Decorations/" + box["name"] + "/Burst"}
        items = []
        for it in box["items"]:
            item = free_item(*it)
            item["components"][1]["graphics"] = name + "/Decorations/%sContent/%s/Graphics" % (box["name"], it[0])
            item["components"][1]["meshRenderer"] = item["components"][1]["graphics"]
            items.append(item)
        children += [b, obj(box["name"] + "Content", children=items)]
        paths.append(name + "/Decorations/" + box["name"])
    config.append({"type": "_Scripts.FreeRoom.RoomConfig", "gameConfig": "Minigame/GameConfig",
                   "currentRoomUnitLength": 0.3, "currentSiteUnitLength": SITE_CELL})
    config.append({"type": "_Scripts.FreeRoom.ClickCheck"})
    return paths


def decorations(room):
    name = room["name"]
    children = []
    for spec in room.get("decor", []):
        b, c = decor_box(room, spec)
        children += [b, c]
    extra = []
    free = free_decor(room, children, extra)
    return obj("Decorations", components=[
        {"type": "_Scripts.Decor.NewDecoration", "boxes": [name + "/Decorations/" + sp["name"] for sp in room.get("decor", [])],
         "boxForFreeStyles": free},
        {"type": "_Scripts.Decor.DecorManager"}] + extra, children=children)


def tutorials(room):
    """The tutorial room's hints, each on its own object (each removes its object when done)."""
    name = room["name"]
    trash = room["trash"][0]
    box = room["decor"][0]
    pins = [name + "/Trash/%s/Pin" % p["name"] for p in room["old_pieces"]]
    pins += [name + "/Furnitures/%s/Pin" % s for s in ["Floor", "Walls"] + [sl["name"] for sl in room["slots"]]]
    return obj("Tutorials", children=[
        obj("PinHand", components=[{"type": "_Scripts.TutorialClickPin", "hand": "@Rooms/Tutorial/Hand", "pin": pins}]),
        obj("BoxHand", components=[{"type": "_Scripts.TutorialOpenBox", "hand": "@Rooms/Tutorial/Hand",
                                    "box": name + "/Decorations/" + box["name"]}]),
        obj("DecorArc", components=[{"type": "_Scripts.TutorialDecor", "hand": "@Rooms/Tutorial/Hand",
                                     "line": "@Rooms/Tutorial/Line",
                                     "listDecor": [name + "/Decorations/%sContent/%s" % (box["name"], it[0])
                                                   for it in box["items"]]}]),
        obj("PackArc", components=[{"type": "_Scripts.TutorialPackBox", "hand": "@Rooms/Tutorial/Hand",
                                    "line": "@Rooms/Tutorial/Line", "recycle": name + "/Trash/" + trash["name"],
                                    "listTrash": [name + "/Trash/%sStuff/%s" % (trash["name"], it[0])
                                                  for it in trash["items"]]}]),
    ])


def tutorial_templates():
    # The hand: a pointing arrow whose tip is its position, drawn by the tutorial camera over the room.
    write_sprite("Rooms/Tutorial/HandSprite", {"shape": "arrow", "direction": "down", "size": [96, 120],
                                               "color": "#FFFFFF", "outlineColor": "#3A3A3A", "outlineWidth": 6,
                                               "pixelsPerUnit": 12, "pivot": [0.5, 0.0]})
    write("Rooms/Tutorial/Hand.json", obj("Hand", scale=(0.02, 0.02, 0.02), layer=LAYER["Tutorial"],
                                          rotation=quat_json(FACE_CAMERA), components=[
        {"type": "Engine.SpriteRenderer", "sprite": "Rooms/Tutorial/HandSprite", "sortingOrder": 20, "enabled": False},
        {"type": "Engine.Animator", "controller": "Anim/TutorialHand"}]))
    write("Rooms/Tutorial/Line.json", obj("Line", layer=LAYER["Tutorial"], components=[
        {"type": "Engine.LineRenderer", "materials": ["Materials/Room/Arc"], "startWidth": 0.018, "endWidth": 0.018,
         "startColor": "#FFFFFF", "endColor": "#FFFFFFB0", "sortingOrder": 19, "enabled": False},
        {"type": "_Scripts.TrajectoryLine"}]))
    write("Anim/TutorialHand.json", {
        "parameters": [{"name": "Press", "type": "Trigger"}, {"name": "Up", "type": "Trigger"},
                       {"name": "Zoom", "type": "Trigger"}],
        "defaultState": "Idle",
        "states": [{"name": "Idle", "length": 0.1},
                   {"name": "Press", "length": 0.1, "curves": [
                       {"path": "", "property": "localEulerAngles.z", "keys": [[0, 0], [0.1, -12]]}]},
                   {"name": "Up", "length": 0.1, "curves": [
                       {"path": "", "property": "localEulerAngles.z", "keys": [[0, -12], [0.1, 0]]}]}],
        "transitions": [{"from": "Any", "to": "Press", "trigger": "Press"}, {"from": "Any", "to": "Up", "trigger": "Up"}],
    })
    # The pinch overlay the hub puts under its hint parent: a dim and two hands that pinch.
    S = "Rooms/UI/"
    write_sprite(S + "PinchHand", {"shape": "arrow", "direction": "up", "size": [90, 120], "color": "#FFFFFF",
                                   "outlineColor": "#3A3A3A", "outlineWidth": 6})
    stretch = {"anchorMin": [0, 0], "anchorMax": [1, 1], "anchoredPosition": [0, 0], "sizeDelta": [0, 0],
               "pivot": [0.5, 0.5]}
    write("Rooms/UI/ZoomTutorial.json", ui("ZoomTutorial", stretch, components=[
        {"type": "Engine.Animator", "controller": "Anim/ZoomTutorial"},
        {"type": "_Scripts.UI.ZoomTutorial", "hand1": "ZoomTutorial/Hand1", "hand2": "ZoomTutorial/Hand2",
         "animator": "ZoomTutorial", "dime": "ZoomTutorial/Dime"}], children=[
        ui("Dime", stretch, [{"type": "Engine.Image", "color": "#000000", "raycastTarget": False}], active=False),
        ui("Hand1", rect((0.5, 0.5), (0.5, 0.5), (-90, -80), (150, 200)),
           [{"type": "Engine.Image", "sprite": S + "PinchHand", "raycastTarget": False}], active=False),
        ui("Hand2", rect((0.5, 0.5), (0.5, 0.5), (90, 80), (150, 200)),
           [{"type": "Engine.Image", "sprite": S + "PinchHand", "raycastTarget": False}], active=False),
    ]))
    write("Anim/ZoomTutorial.json", {
        "parameters": [{"name": "Zoom", "type": "Trigger"}],
        "defaultState": "Idle",
        "states": [{"name": "Idle", "length": 0.1},
                   {"name": "Zoom", "length": 1.6, "loop": True, "curves": [
                       {"path": "Hand1", "property": "localPosition.x", "keys": [[0, -90], [0.8, -220], [1.6, -90]],
                        "interpolation": "smooth"},
                       {"path": "Hand1", "property": "localPosition.y", "keys": [[0, -80], [0.8, -210], [1.6, -80]],
                        "interpolation": "smooth"},
                       {"path": "Hand2", "property": "localPosition.x", "keys": [[0, 90], [0.8, 220], [1.6, 90]],
                        "interpolation": "smooth"},
                       {"path": "Hand2", "property": "localPosition.y", "keys": [[0, 80], [0.8, 210], [1.6, 80]],
                        "interpolation": "smooth"}]}],
        "transitions": [{"from": "Idle", "to": "Zoom", "trigger": "Zoom"}],
    })


def anim_decor_box():
    hw = 0.14
    states = [
        {"name": "Idle", "length": 0.1},
        {"name": "Box_Open_Knife", "length": 0.5, "curves": [
            {"path": "Knife", "property": "localPosition.x", "keys": [[0, -hw], [0.45, hw]]},
            {"path": "Knife", "property": "active", "keys": [[0, 1], [0.5, 0]]},
            {"path": "Model/TapeLine", "property": "localScale.z", "keys": [[0, 0.03], [0.45, 0.001]]},
            {"path": "Model/TapeLine", "property": "active", "keys": [[0, 1], [0.5, 0]]}],
         "events": [{"time": 0.0, "function": "PlayKnifeSound"}]},
    ]
    flaps = [("Hinge1", "localEulerAngles.z", 115), ("Hinge2", "localEulerAngles.z", -115),
             ("Hinge3", "localEulerAngles.x", -115), ("Hinge4", "localEulerAngles.x", 115)]
    for i, (path, prop, angle) in enumerate(flaps):
        states.append({"name": "Box_Open_%02d" % (i + 1), "length": 0.3, "curves": [
            {"path": "Model/" + path, "property": prop, "keys": [[0, 0], [0.3, angle]], "interpolation": "smooth"}],
            "events": [{"time": 0.0, "function": "PlayBoxClickSound"}]})
    states.append({"name": "Box_Hide", "length": 0.4, "curves": [
        {"path": p, "property": "localScale", "keys": [[0, 1, 1, 1], [0.4, 0.001, 0.001, 0.001]]}
        for p in ("Model", "Box_Armature")]})
    return {"defaultState": "Idle", "states": states}


# ---- the room ---------------------------------------------------------------------------------

def room_template(room):
    name, W, D = room["name"], room["width"] * ROOM_SCALE, room["depth"] * ROOM_SCALE
    write("Rooms/Meshes/%sWalls.json" % name, walls_mesh(W, D))

    trash_children = []
    for spec in room["trash"]:
        b, s = trash_box(room, spec)
        trash_children += [b, s]
    for spec in room["old_pieces"]:
        trash_children.append(old_piece(room, spec))

    floor = mesh("Surface", (0, -FLOOR_T / 2, 0), (W, FLOOR_T, D), mat(room["old_floor"]), tag="material_object",
                 layer=LAYER["Floor"], extra=[box_collider((0, 0, 0), (1, 1, 1))])
    walls = obj("Surface", tag="material_object", layer=LAYER["Wall"], components=[
        {"type": "Engine.MeshFilter", "mesh": "Rooms/Meshes/%sWalls" % name},
        {"type": "Engine.MeshRenderer", "materials": [mat(room["old_wall"])]},
        {"type": "Engine.MeshCollider"}])
    surface_pin = surface_pins(room)
    slots = [surface_slot(room, "Floor", room["floor"], room["floor_target"], room["old_floor"],
                          (floor, surface_pin["Floor"], (0, 0.02, 0))),
             surface_slot(room, "Walls", room["wall"], room["wall_target"], room["old_wall"],
                          (walls, surface_pin["Walls"], (-W / 2, WALL_H * 0.5, -D * 0.18)))]
    slots_by_name = {s["name"]: s for s in room["slots"]}
    for spec in room["slots"]:
        slots.append(furniture_slot(room, spec, slots_by_name))
    box_objs = []
    for spec in room.get("boxes", []):
        b, c = furniture_box(room, spec, "Furnitures")
        box_objs += [b, c]
    furn = {"type": "_Scripts.Decor.NewFurniture",
            "boxs": [name + "/Furnitures/" + spec["name"] for spec in room.get("boxes", [])]}

    targets = [name + "/Furnitures/%s/%s" % (s["name"], s["options"][s["target"]][0]) for s in room["slots"]]
    target_mats = [mat(room["floor"][room["floor_target"]]), mat(room["wall"][room["wall_target"]])]
    children = [
        obj("OldRoom", (0, 0, 0), tag="old_room",
            components=[box_collider((0, WALL_H / 2, 0), (W, WALL_H, D), enabled=False)]),
        obj("Trash", components=[{"type": "_Scripts.Trash.TrashManager", "cleanFx": "@Rooms/Fx/CleanPuff"}],
            children=trash_children),
        obj("Furnitures", components=[furn], children=slots + box_objs),
    ]
    if room.get("wooden"):
        children.append(wooden_box(room, room["wooden"]))
    children.append(decorations(room))
    if room["name"] == "Tutorial":
        children.append(tutorial_camera())
        children.append(tutorials(room))
    pictures(room)
    return {
        "name": name, "rotation": quat_json(ROOM_ROT),
        "components": [{"type": "_Scripts.Room", "price": room["price"], "roomName": room["title"],
                        "isSpecial": room["special"], "listFurniture": targets, "listMaterials": target_mats,
                        "oldSample": "Rooms/Pictures/%s/Old" % name, "newSample": "Rooms/Pictures/%s/New" % name}],
        "children": children,
    }


def tutorial_camera():
    """The tutorial room's own camera for its hints (layer Tutorial), fitted and moved like the others."""
    # Placed in world space like the game scene's cameras: the room's turn undone.
    pos = rotate_inverse((0, 0.35, -10))
    return obj("TutorialCamera", pos, tag="tutorial_camera", rotation=quat_json(FACE_CAMERA), components=[
        {"type": "Engine.Camera", "orthographic": True, "orthographicSize": 1.7, "clearFlags": 3, "depth": 2,
         "cullingMask": 1 << LAYER["Tutorial"], "nearClipPlane": 0.3, "farClipPlane": 30},
        {"type": "_Scripts.CameraMovement", "mainCamera": "Tutorial/TutorialCamera"}])


def rotate(q, v):
    w, x, y, z = q
    vq = (0, v[0], v[1], v[2])
    inv = (w, -x, -y, -z)
    r = quat_mul(quat_mul(q, vq), inv)
    return (r[1], r[2], r[3])


def rotate_inverse(v):
    return rotate(FACE_CAMERA, v)


def pictures(room):
    """Pictures of the room for the offers and the target hint: the floor and walls in their
    old and target colours."""
    for key, floor, wall in (("Old", room["old_floor"], room["old_wall"]),
                             ("New", room["floor"][room["floor_target"]], room["wall"][room["wall_target"]])):
        write_sprite("Rooms/Pictures/%s/%s" % (room["name"], key),
                     {"shape": "roundedRect", "size": [400, 300], "radius": 36,
                      "gradient": [MATERIALS[wall], MATERIALS[floor]], "outlineColor": "#FFFFFF", "outlineWidth": 10})


# ---- effects, icons and animations ------------------------------------------------------------

def effects():
    write("Rooms/Fx/Puff.json", obj("Puff", components=[{
        "type": "Engine.ParticleSystem", "playOnAwake": False, "duration": 0.5, "startLifetime": 0.6,
        "startSpeed": 0.6, "startSize": 0.06, "burstCount": 26, "shapeRadius": 0.12, "startColor": "#F2F2F2",
        "endColor": "#BDBDBD00"}]))
    write("Rooms/Fx/CleanPuff.json", obj("CleanPuff", components=[{
        "type": "Engine.ParticleSystem", "playOnAwake": False, "duration": 0.25, "startLifetime": 0.5,
        "startSpeed": 0.7, "startSize": 0.05, "burstCount": 20, "shapeRadius": 0.1, "startColor": "#FFFFFF",
        "endColor": "#DDF3FF00"}]))


def icons():
    ppu = 400
    base = {"Brush": ("#F2A93B", "star"), "Done": ("#4CAF50", "check"), "Trash": ("#E0523F", "cross"),
            "Skotch": ("#3F7FD0", "ticket"), "Lock": ("#8C8C8C", "ring")}
    for name, (colour, glyph) in base.items():
        # One sprite per icon: a disc with the glyph drawn over it as a ring of accent.
        write_sprite("Rooms/Icons/" + name, {"shape": "circle", "size": [64, 64], "color": colour,
                                              "outlineColor": "#FFFFFF", "outlineWidth": 6, "pixelsPerUnit": ppu})
        write_sprite("Rooms/Icons/%sGlyph" % name, {"shape": glyph, "size": [36, 36], "color": "#FFFFFF",
                                                     "pixelsPerUnit": ppu})


def anim_trash_box():
    open_keys = {"HingeL": 120, "HingeR": -120}
    hold = [{"path": p, "property": "localEulerAngles.z", "keys": [[0, v]]} for p, v in open_keys.items()]
    close = [{"path": p, "property": "localEulerAngles.z", "keys": [[0, v], [0.4, 0]], "interpolation": "smooth"}
             for p, v in open_keys.items()]
    shut = [{"path": p, "property": "localEulerAngles.z", "keys": [[0, 0]]} for p in open_keys]
    return {
        "parameters": [{"name": "Full", "type": "Trigger"}, {"name": "Clean", "type": "Trigger"}],
        "defaultState": "Open",
        "states": [
            {"name": "Open", "length": 0.1, "curves": hold + [{"path": "Tape", "property": "active", "keys": [[0, 0]]}]},
            {"name": "Close", "length": 0.5, "curves": close,
             "events": [{"time": 0.3, "function": "PlayCloseSound"}, {"time": 0.5, "function": "ShowPin"}]},
            {"name": "Tape", "length": 0.5, "curves": shut + [
                {"path": "Tape", "property": "active", "keys": [[0, 1]]},
                {"path": "Tape", "property": "localScale.z", "keys": [[0, 0.01], [0.35, 0.21]]}],
             "events": [{"time": 0.0, "function": "PlaySkotchSound"}, {"time": 0.5, "function": "Clean"}]},
        ],
        "transitions": [{"from": "Open", "to": "Close", "trigger": "Full"},
                        {"from": "Close", "to": "Tape", "trigger": "Clean"}],
    }


def anim_furniture_box():
    def cut(path, prop, start):
        return [{"path": path, "property": prop, "keys": [[0, start], [0.3, 0.001]]},
                {"path": path, "property": "active", "keys": [[0, 1], [0.3, 0]]}]
    states = [
        {"name": "Idle", "length": 0.1},
        {"name": "UberPaking_Belt_2_Knife", "length": 0.35, "curves": cut("Belt2", "localScale.z", 0.292),
         "events": [{"time": 0.0, "function": "PlayKnifeSound"}]},
        {"name": "UberPaking_Belt_Knife", "length": 0.35, "curves": cut("Belt", "localScale.x", 0.312),
         "events": [{"time": 0.0, "function": "PlayKnifeSound"}]},
        {"name": "UberPaking_Box_Knife", "length": 0.35, "curves": cut("TapeLine", "localScale.x", 0.294),
         "events": [{"time": 0.0, "function": "PlayKnifeSound"}]},
    ]
    flaps = [("Hinge1", "localEulerAngles.z", 115), ("Hinge2", "localEulerAngles.z", -115),
             ("Hinge3", "localEulerAngles.x", -115), ("Hinge4", "localEulerAngles.x", 115)]
    for i, (path, prop, angle) in enumerate(flaps):
        states.append({"name": "UberPaking_Box_%d" % (i + 1), "length": 0.35, "curves": [
            {"path": path, "property": prop, "keys": [[0, 0], [0.35, angle]], "interpolation": "smooth"}],
            "events": [{"time": 0.0, "function": "PlayCloseSound"}] if i == 0 else []})
    return {"defaultState": "Idle", "states": states}


# ---- the option bar ---------------------------------------------------------------------------

def rect(anchor_min, anchor_max, pos, size, pivot=(0.5, 0.5)):
    return {"anchorMin": list(anchor_min), "anchorMax": list(anchor_max), "anchoredPosition": list(pos),
            "sizeDelta": list(size), "pivot": list(pivot)}


def ui(name, r, components=None, children=None, active=True):
    o = {"name": name, "layer": "UI", "rect": r}
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    if not active:
        o["active"] = False
    return o


def option_bar():
    S = "Rooms/UI/"
    sprites = {
        "Card": {"shape": "roundedRect", "size": [120, 120], "radius": 36, "color": "#FFFFFF", "outlineColor": "#D6C7B0",
                 "outlineWidth": 6, "border": "auto"},
        "CardSelected": {"shape": "roundedRect", "size": [120, 120], "radius": 36, "color": "#FFF4D6",
                         "outlineColor": "#F2A93B", "outlineWidth": 10, "border": "auto"},
        "Frame": {"shape": "roundedRect", "size": [100, 100], "radius": 28, "color": "#F4EFE6", "border": "auto"},
        "Plate": {"shape": "roundedRect", "size": [120, 60], "radius": 26, "gradient": ["#9BE15D", "#3FB34F"],
                  "border": "auto"},
        "PlateAds": {"shape": "roundedRect", "size": [120, 60], "radius": 26, "gradient": ["#7FB8FF", "#3F6FC8"],
                     "border": "auto"},
        "Coin": {"shape": "coin", "size": [64, 64], "color": "#F5C542", "accentColor": "#C9922A"},
        "Check": {"shape": "check", "size": [64, 64], "color": "#FFFFFF"},
        "Ticket": {"shape": "ticket", "size": [72, 48], "color": "#FFD36B", "accentColor": "#C98A2A"},
        "Complete": {"shape": "roundedRect", "size": [200, 90], "radius": 40, "gradient": ["#FFB65C", "#F07F2F"],
                     "outlineColor": "#FFFFFF", "outlineWidth": 6, "border": "auto"},
    }
    for n, d in sprites.items():
        write_sprite(S + n, d)

    def choice(name, x, kind):
        base = "OptionBar/" + name
        # The price stands beside the coin; the other states show their own icon in its place.
        icons = [
            ui("Coin", rect((0, 0), (1, 1), (0, 0), (0, 0)), children=[
                ui("CoinIcon", rect((0.5, 0.5), (0.5, 0.5), (-70, 0), (56, 56)),
                   [{"type": "Engine.Image", "sprite": S + "Coin", "raycastTarget": False}]),
                ui("Price", rect((0.5, 0.5), (0.5, 0.5), (28, 0), (150, 84)), [
                    {"type": "Engine.Text", "text": "0", "fontSize": 44, "alignment": 4, "color": "#FFFFFF",
                     "raycastTarget": False}])]),
            ui("Check", rect((0.5, 0.5), (0.5, 0.5), (0, 0), (60, 60)), [{"type": "Engine.Image", "sprite": S + "Check"}],
               active=False),
            ui("Ad", rect((0.5, 0.5), (0.5, 0.5), (0, 0), (66, 44)), [{"type": "Engine.Image", "sprite": S + "Ticket"}],
               active=False),
            ui("Free", rect((0, 0), (1, 1), (0, 0), (0, 0)), [
                {"type": "Engine.Text", "text": "Select", "fontSize": 40, "alignment": 4, "color": "#FFFFFF"}],
               active=False),
        ]
        return ui(name, rect((0.5, 0), (0.5, 0), (x, 170), (210, 300)), components=[
            {"type": "Engine.Image", "sprite": S + "Card", "imageType": 1},
            {"type": "_Scripts.Utils.MyButton", "times": 0.25},
            {"type": "_Scripts.UI.ButtonSelected", "bType": kind, "button": base, "buttonSelect": base + "/Select",
             "price": base + "/Select/Coin/Price", "selectedSprite": S + "CardSelected", "unSelectedSprite": S + "Card",
             "adsSprite": S + "PlateAds", "normalSprite": S + "Plate"},
        ], children=[
            ui("Frame", rect((0.5, 1), (0.5, 1), (0, -100), (180, 170)), [
                {"type": "Engine.Image", "sprite": S + "Frame", "imageType": 1, "raycastTarget": False}]),
            ui("Picture", rect((0.5, 1), (0.5, 1), (0, -100), (150, 150)), [
                {"type": "Engine.Image", "preserveAspect": True, "raycastTarget": False}]),
            ui("Select", rect((0.5, 0), (0.5, 0), (0, 50), (190, 80)), [
                {"type": "Engine.Image", "sprite": S + "Plate", "imageType": 1},
                {"type": "_Scripts.Utils.MyButton", "times": 0.25}], children=icons),
        ])

    # The bar rests on the bottom banner's strip, never under it.
    return ui("OptionBar", rect((0, 0), (1, 0), (0, 0), (0, 400), (0.5, 0)), components=[
        {"type": "_Scripts.UI.ButtonGroup", "btn1": "OptionBar/Btn1", "btn2": "OptionBar/Btn2",
         "btn3": "OptionBar/Btn3", "btnComplete": "OptionBar/Complete"},
        {"type": "Engine.AdClearance", "space": "Banner", "margin": 20}], children=[
        # Narrow enough to leave the HUD's round buttons at the screen's edges clear.
        choice("Btn1", -228, 0), choice("Btn2", 0, 0), choice("Btn3", 228, 2),
        ui("Complete", rect((0.5, 0), (0.5, 0), (0, 200), (440, 170)), [
            {"type": "Engine.Image", "sprite": S + "Complete", "imageType": 1},
            {"type": "_Scripts.Utils.MyButton", "times": 1}], children=[
            ui("Label", rect((0, 0), (1, 1), (0, 0), (0, 0)), [
                {"type": "Engine.Text", "text": "Complete", "fontSize": 60, "alignment": 4, "color": "#FFFFFF",
                 "raycastTarget": False}])], active=False),
    ])


# ---- writing ----------------------------------------------------------------------------------

def write(path, data):
    path = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def project_layers():
    path = os.path.join(CONTENT, "project.json")
    doc = {}
    if os.path.exists(path):
        with open(path) as f:
            doc = json.load(f)
    layers = doc.get("layers", {})
    layers.update(LAYERS)
    doc["layers"] = dict(sorted(layers.items(), key=lambda kv: int(kv[0])))
    with open(path, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")


# ---- checks -------------------------------------------------------------------------------------
# The design list is checked before anything is written: a room that would miss a phase, a slot
# that would offer fewer than three choices, or pieces that would stand in each other, stop the
# generator with the room's name.

class ContentError(Exception):
    pass


# Footprints of the boxes, in the room's units (they are not furniture-scaled).
TRASH_BOX = (0.28, 0.24)
DELIVERY_BOX = (0.3, 0.28)
DECOR_BOX = (0.28, 0.26)
OVERLAP = 0.012
# What must be tapped stays this far from the middle of the opening view (1.7 * 9/16 less a margin).
SCREEN_HALF_WIDTH = 0.88
# Pins are 0.16 across: their middles stay this far apart on the screen.
PIN_APART = 0.13


def room_kinds(room):
    """The furniture kinds a room brings: its slots' and what its delivery boxes hold."""
    kinds = {s["kind"] for s in room["slots"]} | {b["kind"] for b in room.get("boxes", [])}
    if room.get("wooden"):
        kinds.add(room["wooden"]["kind"])
    return kinds


def footprint(centre, size):
    return (centre[0] - size[0] / 2, centre[1] - size[1] / 2, centre[0] + size[0] / 2, centre[1] + size[1] / 2)


def piece_rect(kind, at, style=0, yaw=0):
    """The footprints of a piece's parts on the floor."""
    f = FURNITURE_SCALE
    x, z = plan(at)
    out = []
    for lo, hi in geometry(kind, style)[0]:
        x0, x1, z0, z1 = lo[0] * f, hi[0] * f, lo[2] * f, hi[2] * f
        for _ in range((yaw // 90) % 4):
            # A quarter turn to the right: x takes z, z takes -x.
            x0, x1, z0, z1 = z0, z1, -x1, -x0
        out.append((x + x0, z + z0, x + x1, z + z1))
    return out


def overlap(a, b):
    """Whether two footprints (a rectangle, or a list of the rectangles of a slot's options) meet."""
    if isinstance(a, list):
        return any(overlap(x, b) for x in a)
    if isinstance(b, list):
        return any(overlap(a, y) for y in b)
    return min(a[2], b[2]) - max(a[0], b[0]) > OVERLAP and min(a[3], b[3]) - max(a[1], b[1]) > OVERLAP


# The camera looks along +z in the world; in the room's own frame, towards it is:
TOWARDS_CAMERA = None


def towards_camera():
    global TOWARDS_CAMERA
    if TOWARDS_CAMERA is None:
        inv = (ROOM_ROT[0], -ROOM_ROT[1], -ROOM_ROT[2], -ROOM_ROT[3])
        TOWARDS_CAMERA = tuple(-c for c in rotate(inv, (0, 0, 1)))
    return TOWARDS_CAMERA


def hides(box, point):
    """Whether the box (min and max corners) stands between `point` and the camera."""
    d = towards_camera()
    t0, t1 = 1e-4, 1e9
    for i in range(3):
        if abs(d[i]) < 1e-9:
            if not box[0][i] <= point[i] <= box[1][i]:
                return False
            continue
        a, b = (box[0][i] - point[i]) / d[i], (box[1][i] - point[i]) / d[i]
        t0, t1 = max(t0, min(a, b)), min(t1, max(a, b))
    return t0 <= t1


def piece_box(kind, at, style=0, yaw=0, base_y=0.0):
    """The box around a piece's parts, in the room's frame."""
    rects = piece_rect(kind, at, style, yaw)
    lo, hi = geometry(kind, style)[1]
    return ((min(r[0] for r in rects), lo[1] * FURNITURE_SCALE + base_y, min(r[1] for r in rects)),
            (max(r[2] for r in rects), hi[1] * FURNITURE_SCALE + base_y, max(r[3] for r in rects)))


def box_at(at, size, y0=0.0):
    x, z = plan(at)
    return ((x - size[0] / 2, y0, z - size[2] / 2), (x + size[0] / 2, y0 + size[1], z + size[2] / 2))


def check_seen(room, targets, blockers):
    """Each target (name, point) must be the first thing a tap at its place on the screen meets."""
    for name, point in targets:
        for other, box in blockers:
            if other != name and hides(box, point):
                raise ContentError("%s: %s hides %s from the camera" % (room["name"], other, name))


def check_apart(room, named):
    """`named` is a list of (name, rect, set of names it may share ground with)."""
    for i, (na, ra, ok) in enumerate(named):
        for nb, rb, _ in named[i + 1:]:
            if nb not in ok and na not in _ and overlap(ra, rb):
                raise ContentError("%s: %s and %s stand in each other" % (room["name"], na, nb))


def check_room(room, earlier_kinds, kind_sets):
    name = room["name"]

    def fail(what):
        raise ContentError("%s: %s" % (name, what))

    # Every phase.
    if not room["trash"] or any(not b["items"] for b in room["trash"]):
        fail("no packing phase: every room needs trash boxes with their trash")
    if not room["old_pieces"]:
        fail("no removal phase: every room needs old furniture to remove")
    if not room["slots"]:
        fail("no furniture slot")
    if len(room["slots"]) + 2 > 31:
        fail("more than 31 slots")
    wooden, boxes = room.get("wooden"), room.get("boxes", [])
    if not boxes and not wooden:
        fail("no furniture delivery: a delivery box or the wooden crate")
    if boxes and wooden:
        fail("a wooden crate beside delivery boxes: the crate comes instead of a box")
    guided, free = room.get("decor", []), room.get("free_decor")
    if bool(guided) == bool(free):
        fail("decor boxes of exactly one kind, guided or free-style")
    decor_boxes = guided if guided else free["boxes"]
    if not decor_boxes or any(not b["items"] for b in decor_boxes):
        fail("no decor phase: decor boxes with their items")

    # Every colour is a material the room writer makes.
    def materials(v):
        if isinstance(v, str):
            return [v] if v.split("/")[0] in ("Furniture", "Floor", "Wall", "Old") else []
        if isinstance(v, dict):
            return [m for x in v.values() for m in materials(x)]
        if isinstance(v, (list, tuple)):
            return [m for x in v for m in materials(x)]
        return []
    for m in materials(room):
        if m not in MATERIALS:
            fail("no material %s" % m)
    for b in room["trash"]:
        for item in b["items"]:
            if item[1] not in TRASH_SHAPES or item[2] not in TRASH_COLOURS:
                fail("trash %s: no such shape or colour" % item[0])
    for b in (room.get("decor") or []) + ((room.get("free_decor") or {}).get("boxes") or []):
        for item in b["items"]:
            if item[1] not in DECOR_SHAPES or item[2] not in DECOR_COLOURS:
                fail("decor %s: no such shape or colour" % item[0])

    # Three options at every slot.
    for surface in ("floor", "wall"):
        if len(room[surface]) != 3 or len(set(room[surface])) != 3:
            fail("the %s slot needs three different options" % surface)
        if not 0 <= room[surface + "_target"] < 3:
            fail("the %s target is not one of its options" % surface)
    slot_names = [s["name"] for s in room["slots"]]
    if len(set(slot_names)) != len(slot_names) or {"Floor", "Walls"} & set(slot_names):
        fail("slot names must be unique")
    by_name = {s["name"]: s for s in room["slots"]}
    option_names = set()
    for s in room["slots"]:
        if len(s["options"]) != 3:
            fail("slot %s has %d options, not three" % (s["name"], len(s["options"])))
        if not 0 <= s["target"] < 3:
            fail("slot %s: the target is not one of its options" % s["name"])
        for d in s.get("depends", []) + ([s["on"]] if s.get("on") else []):
            if d not in by_name:
                fail("slot %s refers to %s, which is no slot" % (s["name"], d))
        styles = option_styles(s)
        shapes = {geometry(s["kind"], st)[2] for st in styles}
        if len(shapes) != 3:
            fail("slot %s: its options differ only in colour" % s["name"])
        for o in s["options"]:
            if o[0] in option_names:
                fail("option %s is offered twice" % o[0])
            option_names.add(o[0])

    # New furniture in every room, and no room the same as another.
    kinds = room_kinds(room)
    if earlier_kinds is not None and len(kinds - earlier_kinds) < 2:
        fail("brings fewer than two furniture kinds no earlier room has")
    if frozenset(kinds) in kind_sets:
        fail("has the same furniture kinds as %s" % kind_sets[frozenset(kinds)])

    # What stands in the room at the same time stands apart, and on the floor.
    W, D = room["width"] * ROOM_SCALE, room["depth"] * ROOM_SCALE
    floor = (-W / 2, -D / 2, W / 2, D / 2)
    slot_rects = []
    for s in room["slots"]:
        styles = option_styles(s)
        r = [p for st in styles for p in piece_rect(s["kind"], s["at"], st, yaw_of(s))]
        stacked = {s["on"]} if s.get("on") else set()
        stacked |= {o["name"] for o in room["slots"] if o.get("on") == s["name"]}
        # A chair may stand half under its table.
        stacked |= set(s.get("tucked", [])) | {o["name"] for o in room["slots"] if s["name"] in o.get("tucked", [])}
        slot_rects.append((s["name"], r, stacked))
    contents = [(b["content"], piece_rect(b["kind"], b["place"], b.get("style", 0), yaw_of(b)), set())
                for b in boxes + ([wooden] if wooden else [])]
    # A rug lies flat: things stand on it.
    flat = [c for c, b in zip(contents, boxes + ([wooden] if wooden else [])) if b["kind"] == "rug"]
    contents = [c for c in contents if c not in flat]
    old = [(p["name"], piece_rect(p["kind"], p["at"], p.get("style", 0)), set()) for p in room["old_pieces"]]
    old += [("Old" + s["name"], piece_rect(s["kind"], s["at"], 0, yaw_of(s)), set())
            for s in room["slots"] if s.get("old")]
    trash = [(b["name"], footprint(plan(b["at"]), TRASH_BOX), set()) for b in room["trash"]]
    for b in room["trash"]:
        for item in b["items"]:
            shape, size = TRASH_SHAPES[item[1]]
            trash.append((item[0], footprint(plan(item[3]), (size[0] * TRASH_SCALE, size[2] * TRASH_SCALE)), set()))
    crate = [(wooden["name"], footprint(plan(wooden["at"]), DELIVERY_BOX), set())] if wooden else []
    drops = [(b["name"], footprint(plan(b["at"]), DELIVERY_BOX), set()) for b in boxes]
    decor = [(b["name"], footprint(plan(b["at"]), DECOR_BOX), set()) for b in decor_boxes]
    spots = []
    for b in guided:
        for item in b["items"]:
            if item[1] not in WALL_DECOR:
                shape, size = DECOR_SHAPES[item[1]]
                spots.append((item[0], footprint(plan(item[3]), (size[0] * FURNITURE_SCALE, size[2] * FURNITURE_SCALE)), set()))
        for item in b["items"]:
            if item[1] in WALL_DECOR and not -W / 2 < item[3][0] * ROOM_SCALE < W / 2:
                fail("%s hangs beside the back wall" % item[0])
    area = []
    if free:
        cells = free["area"]["cells"]
        area = [("FloorArea", footprint(plan(free["area"]["at"]), (cells[0] * SITE_CELL, cells[1] * SITE_CELL)), set())]
    everything = slot_rects + contents + flat + old + trash + crate + drops + decor + spots + area
    for n, r, _ in [(n, x, o) for n, rs, o in everything for x in (rs if isinstance(rs, list) else [rs])]:
        if r[0] < floor[0] - OVERLAP or r[1] < floor[1] - OVERLAP or r[2] > floor[2] + OVERLAP or \
                r[3] > floor[3] + OVERLAP:
            fail("%s stands off the floor" % n)
    # What takes taps is not hidden behind what stands in front of it at that time.
    trash_boxes = [(b["name"], box_at(b["at"], (TRASH_BOX[0], 0.19, TRASH_BOX[1]))) for b in room["trash"]]
    trash_items = []
    for b in room["trash"]:
        for item in b["items"]:
            shape, size = TRASH_SHAPES[item[1]]
            s = [c * TRASH_SCALE for c in size]
            s[1] *= 2 if shape == "cylinder" else 1
            trash_items.append((item[0], box_at(item[3], s)))
    centre = lambda b: tuple((b[0][i] + b[1][i]) / 2 for i in range(3))  # noqa: E731
    check_seen(room, [(n, centre(b)) for n, b in trash_items], trash_boxes + trash_items)
    pieces = []
    for s in room["slots"]:
        under = next((o for o in room["slots"] if o["name"] == s.get("on")), None)
        base_y = top_of(under["kind"], option_styles(under)) if under else 0.0
        pieces += [(s["name"], piece_box(s["kind"], s["at"], st, yaw_of(s), base_y)) for st in option_styles(s)]
    delivered = [(b["content"], piece_box(b["kind"], b["place"], b.get("style", 0), yaw_of(b)))
                 for b in boxes if b["kind"] != "rug"]
    drop_boxes = [(b["name"], box_at(b["at"], (DELIVERY_BOX[0], 0.24, DELIVERY_BOX[1]))) for b in boxes]
    for i, (n, b) in enumerate(drop_boxes):
        check_seen(room, [(n, centre(b))], pieces + delivered[:i])
    if wooden:
        crate_box = box_at(wooden["at"], (DELIVERY_BOX[0], 0.24, DELIVERY_BOX[1]))
        check_seen(room, [(wooden["name"], centre(crate_box))], pieces + trash_boxes + trash_items)
    for b in decor_boxes:
        db = box_at(b["at"], (DECOR_BOX[0], 0.2, DECOR_BOX[1]))
        above = (centre(db)[0], 0.32, centre(db)[2])  # where a popped item waits
        check_seen(room, [(b["name"], centre(db)), (b["name"] + "'s items", above)], pieces + delivered)

    # And it is on the screen when the room opens: the camera starts at its middle, 1.7 units
    # high and 9/16 of that wide on each side.
    def screen_x(point):
        return rotate(ROOM_ROT, point)[0]
    taps = [(n, centre(b)) for n, b in trash_items + trash_boxes + drop_boxes]
    taps += [(b["name"], centre(box_at(b["at"], (DECOR_BOX[0], 0.2, DECOR_BOX[1])))) for b in decor_boxes]
    taps += [(n, (plan(p["at"])[0], 0.2, plan(p["at"])[1])) for n, p in
             [(p["name"], p) for p in room["old_pieces"]] + [(s["name"], s) for s in room["slots"]]]
    if wooden:
        taps.append((wooden["name"], centre(crate_box)))
    for b in guided:
        for item in b["items"]:
            if item[1] in WALL_DECOR:
                taps.append((item[0], (item[3][0] * ROOM_SCALE, WALL_H * 0.6, D / 2)))
            else:
                taps.append((item[0], (plan(item[3])[0], 0.05, plan(item[3])[1])))
    hung = sorted((item[3][0] * ROOM_SCALE, item) for b in guided for item in b["items"] if item[1] in WALL_DECOR)
    for (xa, a), (xb, b) in zip(hung, hung[1:]):
        if xb - xa < (DECOR_SHAPES[a[1]][1][0] + DECOR_SHAPES[b[1]][1][0]) * FURNITURE_SCALE / 2:
            fail("%s and %s hang over each other" % (a[0], b[0]))
    for n, p in taps:
        if abs(screen_x(p)) > SCREEN_HALF_WIDTH:
            fail("%s is off the screen when the room opens" % n)

    # The pins shown together are apart on the screen, each a finger's width from the next.
    def screen(point):
        p = rotate(ROOM_ROT, point)
        return (p[0], p[1])
    slot_pins = [(n, screen(p)) for n, p in surface_pins(room).items()]
    slot_pins += [(s["name"], screen(pin_point(room, s))) for s in room["slots"]]
    old_pins = []
    for p in room["old_pieces"]:
        (_, hi) = piece_box(p["kind"], p["at"], p.get("style", 0))
        old_pins.append((p["name"], screen((plan(p["at"])[0], hi[1] + 0.15, plan(p["at"])[1]))))
    for pins in (slot_pins, old_pins):
        for i, (na, a) in enumerate(pins):
            for nb, b in pins[i + 1:]:
                if math.hypot(a[0] - b[0], a[1] - b[1]) < PIN_APART:
                    fail("the pins of %s and %s lie over each other" % (na, nb))
        for n, p in pins:
            if abs(p[0]) > SCREEN_HALF_WIDTH:
                fail("the pin of %s is off the screen when the room opens" % n)

    check_apart(room, trash + old + crate)                 # packing
    check_apart(room, slot_rects + crate)                  # choices
    for i, drop in enumerate(drops):                       # deliveries, one box after another
        check_apart(room, slot_rects + contents[:i] + [drop])
    check_apart(room, slot_rects + contents)
    check_apart(room, slot_rects + contents + decor + spots + area)  # decor
    return kinds


def check(rooms):
    """Raises ContentError naming the first room that breaks a rule of the design list."""
    if rooms[0]["name"] != "Tutorial":
        raise ContentError("the list starts with the tutorial room")
    if len(rooms) - 1 < 15:
        raise ContentError("%d rooms after the tutorial: the gift bar needs 15 for two treasure hunts" % (len(rooms) - 1))
    names = [r["name"] for r in rooms]
    if len(set(names)) != len(names):
        raise ContentError("room names repeat")
    if sum(1 for r in rooms[1:] if r.get("free_decor")) < 2:
        raise ContentError("fewer than two rooms decorate free-style")
    seen, kind_sets = None, {}
    for room in rooms:
        kinds = check_room(room, seen, kind_sets)
        kind_sets[frozenset(kinds)] = room["name"]
        seen = kinds if seen is None else seen | kinds


def design_list():
    """The game scene's room list: the tutorial room first, then the others in list order."""
    path = os.path.join(CONTENT, "Scenes", "GamePlayScreen.json")
    with open(path) as f:
        scene = json.load(f)
    found = False
    for o in scene["objects"]:
        for c in o.get("components", []):
            if c.get("type") == "_Scripts.Manager":
                c["firstLevel"] = {"room": "@Rooms/" + ROOMS[0]["name"]}
                c["levelList"] = {"levels": [{"room": "@Rooms/" + room["name"]} for room in ROOMS[1:]]}
                found = True
    if not found:
        raise ContentError("the game scene has no _Scripts.Manager")
    with open(path, "w") as f:
        json.dump(scene, f, indent=1)
        f.write("\n")


def main():
    check(ROOMS)
    if "--check" in sys.argv[1:]:
        return
    project_layers()
    for name, colour in MATERIALS.items():
        write("Materials/%s.json" % name, {"shader": "Standard", "color": colour})
    for name, colour in TRASH_COLOURS.items():
        write("Materials/Trash/%s.json" % name, {"shader": "Standard", "color": colour, "floats": {"_Opacity": 1}})
    for colour in DECOR_COLOURS:
        write("Materials/Decor/%s.json" % colour,
              {"shader": "Standard", "color": MATERIALS["Furniture/" + colour], "floats": {"_Opacity": 1}})
    # The target outline: a mask pass and a dotted fill pass that extrudes along smoothed normals.
    write("Materials/DottedOutlineMask.json", {"shader": "Custom/DottedOutlineMask", "renderQueue": 3100})
    write("Materials/DottedOutline2.json", {"shader": "Custom/DottedOutline", "renderQueue": 3110,
                                            "colors": {"_OutlineColor": [0, 1, 0, 1]}, "floats": {"_OutlineExtrusion": 1}})
    write("Materials/Room/Arc.json", {"shader": "Unlit/Color", "color": "#FFFFFF"})
    effects()
    icons()
    tutorial_templates()
    write("Anim/RoomTrashBox.json", anim_trash_box())
    write("Anim/RoomFurnitureBox.json", anim_furniture_box())
    write("Anim/RoomDecorBox.json", anim_decor_box())
    write("Rooms/OptionBar.json", option_bar())
    for room in ROOMS:
        write("Rooms/%s.json" % room["name"], room_template(room))
    design_list()


if __name__ == "__main__":
    main()
