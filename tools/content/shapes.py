"""The objects the room writers build with: plain objects, coloured shapes and colliders in the
content's JSON form."""


def mat(name):
    return "Materials/" + name


def r3(v):
    return [round(float(c), 4) for c in v]


def obj(name, position=(0, 0, 0), scale=None, tag=None, layer=None, components=None, children=None, rotation=None,
        active=True):
    o = {"name": name, "position": r3(position)}
    if rotation is not None:
        o["rotation"] = rotation
    if scale is not None:
        o["scale"] = r3(scale)
    if tag:
        o["tag"] = tag
    if layer is not None:
        o["layer"] = layer
    if not active:
        o["active"] = False
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def mesh(name, position, size, material, shape="box", tag=None, layer=None, children=None, extra=None, rotation=None,
         active=True):
    """A coloured shape; `size` is its scale (the built-in shapes are one unit)."""
    comps = [{"type": "Engine.MeshFilter", "mesh": shape}, {"type": "Engine.MeshRenderer", "materials": [material]}]
    return obj(name, position, size, tag, layer, comps + (extra or []), children, rotation, active)


def box_collider(center, size, enabled=True):
    c = {"type": "Engine.BoxCollider", "center": r3(center), "size": r3(size)}
    if not enabled:
        c["enabled"] = False
    return c


def cylinder(name, position, radius, height, material, **kw):
    # The built-in cylinder has radius 0.5 and height 2.
    return mesh(name, position, (radius * 2, height / 2, radius * 2), material, shape="cylinder", **kw)


def ball(name, position, size, material, **kw):
    """A sphere (or an ellipsoid) `size` across."""
    if not isinstance(size, (tuple, list)):
        size = (size, size, size)
    return mesh(name, position, size, material, shape="sphere", **kw)


def rod(name, position, radius, length, material, axis="x", **kw):
    """A cylinder lying along x or z."""
    rot = [0, 0, 90] if axis == "x" else [90, 0, 0]
    return mesh(name, position, (radius * 2, length / 2, radius * 2), material, shape="cylinder", rotation=rot, **kw)
