"""Furniture built from boxes, cylinders and spheres.

Each kind has up to three styles that differ in shape, not only in colour: a slot's three options
are the kind in styles 0, 1 and 2, so a player tells them apart at a glance. A kind function takes
the main and accent materials and the style and returns its parts, relative to the piece's floor
point, with its back towards +z; `bounds` measures what they cover.
"""
import math

from shapes import ball, cylinder, mat, mesh, rod

OAK = mat("Furniture/Oak")
WALNUT = mat("Furniture/Walnut")
WHITE = mat("Furniture/White")
STEEL = mat("Furniture/Steel")
CHARCOAL = mat("Furniture/Charcoal")
BRASS = mat("Furniture/Brass")
LEAF = mat("Furniture/Leaf")
POT = mat("Furniture/Pot")
SKY = mat("Furniture/Sky")
LINEN = mat("Furniture/Linen")
CREAM = mat("Furniture/Cream")
FOREST = mat("Furniture/Forest")


def legs4(w, d, h, m, t=0.025, inset=0.025, y0=0.0, round_legs=False, name="Leg"):
    out = []
    for i, (x, z) in enumerate([(-1, -1), (1, -1), (-1, 1), (1, 1)]):
        pos = (x * (w / 2 - inset), y0 + h / 2, z * (d / 2 - inset))
        if round_legs:
            out.append(cylinder("%s%d" % (name, i), pos, t / 2, h, m))
        else:
            out.append(mesh("%s%d" % (name, i), pos, (t, h, t), m))
    return out


def box(name, x, y, z, w, h, d, m, **kw):
    """A box by its bottom centre."""
    return mesh(name, (x, y + h / 2, z), (w, h, d), m, **kw)


# ---- seating ------------------------------------------------------------------------------------

def sofa(main, accent, style=0, w=0.5, d=0.22):
    if style == 1:
        # Low and modern: a plinth, round bolster arms, three cushions.
        p = [box("Plinth", 0, 0, 0, w, 0.04, d, WALNUT),
             box("Seat", 0, 0.04, 0.005, w - 0.08, 0.07, d - 0.02, main),
             box("Back", 0, 0.04, d / 2 - 0.025, w - 0.04, 0.16, 0.05, main),
             rod("ArmL", (-w / 2 + 0.04, 0.12, 0), 0.04, d, main, axis="z"),
             rod("ArmR", (w / 2 - 0.04, 0.12, 0), 0.04, d, main, axis="z")]
        for i in range(3):
            p.append(box("Cushion%d" % i, (i - 1) * (w - 0.1) / 3, 0.11, -0.01, (w - 0.12) / 3, 0.035, d - 0.07, accent))
        return p
    if style == 2:
        # A corner sofa: a chaise reaches forward on the left, one high arm on the right.
        p = [box("Seat", 0, 0.05, 0.01, w, 0.07, d - 0.02, main),
             box("Chaise", -w / 2 + 0.1, 0.05, -d / 2 - 0.07, 0.2, 0.07, 0.16, main),
             box("Back", 0, 0.05, d / 2 - 0.03, w, 0.24, 0.06, main),
             box("ArmR", w / 2 - 0.035, 0.05, 0, 0.07, 0.15, d, main),
             box("Cushion", w / 4 - 0.04, 0.12, 0.0, w / 2 - 0.08, 0.04, d - 0.08, accent),
             box("ChaiseCushion", -w / 2 + 0.1, 0.12, -d / 2 - 0.04, 0.17, 0.03, 0.24, accent),
             box("Base", 0, 0, 0, w - 0.04, 0.05, d - 0.04, CHARCOAL)]
        return p
    legs = WALNUT
    p = [mesh("Seat", (0, 0.09, 0.01), (w, 0.08, d - 0.02), main),
         mesh("Back", (0, 0.17, d / 2 - 0.03), (w, 0.2, 0.06), main),
         mesh("ArmL", (-w / 2 + 0.03, 0.14, 0), (0.06, 0.12, d), main),
         mesh("ArmR", (w / 2 - 0.03, 0.14, 0), (0.06, 0.12, d), main),
         mesh("CushionL", (-w / 4 + 0.02, 0.15, 0.0), (w / 2 - 0.08, 0.04, d - 0.08), accent),
         mesh("CushionR", (w / 4 - 0.02, 0.15, 0.0), (w / 2 - 0.08, 0.04, d - 0.08), accent)]
    for i, (x, z) in enumerate([(-1, -1), (1, -1), (-1, 1), (1, 1)]):
        p.append(mesh("Leg%d" % i, (x * (w / 2 - 0.04), 0.025, z * (d / 2 - 0.03)), (0.03, 0.05, 0.03), legs))
    return p


def armchair(main, accent, style=0):
    if style == 1:
        # Wingback: a tall back with wings on turned legs.
        p = [box("Seat", 0, 0.06, 0, 0.24, 0.07, 0.2, main),
             box("Back", 0, 0.06, 0.085, 0.24, 0.3, 0.05, main),
             box("WingL", -0.105, 0.2, 0.04, 0.04, 0.14, 0.12, main),
             box("WingR", 0.105, 0.2, 0.04, 0.04, 0.14, 0.12, main),
             box("ArmL", -0.11, 0.06, -0.01, 0.035, 0.12, 0.18, main),
             box("ArmR", 0.11, 0.06, -0.01, 0.035, 0.12, 0.18, main),
             box("Cushion", 0, 0.13, -0.015, 0.17, 0.03, 0.15, accent)]
        p += legs4(0.22, 0.18, 0.06, WALNUT, t=0.03, round_legs=True)
        return p
    if style == 2:
        # Tub chair: a round body with a low curved back.
        p = [cylinder("Body", (0, 0.07, 0), 0.12, 0.14, main),
             cylinder("Cushion", (0, 0.15, -0.01), 0.1, 0.025, accent),
             box("Back", 0, 0.14, 0.085, 0.22, 0.1, 0.05, main),
             mesh("BackL", (-0.09, 0.19, 0.045), (0.05, 0.1, 0.12), main, rotation=[0, -40, 0]),
             mesh("BackR", (0.09, 0.19, 0.045), (0.05, 0.1, 0.12), main, rotation=[0, 40, 0])]
        return p
    p = sofa(main, accent, 0, w=0.26, d=0.22)
    return p


def chair(main, accent, style=0):
    if style == 1:
        # Four legs and a slatted back.
        p = [box("Seat", 0, 0.11, 0, 0.14, 0.02, 0.14, main)]
        p += legs4(0.14, 0.14, 0.11, accent, t=0.018, inset=0.012)
        for i in range(3):
            p.append(box("Slat%d" % i, 0, 0.15 + i * 0.045, 0.064, 0.13, 0.022, 0.012, main))
        p += [box("PostL", -0.062, 0.13, 0.064, 0.016, 0.16, 0.016, accent),
              box("PostR", 0.062, 0.13, 0.064, 0.016, 0.16, 0.016, accent)]
        return p
    if style == 2:
        # A round seat and a round back on splayed legs.
        p = [cylinder("Seat", (0, 0.12, 0), 0.075, 0.025, main),
             mesh("Back", (0, 0.23, 0.06), (0.15, 0.012, 0.13), main, shape="cylinder", rotation=[90, 0, 0]),
             mesh("BackRim", (0, 0.23, 0.066), (0.16, 0.008, 0.14), accent, shape="cylinder", rotation=[90, 0, 0]),
             box("Stem", 0, 0.12, 0.06, 0.02, 0.06, 0.012, accent)]
        for i, (x, z, rx, rz) in enumerate([(-1, -1, -8, 8), (1, -1, -8, -8), (-1, 1, 8, 8), (1, 1, 8, -8)]):
            p.append(mesh("Leg%d" % i, (x * 0.05, 0.055, z * 0.05), (0.014, 0.06, 0.014), accent, shape="cylinder",
                          rotation=[rx, 0, rz]))
        return p
    return [mesh("Seat", (0, 0.12, 0), (0.14, 0.02, 0.14), main),
            mesh("Back", (0, 0.2, 0.065), (0.14, 0.16, 0.015), main),
            cylinder("Leg", (0, 0.06, 0), 0.01, 0.12, accent),
            mesh("Feet", (0, 0.01, 0), (0.14, 0.01, 0.02), accent)]


def stool(main, accent, style=0):
    if style == 1:
        p = [box("Seat", 0, 0.15, 0, 0.11, 0.025, 0.11, main)]
        p += legs4(0.1, 0.1, 0.15, accent, t=0.016, inset=0.01)
        p.append(box("Rail", 0, 0.05, 0, 0.09, 0.01, 0.09, accent))
        return p
    if style == 2:
        # A bar stool with a back rest and a foot ring.
        return [cylinder("Seat", (0, 0.22, 0), 0.055, 0.025, main),
                box("Rest", 0, 0.24, 0.045, 0.1, 0.07, 0.015, main),
                cylinder("Leg", (0, 0.11, 0), 0.009, 0.22, accent),
                cylinder("Ring", (0, 0.08, 0), 0.04, 0.006, accent),
                cylinder("Foot", (0, 0.005, 0), 0.045, 0.01, accent)]
    return [cylinder("Seat", (0, 0.16, 0), 0.05, 0.02, main),
            cylinder("Leg", (0, 0.08, 0), 0.008, 0.16, accent),
            cylinder("Foot", (0, 0.005, 0), 0.035, 0.01, accent)]


def rocking_chair(main, accent, style=0):
    def rockers(m, w=0.15, d=0.24):
        return [mesh("RockerL", (-w / 2, 0.015, 0), (0.015, 0.02, d), m, rotation=[6, 0, 0]),
                mesh("RockerR", (w / 2, 0.015, 0), (0.015, 0.02, d), m, rotation=[6, 0, 0]),
                mesh("RockerL2", (-w / 2, 0.02, -d / 3), (0.015, 0.02, d / 3), m, rotation=[-14, 0, 0]),
                mesh("RockerR2", (w / 2, 0.02, -d / 3), (0.015, 0.02, d / 3), m, rotation=[-14, 0, 0])]
    if style == 1:
        # An upholstered glider on a boxy base.
        p = [box("Base", 0, 0, 0, 0.2, 0.05, 0.2, accent),
             box("Seat", 0, 0.05, 0, 0.2, 0.07, 0.2, main),
             box("Back", 0, 0.1, 0.08, 0.2, 0.22, 0.05, main, rotation=[-8, 0, 0]),
             rod("ArmL", (-0.095, 0.15, 0), 0.025, 0.2, main, axis="z"),
             rod("ArmR", (0.095, 0.15, 0), 0.025, 0.2, main, axis="z")]
        return p
    if style == 2:
        # A rocking armchair: wide seat, solid sides that are the rockers.
        p = [mesh("SideL", (-0.09, 0.09, 0), (0.02, 0.14, 0.24), accent, rotation=[6, 0, 0]),
             mesh("SideR", (0.09, 0.09, 0), (0.02, 0.14, 0.24), accent, rotation=[6, 0, 0]),
             box("Seat", 0, 0.1, -0.01, 0.16, 0.04, 0.17, main),
             box("Back", 0, 0.12, 0.085, 0.16, 0.2, 0.03, main, rotation=[-12, 0, 0]),
             box("Cushion", 0, 0.14, -0.01, 0.14, 0.02, 0.14, CREAM)]
        return p
    p = [box("Seat", 0, 0.11, 0, 0.14, 0.02, 0.15, main),
         box("Back", 0, 0.13, 0.07, 0.14, 0.2, 0.015, main, rotation=[-10, 0, 0])]
    for i in range(4):
        p.append(box("Spindle%d" % i, -0.05 + i * 0.033, 0.14, 0.085, 0.01, 0.17, 0.01, accent))
    p += legs4(0.14, 0.14, 0.11, accent, t=0.015, inset=0.01, y0=0.02)
    p += rockers(accent)
    return p


def office_chair(main, accent, style=0):
    def star(m):
        return [mesh("Foot1", (0, 0.015, 0), (0.18, 0.015, 0.02), m),
                mesh("Foot2", (0, 0.015, 0), (0.18, 0.015, 0.02), m, rotation=[0, 60, 0]),
                mesh("Foot3", (0, 0.015, 0), (0.18, 0.015, 0.02), m, rotation=[0, -60, 0]),
                cylinder("Column", (0, 0.07, 0), 0.012, 0.1, m)]
    if style == 1:
        # A tall mesh back with a headrest and arms.
        p = star(CHARCOAL) + [box("Seat", 0, 0.12, 0, 0.15, 0.03, 0.15, main),
                              box("Back", 0, 0.15, 0.07, 0.14, 0.2, 0.015, accent),
                              box("Head", 0, 0.36, 0.07, 0.1, 0.04, 0.02, main),
                              box("ArmL", -0.08, 0.15, 0, 0.015, 0.06, 0.1, CHARCOAL),
                              box("ArmR", 0.08, 0.15, 0, 0.015, 0.06, 0.1, CHARCOAL)]
        return p
    if style == 2:
        # A ball chair: a sphere shell on a round foot, a cushion inside.
        return [cylinder("Foot", (0, 0.01, 0), 0.07, 0.02, CHARCOAL),
                cylinder("Column", (0, 0.05, 0), 0.012, 0.06, CHARCOAL),
                ball("Shell", (0, 0.17, 0.015), (0.2, 0.2, 0.18), main),
                ball("Cushion", (0, 0.17, -0.03), (0.15, 0.14, 0.1), accent)]
    p = star(STEEL) + [box("Seat", 0, 0.12, 0, 0.15, 0.03, 0.14, main),
                       box("Back", 0, 0.17, 0.065, 0.14, 0.13, 0.025, main),
                       box("Stem", 0, 0.13, 0.07, 0.02, 0.05, 0.01, STEEL)]
    return p


def deck_chair(main, accent, style=0):
    if style == 1:
        # An adirondack chair: wide slanted slats, flat broad arms.
        p = [mesh("Seat", (0, 0.08, 0), (0.18, 0.02, 0.18), main, rotation=[8, 0, 0])]
        for i in range(4):
            p.append(mesh("Slat%d" % i, (-0.06 + i * 0.04, 0.18, 0.1), (0.03, 0.22, 0.015), main, rotation=[-25, 0, 0]))
        p += [box("ArmL", -0.1, 0.13, 0, 0.04, 0.015, 0.2, accent), box("ArmR", 0.1, 0.13, 0, 0.04, 0.015, 0.2, accent),
              box("LegFL", -0.1, 0, -0.08, 0.025, 0.13, 0.025, accent),
              box("LegFR", 0.1, 0, -0.08, 0.025, 0.13, 0.025, accent)]
        return p
    if style == 2:
        # A hanging egg chair under an arched stand.
        return [cylinder("Foot", (0, 0.01, 0), 0.1, 0.02, CHARCOAL),
                cylinder("Pole", (0, 0.2, 0.08), 0.01, 0.4, CHARCOAL),
                box("Arm", 0, 0.39, 0.04, 0.02, 0.02, 0.1, CHARCOAL),
                ball("Egg", (0, 0.22, 0), (0.17, 0.24, 0.16), main),
                ball("Cushion", (0, 0.2, -0.03), (0.12, 0.12, 0.08), accent)]
    # A folding deck chair: a sling on a tilted frame.
    return [mesh("Sling", (0, 0.14, 0.01), (0.15, 0.005, 0.26), main, rotation=[-40, 0, 0]),
            mesh("FrameL", (-0.08, 0.13, 0), (0.015, 0.015, 0.3), accent, rotation=[-40, 0, 0]),
            mesh("FrameR", (0.08, 0.13, 0), (0.015, 0.015, 0.3), accent, rotation=[-40, 0, 0]),
            mesh("LegL", (-0.08, 0.07, -0.02), (0.015, 0.015, 0.2), accent, rotation=[45, 0, 0]),
            mesh("LegR", (0.08, 0.07, -0.02), (0.015, 0.015, 0.2), accent, rotation=[45, 0, 0])]


def bench(main, accent, style=0):
    if style == 1:
        # A storage bench: a box with a padded lid.
        return [box("Body", 0, 0, 0, 0.36, 0.12, 0.13, accent),
                box("Lid", 0, 0.12, 0, 0.37, 0.04, 0.14, main),
                box("Front", 0, 0.02, -0.066, 0.3, 0.08, 0.004, main)]
    if style == 2:
        # A slatted garden bench with a back.
        p = []
        for i in range(3):
            p.append(box("Slat%d" % i, 0, 0.12, -0.04 + i * 0.04, 0.38, 0.015, 0.03, main))
        for i in range(2):
            p.append(box("BackSlat%d" % i, 0, 0.17 + i * 0.05, 0.07, 0.38, 0.03, 0.012, main))
        p += [box("EndL", -0.17, 0, 0.01, 0.02, 0.27, 0.14, accent), box("EndR", 0.17, 0, 0.01, 0.02, 0.27, 0.14, accent)]
        return p
    # An upholstered bench on tall thin legs.
    p = [box("Seat", 0, 0.1, 0, 0.36, 0.05, 0.12, main),
         box("Piping", 0, 0.095, 0, 0.37, 0.01, 0.13, accent)]
    p += legs4(0.34, 0.1, 0.1, accent, t=0.018, round_legs=True)
    return p


def beanbag(main, accent, style=0):
    if style == 1:
        # A round pouf with a button.
        return [cylinder("Pouf", (0, 0.06, 0), 0.1, 0.12, main),
                cylinder("Top", (0, 0.12, 0), 0.09, 0.01, accent),
                ball("Button", (0, 0.125, 0), 0.025, accent)]
    if style == 2:
        # A lounger: a long low bag with a raised head end.
        return [ball("Body", (0, 0.05, -0.02), (0.2, 0.1, 0.3), main),
                ball("Head", (0, 0.1, 0.1), (0.19, 0.14, 0.12), main),
                ball("Seam", (0, 0.06, -0.02), (0.21, 0.04, 0.28), accent)]
    return [ball("Bag", (0, 0.08, 0), (0.22, 0.16, 0.22), main),
            ball("Dent", (0, 0.13, -0.01), (0.14, 0.06, 0.12), accent),
            ball("Back", (0, 0.15, 0.06), (0.18, 0.12, 0.1), main)]


# ---- tables -------------------------------------------------------------------------------------

def table(main, accent, style=0, w=0.36, d=0.24, h=0.22):
    if style == 1:
        # A round table on one pedestal.
        r = min(w, d) * 0.65
        return [cylinder("Top", (0, h, 0), r, 0.025, main),
                cylinder("Column", (0, h / 2, 0), 0.025, h, accent),
                cylinder("Foot", (0, 0.01, 0), r * 0.55, 0.02, accent)]
    if style == 2:
        # A trestle table: two slab legs and a stretcher.
        return [mesh("Top", (0, h, 0), (w, 0.03, d), main),
                box("LegL", -w / 2 + 0.05, 0, 0, 0.03, h, d * 0.8, accent),
                box("LegR", w / 2 - 0.05, 0, 0, 0.03, h, d * 0.8, accent),
                box("Stretcher", 0, 0.05, 0, w - 0.1, 0.03, 0.03, accent)]
    p = [mesh("Top", (0, h, 0), (w, 0.025, d), main)]
    for i, (x, z) in enumerate([(-1, -1), (1, -1), (-1, 1), (1, 1)]):
        p.append(mesh("Leg%d" % i, (x * (w / 2 - 0.025), h / 2, z * (d / 2 - 0.025)), (0.025, h, 0.025), accent))
    return p


def dining_table(main, accent, style=0):
    if style == 1:
        # An oval top on two pedestals.
        return [mesh("Top", (0, 0.22, 0), (0.56, 0.012, 0.3), main, shape="cylinder"),
                cylinder("ColumnL", (-0.15, 0.11, 0), 0.025, 0.22, accent),
                cylinder("ColumnR", (0.15, 0.11, 0), 0.025, 0.22, accent),
                mesh("FootL", (-0.15, 0.01, 0), (0.05, 0.02, 0.2), accent),
                mesh("FootR", (0.15, 0.01, 0), (0.05, 0.02, 0.2), accent)]
    if style == 2:
        # A farmhouse table: thick planked top on chunky turned legs.
        p = []
        for i in range(3):
            p.append(box("Plank%d" % i, 0, 0.21, -0.09 + i * 0.09, 0.58, 0.035, 0.085, main))
        p += legs4(0.52, 0.24, 0.21, accent, t=0.045, round_legs=True)
        p.append(box("Apron", 0, 0.17, 0, 0.5, 0.04, 0.22, accent))
        return p
    p = table(main, accent, 0, w=0.56, d=0.28, h=0.22)
    return p


def coffee_table(main, accent, style=0):
    if style == 1:
        # A round drum.
        return [cylinder("Drum", (0, 0.05, 0), 0.12, 0.1, main),
                cylinder("Top", (0, 0.105, 0), 0.125, 0.012, accent)]
    if style == 2:
        # A waterfall table: the top folds down into two slab sides.
        return [box("Top", 0, 0.09, 0, 0.3, 0.025, 0.18, main),
                box("SideL", -0.1375, 0, 0, 0.025, 0.1, 0.18, main),
                box("SideR", 0.1375, 0, 0, 0.025, 0.1, 0.18, main),
                box("Tray", 0, 0.03, 0, 0.25, 0.015, 0.15, accent)]
    p = table(main, accent, 0, w=0.3, d=0.18, h=0.1)
    p.append(mesh("Shelf", (0, 0.03, 0), (0.26, 0.015, 0.14), accent))
    return p


def bistro_table(main, accent, style=0):
    if style == 1:
        # A square folding table on crossed legs.
        return [box("Top", 0, 0.17, 0, 0.18, 0.02, 0.18, main),
                mesh("LegA", (0, 0.085, 0), (0.015, 0.2, 0.015), accent, rotation=[0, 0, 30]),
                mesh("LegB", (0, 0.085, 0), (0.015, 0.2, 0.015), accent, rotation=[0, 0, -30])]
    if style == 2:
        # A tall bar table.
        return [cylinder("Top", (0, 0.3, 0), 0.09, 0.02, main),
                cylinder("Column", (0, 0.15, 0), 0.012, 0.3, accent),
                cylinder("Foot", (0, 0.008, 0), 0.07, 0.016, accent)]
    return [cylinder("Top", (0, 0.17, 0), 0.1, 0.015, main),
            cylinder("Rim", (0, 0.16, 0), 0.095, 0.01, accent)] + \
        [mesh("Leg%d" % i, (0.05 * dx, 0.08, 0.05 * dz), (0.012, 0.17, 0.012), accent, rotation=[dz * 8, 0, -dx * 8])
         for i, (dx, dz) in enumerate([(-1, -1), (1, -1), (-1, 1), (1, 1)])]


def desk(main, accent, style=0):
    if style == 1:
        # An L-shaped desk with panel legs.
        return [box("Top", 0, 0.22, 0, 0.4, 0.025, 0.2, main),
                box("Return", -0.15, 0.22, -0.16, 0.1, 0.025, 0.14, main),
                box("PanelL", -0.185, 0, -0.05, 0.025, 0.22, 0.3, accent),
                box("PanelR", 0.185, 0, 0, 0.025, 0.22, 0.19, accent),
                box("Screen", 0.05, 0.245, 0.06, 0.14, 0.09, 0.01, CHARCOAL)]
    if style == 2:
        # A writing desk with a hutch of shelves at the back.
        p = table(main, accent, 0, w=0.36, d=0.18, h=0.21)
        p += [box("Hutch", 0, 0.23, 0.07, 0.36, 0.2, 0.04, main),
              box("HutchShelf", 0, 0.3, 0.05, 0.34, 0.012, 0.04, accent),
              box("Books", -0.08, 0.312, 0.05, 0.12, 0.05, 0.03, accent)]
        return p
    p = table(main, accent, 0, w=0.4, d=0.2, h=0.22)
    p.append(mesh("Drawers", (0.12, 0.15, 0), (0.12, 0.12, 0.18), main))
    p.append(mesh("Laptop", (-0.05, 0.24, 0.02), (0.12, 0.01, 0.08), STEEL))
    return p


def vanity(main, accent, style=0):
    if style == 1:
        # Drawers both sides and a round mirror.
        return [box("DrawersL", -0.12, 0, 0, 0.1, 0.2, 0.14, main),
                box("DrawersR", 0.12, 0, 0, 0.1, 0.2, 0.14, main),
                box("Top", 0, 0.2, 0, 0.36, 0.02, 0.15, accent),
                mesh("Mirror", (0, 0.34, 0.06), (0.2, 0.01, 0.2), SKY, shape="cylinder", rotation=[90, 0, 0]),
                mesh("Rim", (0, 0.34, 0.065), (0.22, 0.008, 0.22), accent, shape="cylinder", rotation=[90, 0, 0])]
    if style == 2:
        # A floating wall shelf with a tall mirror and a small stool tucked in.
        return [box("Shelf", 0, 0.18, 0.02, 0.32, 0.05, 0.12, main),
                box("Mirror", 0, 0.26, 0.075, 0.14, 0.24, 0.01, SKY),
                box("Frame", 0, 0.25, 0.078, 0.16, 0.26, 0.006, accent),
                cylinder("Stool", (0, 0.05, -0.02), 0.045, 0.1, accent)]
    p = table(main, accent, 0, w=0.34, d=0.14, h=0.2)
    p += [box("Drawer", 0, 0.17, -0.05, 0.14, 0.03, 0.04, accent),
          box("Mirror", 0, 0.22, 0.06, 0.2, 0.18, 0.01, SKY),
          box("Frame", 0, 0.215, 0.063, 0.22, 0.19, 0.006, main)]
    return p


def workbench(main, accent, style=0):
    if style == 1:
        # A bench with a pegboard and tools at the back.
        p = table(main, accent, 0, w=0.44, d=0.2, h=0.22)
        p += [box("Board", 0, 0.235, 0.09, 0.44, 0.22, 0.015, CREAM),
              box("Hammer", -0.12, 0.33, 0.08, 0.015, 0.08, 0.01, accent),
              box("Saw", 0.08, 0.3, 0.08, 0.1, 0.04, 0.008, STEEL),
              cylinder("Tape", (0.15, 0.38, 0.08), 0.02, 0.01, mat("Furniture/Mustard"))]
        return p
    if style == 2:
        # A folding bench on two sawhorses.
        p = [box("Top", 0, 0.2, 0, 0.44, 0.03, 0.18, main)]
        for x in (-0.15, 0.15):
            p += [mesh("HorseA%d" % int(x * 100), (x, 0.1, -0.03), (0.02, 0.22, 0.02), accent, rotation=[15, 0, 0]),
                  mesh("HorseB%d" % int(x * 100), (x, 0.1, 0.03), (0.02, 0.22, 0.02), accent, rotation=[-15, 0, 0])]
        return p
    # A heavy bench with a lower shelf and a vise.
    p = table(main, accent, 0, w=0.44, d=0.2, h=0.22)
    p += [box("Shelf", 0, 0.05, 0, 0.4, 0.02, 0.16, accent),
          box("Vise", 0.17, 0.235, -0.08, 0.06, 0.04, 0.05, CHARCOAL),
          rod("Handle", (0.17, 0.25, -0.11), 0.005, 0.08, STEEL)]
    return p


# ---- storage ------------------------------------------------------------------------------------

def nightstand(main, accent, style=0):
    if style == 1:
        # An open side table on legs.
        p = [box("Top", 0, 0.15, 0, 0.14, 0.02, 0.12, main), box("Shelf", 0, 0.05, 0, 0.12, 0.015, 0.1, accent)]
        p += legs4(0.14, 0.12, 0.15, accent, t=0.014, inset=0.01)
        return p
    if style == 2:
        # A round drum table with a drawer band.
        return [cylinder("Body", (0, 0.08, 0), 0.07, 0.16, main),
                cylinder("Band", (0, 0.11, 0), 0.072, 0.03, accent),
                cylinder("Top", (0, 0.162, 0), 0.075, 0.008, accent)]
    return [mesh("Body", (0, 0.08, 0), (0.14, 0.16, 0.12), main),
            mesh("Drawer", (0, 0.1, -0.061), (0.11, 0.05, 0.005), accent),
            mesh("Knob", (0, 0.1, -0.066), (0.015, 0.015, 0.01), BRASS)]


def dresser(main, accent, style=0):
    if style == 1:
        # A tall narrow chest of five drawers.
        p = [box("Body", 0, 0, 0, 0.22, 0.38, 0.14, main)]
        for i in range(5):
            p.append(box("Drawer%d" % i, 0, 0.02 + i * 0.072, -0.071, 0.19, 0.055, 0.004, accent))
        return p
    if style == 2:
        # A low chest of four drawers on legs.
        p = [box("Body", 0, 0.06, 0, 0.34, 0.18, 0.14, main)]
        for i, (x, y) in enumerate([(-1, 0), (1, 0), (-1, 1), (1, 1)]):
            p.append(box("Drawer%d" % i, x * 0.08, 0.075 + y * 0.085, -0.071, 0.15, 0.07, 0.004, accent))
        p += legs4(0.32, 0.12, 0.06, accent, t=0.02, round_legs=True)
        return p
    p = [mesh("Body", (0, 0.13, 0), (0.34, 0.26, 0.14), main)]
    for i, y in enumerate([0.06, 0.13, 0.2]):
        p.append(mesh("Drawer%d" % i, (0, y, -0.071), (0.3, 0.05, 0.004), accent))
    return p


def bookshelf(main, accent, style=0):
    if style == 1:
        # A ladder shelf leaning on the wall, shelves getting shallower upwards.
        p = [mesh("RailL", (-0.16, 0.25, 0.02), (0.02, 0.5, 0.02), main, rotation=[-10, 0, 0]),
             mesh("RailR", (0.16, 0.25, 0.02), (0.02, 0.5, 0.02), main, rotation=[-10, 0, 0])]
        for i in range(4):
            depth = 0.14 - i * 0.025
            p.append(box("Shelf%d" % i, 0, 0.05 + i * 0.12, 0.0 + i * 0.02, 0.32, 0.015, depth, main))
            p.append(box("Books%d" % i, -0.06 + i * 0.03, 0.065 + i * 0.12, 0.01 + i * 0.02, 0.12, 0.07,
                         depth * 0.7, accent))
        return p
    if style == 2:
        # A cube unit: a frame of two by three open cubes with books and a basket.
        p = [box("Back", 0, 0, 0.055, 0.34, 0.5, 0.01, main),
             box("SideL", -0.165, 0, 0, 0.01, 0.5, 0.12, main), box("SideR", 0.165, 0, 0, 0.01, 0.5, 0.12, main),
             box("Divider", 0, 0, 0, 0.01, 0.5, 0.12, main)]
        for i in range(4):
            p.append(box("Level%d" % i, 0, i * 0.163, 0, 0.34, 0.012, 0.12, main))
        p += [box("BooksA", -0.08, 0.012, 0, 0.12, 0.1, 0.09, accent), box("Basket", 0.08, 0.175, 0, 0.12, 0.1, 0.1, LINEN),
              box("BooksB", -0.08, 0.338, 0, 0.1, 0.09, 0.09, accent)]
        return p
    p = [mesh("Frame", (0, 0.25, 0), (0.34, 0.5, 0.12), main)]
    for i, y in enumerate([0.1, 0.24, 0.38]):
        p.append(mesh("Books%d" % i, (-0.02 + 0.02 * i, y + 0.04, -0.01), (0.26, 0.08, 0.09), accent))
    return p


def tv_stand(main, accent, style=0):
    if style == 1:
        # A low console on legs with a big screen on a foot.
        p = [box("Console", 0, 0.05, 0, 0.44, 0.08, 0.12, main), box("Foot", 0, 0.13, 0.01, 0.1, 0.01, 0.06, CHARCOAL),
             box("Neck", 0, 0.13, 0.02, 0.02, 0.04, 0.01, CHARCOAL), box("Screen", 0, 0.16, 0.02, 0.42, 0.24, 0.015, CHARCOAL)]
        p += legs4(0.42, 0.1, 0.05, accent, t=0.015, round_legs=True)
        return p
    if style == 2:
        # A media wall: two tall cabinets and the screen between them.
        return [box("TowerL", -0.17, 0, 0.01, 0.08, 0.42, 0.1, main),
                box("TowerR", 0.17, 0, 0.01, 0.08, 0.42, 0.1, main),
                box("Base", 0, 0, 0, 0.26, 0.08, 0.12, main),
                box("Screen", 0, 0.14, 0.04, 0.26, 0.16, 0.015, CHARCOAL),
                box("Shelf", 0, 0.34, 0.01, 0.26, 0.015, 0.1, accent)]
    return [mesh("Stand", (0, 0.07, 0), (0.42, 0.14, 0.12), main),
            mesh("Screen", (0, 0.27, 0.02), (0.36, 0.22, 0.02), CHARCOAL),
            mesh("Frame", (0, 0.27, 0.03), (0.38, 0.24, 0.01), accent)]


def filing_cabinet(main, accent, style=0):
    if style == 1:
        # A wide low lateral cabinet of two drawers, a tray on top.
        return [box("Body", 0, 0, 0, 0.3, 0.18, 0.14, main),
                box("Drawer0", 0, 0.02, -0.071, 0.27, 0.07, 0.004, accent),
                box("Drawer1", 0, 0.1, -0.071, 0.27, 0.07, 0.004, accent),
                box("Tray", 0.05, 0.18, 0, 0.12, 0.03, 0.09, CHARCOAL)]
    if style == 2:
        # A pedestal on wheels.
        p = [box("Body", 0, 0.025, 0, 0.13, 0.2, 0.15, main)]
        for i in range(3):
            p.append(box("Drawer%d" % i, 0, 0.035 + i * 0.065, -0.076, 0.11, 0.05, 0.004, accent))
        for i, (x, z) in enumerate([(-1, -1), (1, -1), (-1, 1), (1, 1)]):
            p.append(ball("Wheel%d" % i, (x * 0.05, 0.012, z * 0.06), 0.025, CHARCOAL))
        return p
    p = [box("Body", 0, 0, 0, 0.15, 0.4, 0.16, main)]
    for i in range(4):
        p += [box("Drawer%d" % i, 0, 0.015 + i * 0.097, -0.081, 0.13, 0.085, 0.004, accent),
              box("Handle%d" % i, 0, 0.07 + i * 0.097, -0.085, 0.05, 0.008, 0.008, STEEL)]
    return p


def sideboard(main, accent, style=0):
    if style == 1:
        # Drawers over doors on slim legs.
        p = [box("Body", 0, 0.06, 0, 0.5, 0.16, 0.14, main)]
        for i in range(3):
            p.append(box("Drawer%d" % i, (i - 1) * 0.16, 0.17, -0.071, 0.14, 0.04, 0.004, accent))
            p.append(box("Door%d" % i, (i - 1) * 0.16, 0.075, -0.071, 0.14, 0.08, 0.004, accent))
        p += legs4(0.48, 0.12, 0.06, accent, t=0.015)
        return p
    if style == 2:
        # An open shelf sideboard with baskets.
        p = [box("Top", 0, 0.2, 0, 0.5, 0.02, 0.14, main), box("Mid", 0, 0.1, 0, 0.48, 0.015, 0.13, main),
             box("EndL", -0.24, 0, 0, 0.02, 0.2, 0.14, main), box("EndR", 0.24, 0, 0, 0.02, 0.2, 0.14, main)]
        for i in range(3):
            p.append(box("Basket%d" % i, (i - 1) * 0.15, 0.005, 0, 0.12, 0.08, 0.11, accent))
        return p
    p = [box("Body", 0, 0.02, 0, 0.52, 0.2, 0.14, main), box("Plinth", 0, 0, 0, 0.5, 0.02, 0.12, CHARCOAL)]
    for i in range(3):
        p.append(box("Door%d" % i, (i - 1) * 0.17, 0.035, -0.071, 0.16, 0.17, 0.004, accent))
    return p


def wardrobe(main, accent, style=0):
    if style == 1:
        # Three doors, the middle one a mirror.
        return [box("Body", 0, 0, 0, 0.42, 0.6, 0.18, main),
                box("DoorL", -0.14, 0.02, -0.091, 0.13, 0.56, 0.004, accent),
                box("Mirror", 0, 0.02, -0.091, 0.13, 0.56, 0.004, SKY),
                box("DoorR", 0.14, 0.02, -0.091, 0.13, 0.56, 0.004, accent),
                box("Crown", 0, 0.6, 0, 0.44, 0.03, 0.2, accent)]
    if style == 2:
        # An open rail with clothes and a shelf below.
        p = [box("PostL", -0.19, 0, 0, 0.02, 0.55, 0.02, accent), box("PostR", 0.19, 0, 0, 0.02, 0.55, 0.02, accent),
             rod("Rail", (0, 0.53, 0), 0.008, 0.4, accent), box("Shelf", 0, 0.06, 0, 0.4, 0.02, 0.16, main)]
        for i, colour in enumerate([main, CREAM, SKY, main, LINEN]):
            p.append(box("Coat%d" % i, -0.14 + i * 0.07, 0.25, 0, 0.05, 0.26, 0.12, colour))
        return p
    return [box("Body", 0, 0, 0, 0.36, 0.58, 0.18, main),
            box("DoorL", -0.09, 0.02, -0.091, 0.17, 0.54, 0.004, accent),
            box("DoorR", 0.09, 0.02, -0.091, 0.17, 0.54, 0.004, accent),
            box("KnobL", -0.015, 0.28, -0.095, 0.01, 0.04, 0.008, BRASS),
            box("KnobR", 0.015, 0.28, -0.095, 0.01, 0.04, 0.008, BRASS)]


def china_cabinet(main, accent, style=0):
    p = [box("Base", 0, 0, 0, 0.3, 0.2, 0.14, main), box("Glass", 0, 0.2, 0, 0.28, 0.34, 0.12, SKY)]
    for i in range(3):
        p.append(box("Plate%d" % i, -0.08 + i * 0.08, 0.3, 0.03, 0.06, 0.06, 0.01, WHITE))
    p.append(box("Crown", 0, 0.54, 0, 0.32, 0.03, 0.15, accent))
    return p


def toy_shelf(main, accent, style=0):
    if style == 1:
        # A little house: a shelf with a roof.
        return [box("Body", 0, 0, 0, 0.26, 0.26, 0.12, main),
                box("Shelf", 0, 0.13, -0.005, 0.24, 0.012, 0.11, accent),
                mesh("RoofL", (-0.065, 0.3, 0), (0.16, 0.02, 0.13), accent, rotation=[0, 0, 30]),
                mesh("RoofR", (0.065, 0.3, 0), (0.16, 0.02, 0.13), accent, rotation=[0, 0, -30]),
                ball("Ball", (0.05, 0.18, -0.01), 0.06, mat("Furniture/Coral"))]
    if style == 2:
        # Three steps of shelves.
        p = []
        for i in range(3):
            p.append(box("Step%d" % i, -0.1 + i * 0.1, 0, 0, 0.1, 0.1 + i * 0.1, 0.12, main))
            p.append(box("Toy%d" % i, -0.1 + i * 0.1, 0.1 + i * 0.1, 0, 0.05, 0.05, 0.05, accent))
        return p
    p = [box("Frame", 0, 0, 0, 0.32, 0.2, 0.13, main)]
    for i, colour in enumerate([accent, mat("Furniture/Coral"), SKY]):
        p.append(box("Bin%d" % i, (i - 1) * 0.1, 0.02, -0.01, 0.09, 0.08, 0.11, colour))
    return p


def shelf_rack(main, accent, style=0):
    if style == 1:
        # Wall shelves on brackets.
        p = []
        for i in range(3):
            p += [box("Shelf%d" % i, 0, 0.15 + i * 0.13, 0.02, 0.34, 0.015, 0.1, main),
                  box("Can%d" % i, -0.1 + i * 0.08, 0.165 + i * 0.13, 0.02, 0.05, 0.06, 0.05, accent)]
        p += [box("Rail", -0.13, 0.1, 0.065, 0.015, 0.4, 0.01, STEEL), box("Rail2", 0.13, 0.1, 0.065, 0.015, 0.4, 0.01, STEEL)]
        return p
    if style == 2:
        # A corner unit: two shelves meeting at a post.
        p = [box("Post", 0, 0, 0, 0.02, 0.45, 0.02, accent)]
        for i in range(3):
            p += [box("ShelfA%d" % i, 0.08, 0.08 + i * 0.15, 0, 0.16, 0.012, 0.1, main),
                  box("ShelfB%d" % i, 0, 0.08 + i * 0.15, 0.08, 0.1, 0.012, 0.16, main)]
        p.append(box("Crate", 0.08, 0.092, 0, 0.1, 0.07, 0.08, accent))
        return p
    # Metal shelving of four levels with boxes.
    p = legs4(0.34, 0.14, 0.48, STEEL, t=0.015, inset=0.008)
    for i in range(4):
        p.append(box("Level%d" % i, 0, 0.02 + i * 0.15, 0, 0.34, 0.012, 0.14, main))
    p += [box("BoxA", -0.08, 0.032, 0, 0.12, 0.08, 0.1, accent), box("BoxB", 0.07, 0.182, 0, 0.14, 0.07, 0.1, accent)]
    return p


def tool_cabinet(main, accent, style=0):
    if style == 1:
        # A tall two-door locker.
        return [box("Body", 0, 0, 0, 0.22, 0.5, 0.14, main),
                box("DoorL", -0.054, 0.02, -0.071, 0.1, 0.46, 0.004, accent),
                box("DoorR", 0.054, 0.02, -0.071, 0.1, 0.46, 0.004, accent),
                box("Vents", 0, 0.4, -0.074, 0.18, 0.04, 0.004, CHARCOAL)]
    if style == 2:
        # An open rack of stacking bins.
        p = [box("Back", 0, 0, 0.05, 0.28, 0.4, 0.01, main)]
        for i in range(3):
            for j in range(2):
                p.append(mesh("Bin%d%d" % (i, j), (-0.07 + j * 0.14, 0.06 + i * 0.12, 0), (0.12, 0.08, 0.1),
                              accent if (i + j) % 2 else mat("Furniture/Mustard"), rotation=[-8, 0, 0]))
        return p
    # A rolling tool chest of red drawers.
    p = [box("Body", 0, 0.03, 0, 0.26, 0.3, 0.16, main)]
    for i in range(5):
        p.append(box("Drawer%d" % i, 0, 0.045 + i * 0.055, -0.081, 0.24, 0.045, 0.004, accent))
    for i, (x, z) in enumerate([(-1, -1), (1, -1), (-1, 1), (1, 1)]):
        p.append(ball("Wheel%d" % i, (x * 0.11, 0.015, z * 0.06), 0.03, CHARCOAL))
    p.append(rod("Handle", (0, 0.36, -0.085), 0.006, 0.2, STEEL))
    return p


def toy_chest(main, accent, style=0):
    if style == 1:
        # A toy barrel.
        return [cylinder("Barrel", (0, 0.09, 0), 0.09, 0.18, main),
                cylinder("Hoop", (0, 0.12, 0), 0.093, 0.02, accent),
                ball("Teddy", (0, 0.2, 0), 0.08, mat("Furniture/Mustard"))]
    return [box("Chest", 0, 0, 0, 0.26, 0.14, 0.14, main),
            box("Lid", 0, 0.14, 0, 0.27, 0.025, 0.15, accent),
            box("Star", 0, 0.05, -0.072, 0.06, 0.06, 0.004, mat("Furniture/Mustard"))]


def trunk(main, accent, style=0):
    if style == 1:
        # A domed steamer trunk.
        return [box("Body", 0, 0, 0, 0.3, 0.12, 0.16, main),
                rod("Dome", (0, 0.12, 0), 0.08, 0.3, main, axis="x"),
                box("StrapL", -0.08, 0, 0, 0.02, 0.2, 0.165, accent),
                box("StrapR", 0.08, 0, 0, 0.02, 0.2, 0.165, accent),
                box("Lock", 0, 0.1, -0.083, 0.03, 0.03, 0.006, BRASS)]
    if style == 2:
        # A stack of old suitcases.
        return [box("Case0", 0, 0, 0, 0.3, 0.08, 0.16, main),
                box("Case1", 0.01, 0.08, 0, 0.26, 0.07, 0.14, accent),
                box("Case2", -0.01, 0.15, 0, 0.2, 0.06, 0.12, main),
                box("Grip", -0.01, 0.21, 0, 0.06, 0.015, 0.02, CHARCOAL)]
    return [box("Body", 0, 0, 0, 0.3, 0.14, 0.16, main), box("Lid", 0, 0.14, 0, 0.31, 0.03, 0.17, accent),
            box("Band", 0, 0.06, 0, 0.305, 0.02, 0.165, accent),
            box("Lock", 0, 0.11, -0.083, 0.03, 0.03, 0.006, BRASS)]


def laundry_basket(main, accent, style=0):
    if style == 1:
        # A square hamper with a lid.
        return [box("Hamper", 0, 0, 0, 0.16, 0.2, 0.14, main), box("Lid", 0, 0.2, 0, 0.17, 0.02, 0.15, accent)]
    return [cylinder("Basket", (0, 0.07, 0), 0.1, 0.14, main), cylinder("Rim", (0, 0.14, 0), 0.105, 0.015, accent),
            ball("Clothes", (0, 0.14, 0), (0.16, 0.06, 0.16), CREAM)]


# ---- beds ---------------------------------------------------------------------------------------

def bed(main, accent, style=0):
    wood = OAK
    if style == 1:
        # A four-poster bed.
        p = [mesh("Frame", (0, 0.05, 0), (0.42, 0.08, 0.6), wood),
             mesh("Mattress", (0, 0.12, -0.01), (0.4, 0.06, 0.56), WHITE),
             mesh("Duvet", (0, 0.155, -0.08), (0.41, 0.02, 0.4), main),
             mesh("PillowL", (-0.1, 0.17, 0.22), (0.15, 0.04, 0.09), accent),
             mesh("PillowR", (0.1, 0.17, 0.22), (0.15, 0.04, 0.09), accent)]
        for i, (x, z) in enumerate([(-1, -1), (1, -1), (-1, 1), (1, 1)]):
            p.append(cylinder("Post%d" % i, (x * 0.2, 0.21, z * 0.285), 0.012, 0.42, wood))
        p += [box("RailL", -0.2, 0.4, 0, 0.02, 0.02, 0.58, wood), box("RailR", 0.2, 0.4, 0, 0.02, 0.02, 0.58, wood)]
        return p
    if style == 2:
        # A low platform bed with a padded headboard with a rounded top.
        return [box("Platform", 0, 0, -0.01, 0.48, 0.05, 0.58, WALNUT),
                mesh("Mattress", (0, 0.08, -0.02), (0.4, 0.06, 0.52), WHITE),
                mesh("Duvet", (0, 0.115, -0.09), (0.42, 0.02, 0.36), main),
                rod("PillowL", (-0.1, 0.13, 0.19), 0.03, 0.16, accent),
                rod("PillowR", (0.1, 0.13, 0.19), 0.03, 0.16, accent),
                box("Headboard", 0, 0.05, 0.28, 0.46, 0.16, 0.04, main),
                rod("HeadTop", (0, 0.21, 0.28), 0.02, 0.46, main)]
    return [mesh("Frame", (0, 0.05, 0), (0.42, 0.08, 0.6), wood),
            mesh("Mattress", (0, 0.12, -0.01), (0.4, 0.06, 0.56), WHITE),
            mesh("Duvet", (0, 0.155, -0.08), (0.41, 0.02, 0.4), main),
            mesh("Pillow", (0, 0.17, 0.22), (0.3, 0.04, 0.1), accent),
            mesh("Headboard", (0, 0.2, 0.29), (0.44, 0.32, 0.03), wood)]


def crib(main, accent, style=0):
    if style == 1:
        # A round crib on a ring of posts.
        p = [cylinder("Base", (0, 0.1, 0), 0.17, 0.04, main), cylinder("Mattress", (0, 0.125, 0), 0.16, 0.02, WHITE),
             cylinder("Ring", (0, 0.26, 0), 0.17, 0.015, main)]
        for i in range(8):
            a = i * math.pi / 4
            p.append(cylinder("Post%d" % i, (0.165 * math.cos(a), 0.14, 0.165 * math.sin(a)), 0.006, 0.24, accent))
        return p
    if style == 2:
        # A cradle on rockers with a hood.
        return [mesh("RockerF", (0, 0.02, -0.12), (0.26, 0.03, 0.02), accent, rotation=[0, 0, 0]),
                mesh("RockerB", (0, 0.02, 0.12), (0.26, 0.03, 0.02), accent),
                ball("Basket", (0, 0.13, 0), (0.32, 0.16, 0.22), main),
                ball("Hood", (0.1, 0.19, 0), (0.14, 0.16, 0.22), accent),
                box("Sheet", -0.02, 0.17, 0, 0.22, 0.01, 0.16, WHITE)]
    # A slatted cot.
    p = [box("Base", 0, 0.08, 0, 0.34, 0.04, 0.2, main), box("Mattress", 0, 0.12, 0, 0.32, 0.03, 0.18, WHITE),
         box("RailF", 0, 0.24, -0.1, 0.34, 0.02, 0.02, main), box("RailB", 0, 0.24, 0.1, 0.34, 0.02, 0.02, main),
         box("EndL", -0.17, 0, 0, 0.02, 0.28, 0.22, main), box("EndR", 0.17, 0, 0, 0.02, 0.28, 0.22, main)]
    for i in range(5):
        p.append(box("Slat%d" % i, -0.12 + i * 0.06, 0.12, -0.1, 0.008, 0.12, 0.008, accent))
    return p


def bunk_bed(main, accent, style=0):
    def bunk(y, name, m, a):
        return [box(name + "Frame", 0, y, 0, 0.3, 0.04, 0.5, m), box(name + "Mattress", 0, y + 0.04, 0, 0.28, 0.04, 0.48, WHITE),
                box(name + "Duvet", 0, y + 0.08, -0.06, 0.29, 0.015, 0.34, a)]
    if style == 1:
        # A loft bed with a desk under it.
        p = bunk(0.34, "Top", main, accent)
        p += legs4(0.3, 0.5, 0.46, main, t=0.03, inset=0.015)
        p += [box("Desk", 0, 0.16, -0.05, 0.28, 0.02, 0.3, OAK), box("Rail", 0, 0.42, -0.24, 0.3, 0.04, 0.015, main)]
        return p
    if style == 2:
        # A bed with a trundle pulled out in front.
        p = bunk(0.02, "Bed", main, accent) + [box("HeadBoard", 0, 0, 0.25, 0.32, 0.26, 0.03, main)]
        p += [box("Trundle", 0.02, 0, -0.1, 0.28, 0.05, 0.42, accent),
              box("TrundleMattress", 0.02, 0.05, -0.1, 0.26, 0.02, 0.4, WHITE)]
        return p
    p = bunk(0.04, "Low", main, accent) + bunk(0.3, "Top", main, SKY)
    p += legs4(0.3, 0.5, 0.44, main, t=0.03, inset=0.015)
    p += [mesh("Ladder", (0.16, 0.2, -0.2), (0.02, 0.42, 0.02), accent, rotation=[-10, 0, 0]),
          mesh("Ladder2", (0.16, 0.2, -0.12), (0.02, 0.42, 0.02), accent, rotation=[-10, 0, 0])]
    return p


def daybed(main, accent, style=0):
    if style == 1:
        # A chaise longue with a tilted back end.
        return [box("Base", 0, 0.03, 0, 0.42, 0.08, 0.18, main),
                mesh("Back", (-0.15, 0.16, 0), (0.14, 0.04, 0.18), main, rotation=[0, 0, -35]),
                box("Cushion", 0.05, 0.11, 0, 0.28, 0.025, 0.16, accent)] + \
            legs4(0.4, 0.16, 0.03, WALNUT, t=0.02, round_legs=True)
    if style == 2:
        # A futon folded into a sofa on a low slatted frame.
        p = [box("Frame", 0, 0, 0, 0.44, 0.06, 0.24, OAK),
             box("Mat", 0, 0.06, -0.02, 0.42, 0.05, 0.2, main),
             mesh("MatBack", (0, 0.15, 0.1), (0.42, 0.16, 0.05), main, rotation=[-12, 0, 0]),
             rod("Roll", (0, 0.12, -0.1), 0.025, 0.42, accent)]
        return p
    # A daybed with three sides.
    return [box("Base", 0, 0.05, 0, 0.44, 0.06, 0.22, main), box("Mattress", 0, 0.11, 0, 0.42, 0.04, 0.2, WHITE),
            box("Back", 0, 0.05, 0.1, 0.44, 0.22, 0.02, main),
            box("EndL", -0.21, 0.05, 0, 0.02, 0.17, 0.22, main), box("EndR", 0.21, 0.05, 0, 0.02, 0.17, 0.22, main),
            box("Cover", 0, 0.15, -0.02, 0.38, 0.01, 0.14, accent)] + legs4(0.42, 0.2, 0.05, accent, t=0.02)


# ---- lights, plants and small things ------------------------------------------------------------

def lamp(main, accent, style=0):
    if style == 1:
        # A globe lamp.
        return [cylinder("Base", (0, 0.015, 0), 0.03, 0.03, accent),
                cylinder("Pole", (0, 0.05, 0), 0.006, 0.05, accent),
                ball("Globe", (0, 0.12, 0), 0.1, main)]
    if style == 2:
        # A square shade on a wide block base.
        return [box("Base", 0, 0, 0, 0.06, 0.05, 0.06, accent),
                cylinder("Pole", (0, 0.08, 0), 0.005, 0.06, accent),
                box("Shade", 0, 0.1, 0, 0.09, 0.07, 0.09, main)]
    return [cylinder("Base", (0, 0.01, 0), 0.03, 0.02, accent),
            cylinder("Pole", (0, 0.07, 0), 0.006, 0.1, accent),
            cylinder("Shade", (0, 0.14, 0), 0.045, 0.07, main)]


def floor_lamp(main, accent, style=0):
    if style == 1:
        # An arc lamp: the pole bends over and a globe hangs at its end.
        return [box("Base", 0, 0, 0, 0.08, 0.025, 0.08, accent),
                cylinder("Pole", (0, 0.2, 0), 0.007, 0.38, accent),
                mesh("Arm", (0.05, 0.41, 0), (0.012, 0.14, 0.012), accent, shape="cylinder", rotation=[0, 0, -60]),
                ball("Globe", (0.11, 0.4, 0), 0.08, main)]
    if style == 2:
        # A tripod lamp with a wide drum shade.
        return [mesh("LegA", (0, 0.19, -0.03), (0.012, 0.2, 0.012), accent, shape="cylinder", rotation=[-10, 0, 0]),
                mesh("LegB", (-0.026, 0.19, 0.015), (0.012, 0.2, 0.012), accent, shape="cylinder", rotation=[5, 0, 9]),
                mesh("LegC", (0.026, 0.19, 0.015), (0.012, 0.2, 0.012), accent, shape="cylinder", rotation=[5, 0, -9]),
                cylinder("Shade", (0, 0.42, 0), 0.085, 0.09, main)]
    return [cylinder("Base", (0, 0.01, 0), 0.045, 0.02, accent),
            cylinder("Pole", (0, 0.22, 0), 0.008, 0.42, accent),
            cylinder("Shade", (0, 0.44, 0), 0.07, 0.1, main)]


def plant(main, accent, style=0):
    if style == 1:
        # A cactus in a square pot.
        return [box("Pot", 0, 0, 0, 0.09, 0.08, 0.09, accent),
                cylinder("Trunk", (0, 0.16, 0), 0.03, 0.18, main),
                cylinder("ArmL", (-0.045, 0.17, 0), 0.015, 0.07, main),
                cylinder("ArmR", (0.045, 0.2, 0), 0.015, 0.08, main)]
    if style == 2:
        # A palm: a thin trunk and fronds.
        p = [cylinder("Pot", (0, 0.06, 0), 0.045, 0.12, accent), cylinder("Trunk", (0, 0.2, 0), 0.01, 0.18, WALNUT)]
        for i, yaw in enumerate([0, 60, 120, 180, 240, 300]):
            p.append(mesh("Frond%d" % i, (0, 0.28, 0), (0.2, 0.008, 0.05), main, rotation=[0, yaw, 20]))
        return p
    return [cylinder("Pot", (0, 0.05, 0), 0.05, 0.1, accent),
            mesh("Leaves", (0, 0.17, 0), (0.16, 0.16, 0.16), main, shape="sphere"),
            mesh("Top", (0.02, 0.26, 0.01), (0.09, 0.09, 0.09), main, shape="sphere")]


def planter(main, accent, style=0):
    if style == 1:
        # A tall pot with a young tree.
        return [cylinder("Pot", (0, 0.09, 0), 0.06, 0.18, main), cylinder("Trunk", (0, 0.25, 0), 0.008, 0.16, WALNUT),
                ball("Crown", (0, 0.35, 0), (0.14, 0.12, 0.14), accent)]
    if style == 2:
        # Three pots on a step stand.
        p = []
        for i in range(3):
            p += [box("Step%d" % i, -0.1 + i * 0.1, 0, 0, 0.09, 0.04 + i * 0.06, 0.1, main),
                  cylinder("Pot%d" % i, (-0.1 + i * 0.1, 0.07 + i * 0.06, 0), 0.03, 0.06, POT),
                  ball("Leaves%d" % i, (-0.1 + i * 0.1, 0.12 + i * 0.06, 0), 0.07, accent)]
        return p
    # A long trough with three bushes.
    p = [box("Trough", 0, 0, 0, 0.36, 0.09, 0.1, main)]
    for i in range(3):
        p.append(ball("Bush%d" % i, ((i - 1) * 0.11, 0.12, 0), (0.11, 0.09, 0.09), accent))
    return p


def vase(main, accent, style=0):
    if style == 1:
        # A round vase with stems.
        return [ball("Body", (0, 0.035, 0), 0.07, main),
                cylinder("StemA", (0.01, 0.09, 0), 0.003, 0.06, LEAF),
                cylinder("StemB", (-0.01, 0.095, 0), 0.003, 0.07, LEAF),
                ball("FlowerA", (0.01, 0.125, 0), 0.025, accent),
                ball("FlowerB", (-0.01, 0.135, 0), 0.025, accent)]
    if style == 2:
        # A tall bottle vase with one stem.
        return [cylinder("Body", (0, 0.05, 0), 0.02, 0.1, main),
                cylinder("Neck", (0, 0.11, 0), 0.008, 0.03, main),
                cylinder("Stem", (0, 0.14, 0), 0.002, 0.05, LEAF),
                ball("Bloom", (0, 0.165, 0), 0.022, accent)]
    return [cylinder("Body", (0, 0.04, 0), 0.025, 0.08, main),
            mesh("Flowers", (0, 0.1, 0), (0.06, 0.05, 0.06), accent, shape="sphere")]


def rug(main, accent, style=0):
    if style == 1:
        return [cylinder("Rug", (0, 0.004, 0), 0.22, 0.008, main),
                cylinder("Inner", (0, 0.005, 0), 0.16, 0.008, accent)]
    if style == 2:
        p = [box("Runner", 0, 0, 0, 0.22, 0.008, 0.6, main)]
        for i in range(3):
            p.append(box("Stripe%d" % i, 0, 0.001, -0.18 + i * 0.18, 0.22, 0.008, 0.05, accent))
        return p
    return [mesh("Rug", (0, 0.004, 0), (0.5, 0.008, 0.34), main),
            mesh("Border", (0, 0.005, 0), (0.42, 0.008, 0.26), accent)]


def easel(main, accent, style=0):
    return [mesh("LegL", (-0.05, 0.2, 0), (0.015, 0.4, 0.015), main, rotation=[-8, 0, 8]),
            mesh("LegR", (0.05, 0.2, 0), (0.015, 0.4, 0.015), main, rotation=[-8, 0, -8]),
            mesh("LegB", (0, 0.18, 0.06), (0.015, 0.38, 0.015), main, rotation=[20, 0, 0]),
            box("Ledge", 0, 0.14, -0.02, 0.16, 0.015, 0.03, main),
            mesh("Canvas", (0, 0.26, -0.01), (0.18, 0.2, 0.01), accent, rotation=[-8, 0, 0])]


def menu_board(main, accent, style=0):
    # An A-frame chalkboard.
    return [mesh("Front", (0, 0.14, -0.03), (0.16, 0.26, 0.012), main, rotation=[-12, 0, 0]),
            mesh("Back", (0, 0.14, 0.03), (0.16, 0.26, 0.012), main, rotation=[12, 0, 0]),
            mesh("Board", (0, 0.15, -0.038), (0.13, 0.19, 0.004), CHARCOAL, rotation=[-12, 0, 0]),
            mesh("Chalk", (0, 0.19, -0.043), (0.08, 0.01, 0.002), accent, rotation=[-12, 0, 0])]


def parasol(main, accent, style=0):
    return [cylinder("Base", (0, 0.015, 0), 0.06, 0.03, CHARCOAL), cylinder("Pole", (0, 0.25, 0), 0.008, 0.48, accent),
            mesh("Canopy", (0, 0.47, 0), (0.42, 0.03, 0.42), main, shape="cylinder"),
            mesh("Top", (0, 0.5, 0), (0.26, 0.03, 0.26), main, shape="cylinder"),
            ball("Finial", (0, 0.53, 0), 0.025, accent)]


# ---- kitchen, bathroom and laundry --------------------------------------------------------------

def fridge(main, accent, style=0):
    if style == 1:
        # Side by side: wider, split down the middle.
        return [box("Body", 0, 0, 0, 0.3, 0.6, 0.2, main),
                box("Split", 0, 0.01, -0.101, 0.006, 0.58, 0.004, accent),
                box("HandleL", -0.02, 0.25, -0.106, 0.01, 0.16, 0.01, accent),
                box("HandleR", 0.02, 0.25, -0.106, 0.01, 0.16, 0.01, accent),
                box("Dispenser", -0.08, 0.35, -0.102, 0.06, 0.09, 0.004, CHARCOAL)]
    if style == 2:
        # A rounded retro fridge, shorter, with a chrome handle.
        return [box("Body", 0, 0, 0, 0.22, 0.44, 0.2, main),
                rod("Crown", (0, 0.44, 0), 0.1, 0.22, main, axis="x"),
                box("Split", 0, 0.36, -0.101, 0.21, 0.006, 0.004, accent),
                box("Handle", 0.07, 0.22, -0.11, 0.02, 0.08, 0.016, STEEL),
                box("Plinth", 0, 0, -0.01, 0.2, 0.03, 0.19, CHARCOAL)]
    return [mesh("Body", (0, 0.3, 0), (0.22, 0.6, 0.2), main),
            mesh("Split", (0, 0.4, -0.101), (0.21, 0.006, 0.004), accent),
            mesh("Handle", (0.08, 0.48, -0.105), (0.012, 0.1, 0.01), accent),
            mesh("Handle2", (0.08, 0.25, -0.105), (0.012, 0.12, 0.01), accent)]


def counter(main, accent, style=0):
    if style == 1:
        # With a sink and a tap.
        return [box("Cabinet", 0, 0, 0, 0.5, 0.24, 0.18, main),
                box("Top", 0, 0.24, 0, 0.52, 0.025, 0.2, accent),
                box("Basin", -0.08, 0.245, -0.01, 0.16, 0.012, 0.12, STEEL),
                cylinder("Tap", (-0.08, 0.29, 0.07), 0.008, 0.08, STEEL),
                rod("Spout", (-0.08, 0.325, 0.045), 0.006, 0.05, STEEL, axis="z"),
                box("DoorL", -0.125, 0.02, -0.091, 0.22, 0.2, 0.004, accent),
                box("DoorR", 0.125, 0.02, -0.091, 0.22, 0.2, 0.004, accent)]
    if style == 2:
        # With a hob and an oven.
        p = [box("Cabinet", 0, 0, 0, 0.5, 0.24, 0.18, main), box("Top", 0, 0.24, 0, 0.52, 0.025, 0.2, accent),
             box("Oven", 0.1, 0.03, -0.091, 0.2, 0.16, 0.004, CHARCOAL),
             box("OvenHandle", 0.1, 0.18, -0.096, 0.14, 0.01, 0.01, STEEL)]
        for i, (x, z) in enumerate([(-1, -1), (1, -1), (-1, 1), (1, 1)]):
            p.append(cylinder("Burner%d" % i, (0.1 + x * 0.05, 0.27, z * 0.045), 0.025, 0.01, CHARCOAL))
        return p
    return [mesh("Cabinet", (0, 0.12, 0), (0.5, 0.24, 0.18), main),
            mesh("Top", (0, 0.25, 0), (0.52, 0.025, 0.2), accent),
            mesh("Doors", (0, 0.12, -0.091), (0.46, 0.2, 0.004), accent)]


def coffee_bar(main, accent, style=0):
    def machine(x):
        return [box("Machine", x, 0.265, 0.02, 0.12, 0.12, 0.1, STEEL),
                box("Group", x, 0.3, -0.04, 0.05, 0.02, 0.03, CHARCOAL),
                cylinder("Cup", (x, 0.28, -0.045), 0.012, 0.025, WHITE)]
    if style == 1:
        # A corner counter with a display of cups.
        p = [box("Counter", 0, 0, 0, 0.46, 0.24, 0.18, main), box("Top", 0, 0.24, 0, 0.48, 0.025, 0.2, accent),
             box("Return", -0.19, 0, -0.17, 0.1, 0.24, 0.16, main), box("ReturnTop", -0.19, 0.24, -0.17, 0.11, 0.025, 0.17, accent)]
        p += machine(0.1)
        for i in range(4):
            p.append(cylinder("Mug%d" % i, (-0.19 + (i % 2) * 0.04, 0.28, -0.2 + (i // 2) * 0.05), 0.013, 0.03, WHITE))
        return p
    if style == 2:
        # A coffee cart on wheels with an awning.
        p = [box("Cart", 0, 0.05, 0, 0.4, 0.2, 0.16, main), box("Top", 0, 0.25, 0, 0.42, 0.02, 0.17, accent),
             box("PostL", -0.19, 0.27, 0.06, 0.015, 0.22, 0.015, accent), box("PostR", 0.19, 0.27, 0.06, 0.015, 0.22, 0.015, accent),
             mesh("Awning", (0, 0.5, 0.0), (0.44, 0.02, 0.2), main, rotation=[-15, 0, 0])]
        p += [cylinder("WheelL", (-0.12, 0.04, -0.08), 0.04, 0.02, CHARCOAL),
              cylinder("WheelR", (0.12, 0.04, -0.08), 0.04, 0.02, CHARCOAL)]
        p += machine(0.08)
        return p
    p = [box("Counter", 0, 0, 0, 0.5, 0.24, 0.18, main), box("Top", 0, 0.24, 0, 0.52, 0.025, 0.2, accent),
         box("Panel", 0, 0.02, -0.091, 0.46, 0.2, 0.004, accent)]
    p += machine(0.12)
    p.append(box("Grinder", -0.06, 0.265, 0.03, 0.05, 0.1, 0.05, CHARCOAL))
    return p


def display_case(main, accent, style=0):
    cake = mat("Furniture/Rose")
    if style == 1:
        # A tiered cake stand on a small table.
        p = table(main, accent, 0, w=0.26, d=0.18, h=0.2)
        for i in range(3):
            p += [cylinder("Tier%d" % i, (0, 0.23 + i * 0.07, 0), 0.09 - i * 0.02, 0.01, WHITE),
                  cylinder("Cake%d" % i, (0, 0.25 + i * 0.07, 0), 0.05 - i * 0.012, 0.035, cake)]
        p.append(cylinder("Stem", (0, 0.3, 0), 0.006, 0.16, STEEL))
        return p
    if style == 2:
        # A tall glass drinks fridge.
        p = [box("Body", 0, 0, 0, 0.2, 0.5, 0.18, main), box("Glass", 0, 0.04, -0.091, 0.17, 0.42, 0.004, SKY)]
        for i in range(3):
            for j in range(3):
                p.append(cylinder("Bottle%d%d" % (i, j), (-0.05 + j * 0.05, 0.07 + i * 0.14, -0.03), 0.015, 0.08,
                                  [accent, cake, LEAF][j]))
        return p
    # A counter-height glass case of cakes.
    p = [box("Base", 0, 0, 0, 0.4, 0.2, 0.18, main), box("Glass", 0, 0.2, 0, 0.4, 0.14, 0.18, SKY),
         box("Top", 0, 0.34, 0, 0.41, 0.015, 0.19, accent)]
    for i in range(3):
        p.append(cylinder("Cake%d" % i, (-0.12 + i * 0.12, 0.23, 0), 0.035, 0.04, cake))
    return p


def bathtub(main, accent, style=0):
    if style == 1:
        # A clawfoot tub: a rounded body on four feet.
        return [mesh("Tub", (0, 0.12, 0), (0.2, 0.25, 0.24), main, shape="cylinder", rotation=[0, 0, 90]),
                box("Rim", 0, 0.15, 0, 0.46, 0.02, 0.2, main),
                box("Water", 0, 0.158, 0, 0.42, 0.01, 0.17, SKY),
                box("Tap", 0.21, 0.17, 0, 0.02, 0.06, 0.02, accent)] + \
            [ball("Foot%d" % i, (x * 0.17, 0.02, z * 0.07), 0.04, accent) for i, (x, z) in
             enumerate([(-1, -1), (1, -1), (-1, 1), (1, 1)])]
    if style == 2:
        # A walk-in shower: a low tray, a glass screen and a rain head.
        return [box("Tray", 0, 0, 0, 0.5, 0.03, 0.24, main),
                box("Glass", -0.05, 0.03, -0.11, 0.34, 0.4, 0.008, SKY),
                cylinder("Riser", (0.2, 0.22, 0.1), 0.008, 0.4, accent),
                rod("Arm", (0.2, 0.42, 0.07), 0.006, 0.07, accent, axis="z"),
                cylinder("Head", (0.2, 0.41, 0.04), 0.035, 0.01, accent)]
    return [mesh("Tub", (0, 0.08, 0), (0.5, 0.16, 0.24), main),
            mesh("Water", (0, 0.155, 0), (0.44, 0.01, 0.18), SKY),
            mesh("Tap", (0.22, 0.2, 0), (0.02, 0.06, 0.02), accent)]


def sink(main, accent, style=0):
    if style == 1:
        # A pedestal basin under a round mirror.
        return [cylinder("Pedestal", (0, 0.09, 0), 0.035, 0.18, main),
                box("Basin", 0, 0.18, 0, 0.2, 0.05, 0.13, main),
                cylinder("Tap", (0, 0.24, 0.05), 0.006, 0.03, accent),
                mesh("Mirror", (0, 0.37, 0.075), (0.16, 0.008, 0.16), SKY, shape="cylinder", rotation=[90, 0, 0]),
                mesh("Rim", (0, 0.37, 0.078), (0.18, 0.006, 0.18), accent, shape="cylinder", rotation=[90, 0, 0])]
    if style == 2:
        # A floating shelf with a bowl basin and a wide mirror.
        return [box("Shelf", 0, 0.14, 0.0, 0.26, 0.06, 0.15, main),
                cylinder("Bowl", (0, 0.225, 0), 0.05, 0.05, WHITE),
                box("Mirror", 0, 0.28, 0.072, 0.24, 0.14, 0.01, SKY),
                cylinder("Tap", (0.07, 0.23, 0.04), 0.005, 0.06, accent)]
    return [mesh("Cabinet", (0, 0.1, 0), (0.24, 0.2, 0.16), main),
            mesh("Basin", (0, 0.21, 0), (0.2, 0.03, 0.13), WHITE),
            mesh("Mirror", (0, 0.36, 0.075), (0.16, 0.2, 0.01), accent)]


def washer(main, accent, style=0):
    def door(y, name):
        return [mesh(name, (0, y, -0.101), (0.11, 0.006, 0.11), SKY, shape="cylinder", rotation=[90, 0, 0]),
                mesh(name + "Rim", (0, y, -0.1), (0.13, 0.004, 0.13), accent, shape="cylinder", rotation=[90, 0, 0])]
    if style == 1:
        # A top loader: the lid on top and the dials on a back panel.
        return [box("Body", 0, 0, 0, 0.2, 0.24, 0.2, main), box("Lid", 0, 0.24, -0.01, 0.17, 0.008, 0.15, accent),
                box("Panel", 0, 0.24, 0.085, 0.2, 0.06, 0.03, main),
                cylinder("Dial", (0.05, 0.27, 0.068), 0.015, 0.008, CHARCOAL)]
    if style == 2:
        # A washer and dryer stacked.
        return [box("Body", 0, 0, 0, 0.2, 0.48, 0.2, main), box("Seam", 0, 0.24, -0.101, 0.2, 0.006, 0.004, accent)] + \
            door(0.12, "WasherDoor") + door(0.36, "DryerDoor")
    return [box("Body", 0, 0, 0, 0.2, 0.24, 0.2, main),
            box("Panel", 0, 0.2, -0.101, 0.2, 0.03, 0.004, accent),
            cylinder("Dial", (0.06, 0.215, -0.105), 0.012, 0.01, CHARCOAL)] + door(0.1, "Door")


def drying_rack(main, accent, style=0):
    if style == 1:
        # A tall upright rack with bars.
        p = [box("PostL", -0.14, 0, 0, 0.015, 0.42, 0.015, main), box("PostR", 0.14, 0, 0, 0.015, 0.42, 0.015, main),
             box("FootL", -0.14, 0, 0, 0.02, 0.01, 0.14, main), box("FootR", 0.14, 0, 0, 0.02, 0.01, 0.14, main)]
        for i in range(4):
            p.append(rod("Bar%d" % i, (0, 0.12 + i * 0.09, 0), 0.005, 0.28, main))
        p += [box("Towel", -0.05, 0.3, 0, 0.1, 0.12, 0.01, accent), box("Shirt", 0.06, 0.13, 0, 0.1, 0.08, 0.01, CREAM)]
        return p
    if style == 2:
        # A flat rack with folding wings.
        p = [box("Centre", 0, 0.22, 0, 0.2, 0.01, 0.2, main),
             mesh("WingL", (-0.15, 0.2, 0), (0.12, 0.01, 0.2), main, rotation=[0, 0, 25]),
             mesh("WingR", (0.15, 0.2, 0), (0.12, 0.01, 0.2), main, rotation=[0, 0, -25]),
             box("Sock", 0.05, 0.23, 0.03, 0.04, 0.005, 0.08, accent)]
        p += legs4(0.18, 0.18, 0.22, main, t=0.012, inset=0.01)
        return p
    # A folding A-frame with laundry over its rails.
    p = [mesh("FrameF", (0, 0.14, -0.05), (0.3, 0.28, 0.012), main, rotation=[-18, 0, 0]),
         mesh("FrameB", (0, 0.14, 0.05), (0.3, 0.28, 0.012), main, rotation=[18, 0, 0])]
    p += [box("Sheet", 0, 0.16, -0.045, 0.22, 0.1, 0.01, accent), box("Shirt", 0.05, 0.18, 0.05, 0.1, 0.08, 0.01, CREAM)]
    return p


KINDS = {
    "sofa": sofa, "armchair": armchair, "chair": chair, "stool": stool, "rocking_chair": rocking_chair,
    "office_chair": office_chair, "deck_chair": deck_chair, "bench": bench, "beanbag": beanbag,
    "table": table, "dining_table": dining_table, "coffee_table": coffee_table, "bistro_table": bistro_table,
    "desk": desk, "vanity": vanity, "workbench": workbench,
    "nightstand": nightstand, "dresser": dresser, "bookshelf": bookshelf, "tv_stand": tv_stand,
    "filing_cabinet": filing_cabinet, "sideboard": sideboard, "wardrobe": wardrobe, "china_cabinet": china_cabinet,
    "toy_shelf": toy_shelf, "shelf_rack": shelf_rack, "tool_cabinet": tool_cabinet, "toy_chest": toy_chest,
    "trunk": trunk, "laundry_basket": laundry_basket,
    "bed": bed, "crib": crib, "bunk_bed": bunk_bed, "daybed": daybed,
    "lamp": lamp, "floor_lamp": floor_lamp, "plant": plant, "planter": planter, "vase": vase, "rug": rug,
    "easel": easel, "menu_board": menu_board, "parasol": parasol,
    "fridge": fridge, "counter": counter, "coffee_bar": coffee_bar, "display_case": display_case,
    "bathtub": bathtub, "sink": sink, "washer": washer, "drying_rack": drying_rack,
}

# What an option's picture falls back to when the game has not drawn it.
PICTURE_SHAPE = {"plant": "circle", "vase": "circle", "lamp": "triangle", "floor_lamp": "triangle", "rug": "ring",
                 "stool": "circle", "planter": "circle", "beanbag": "circle"}


def _euler_matrix(e):
    """The rotation of Euler degrees in the engine's order (about z, then x, then y)."""
    def rx(a):
        c, s = math.cos(a), math.sin(a)
        return [[1, 0, 0], [0, c, -s], [0, s, c]]

    def ry(a):
        c, s = math.cos(a), math.sin(a)
        return [[c, 0, s], [0, 1, 0], [-s, 0, c]]

    def rz(a):
        c, s = math.cos(a), math.sin(a)
        return [[c, -s, 0], [s, c, 0], [0, 0, 1]]

    def mul(a, b):
        return [[sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)] for i in range(3)]
    x, y, z = (math.radians(v) for v in e)
    return mul(ry(y), mul(rx(x), rz(z)))


# Half extents of the built-in shapes at scale 1.
_HALF = {"box": (0.5, 0.5, 0.5), "cylinder": (0.5, 1.0, 0.5), "sphere": (0.5, 0.5, 0.5)}


def bounds(parts, matrix=None, offset=(0, 0, 0)):
    """(min, max) corners of the box around what the parts draw, in their parent's units."""
    if matrix is None:
        matrix = [[1, 0, 0], [0, 1, 0], [0, 0, 1]]
    lo, hi = [math.inf] * 3, [-math.inf] * 3
    for p in parts:
        rot = _euler_matrix(p.get("rotation", (0, 0, 0)))
        scale = p.get("scale", (1, 1, 1))
        m = [[sum(matrix[i][k] * rot[k][j] for k in range(3)) * scale[j] for j in range(3)] for i in range(3)]
        pos = p.get("position", (0, 0, 0))
        centre = [offset[i] + sum(matrix[i][k] * pos[k] for k in range(3)) for i in range(3)]
        shape = next((c["mesh"] for c in p.get("components", []) if c.get("type") == "Engine.MeshFilter"), None)
        if shape in _HALF:
            h = _HALF[shape]
            for i in range(3):
                r = sum(abs(m[i][j]) * h[j] for j in range(3))
                lo[i], hi[i] = min(lo[i], centre[i] - r), max(hi[i], centre[i] + r)
        if p.get("children"):
            clo, chi = bounds(p["children"], m, centre)
            lo, hi = [min(a, b) for a, b in zip(lo, clo)], [max(a, b) for a, b in zip(hi, chi)]
    return lo, hi


def shape_signature(parts):
    """The geometry of a piece, colours left out: two options that only differ in colour have the
    same signature."""
    out = []
    for p in parts:
        mesh_name = next((c["mesh"] for c in p.get("components", []) if c.get("type") == "Engine.MeshFilter"), None)
        out.append((mesh_name, tuple(p.get("position", ())), tuple(p.get("scale", ())), tuple(p.get("rotation", ())),
                    shape_signature(p.get("children", []))))
    return tuple(out)
