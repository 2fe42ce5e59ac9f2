#!/usr/bin/env python3
"""Writes the daily challenge's scene (Scenes/Minigame.json) and its templates under
Resources/Minigame: the placement configuration, the thumbnail texture, the rooms with their sites
(shelves, a belt of items, a drawer) and the bonus items.

The site play is seen from straight above: the shelves lie behind the belt, the items stand in one
row on the belt. Objects are named after the fields that point at them, so tests and scripts find
the buttons by path ("Canvas/LevelComplete/Phase1/BtnCollect").
"""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import ui  # noqa: E402
from ui import BROWN, WHITE, rect, img, txt, label, write  # noqa: E402

ROOT = ui.ROOT
RES = ui.RES
SCENE = os.path.join(ROOT, "Scenes", "Minigame.json")

AREA_LAYER = 15
OBSTACLE_LAYER = 12
DRAGGABLE_LAYER = 22

SITE_UNIT = 0.1
ROOM_UNIT = 0.3


def r3(v):
    return [round(float(c), 4) for c in v]


def obj(name, position=(0, 0, 0), components=None, children=None, layer=None, scale=None, rotation=None,
        active=True, tag=None):
    o = {"name": name, "position": r3(position)}
    if rotation is not None:
        o["rotation"] = r3(rotation)
    if scale is not None:
        o["scale"] = r3(scale)
    if layer is not None:
        o["layer"] = layer
    if tag:
        o["tag"] = tag
    if not active:
        o["active"] = False
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def box(name, position, size, material, children=None):
    return obj(name, position, scale=size, components=[
        {"type": "Engine.MeshFilter", "mesh": "box"},
        {"type": "Engine.MeshRenderer", "materials": ["Materials/" + material]}], children=children)


def view(center=(0, 0, 0), pivot=(90, 0, 0), size=0.6, light=(50, -30, 0), color="#FFF4E0"):
    return {"camCenter": r3(center), "camCenterAngles": [0, 0, 0], "camPivotAngles": r3(pivot),
            "lightAngles": r3(light), "camSize": size, "lightColor": color}


def area(name, position, size, place="Lie", room=False, extra=None, look=False):
    c = {"type": "Nolu.Area", "placeType": place, "size": list(size)}
    if room:
        c["isRoomSizeLevel"] = True
    if extra:
        c.update(extra)
    o = obj(name, position, layer=AREA_LAYER, components=[c])
    if look:
        o["children"] = [area_look(size, ROOM_UNIT if room else SITE_UNIT)]
    return o


def area_look(size, unit):
    """Where items go: the area's cells drawn on its surface, a light panel with a line between cells."""
    w, d = size[0] * unit, size[1] * unit
    parts = [box("Panel", (0, 0.001, 0), (w - 0.006, 0.002, d - 0.006), "Minigame/AreaPanel")]
    for i in range(1, size[0]):
        parts.append(box("LineX%d" % i, ((i - size[0] / 2) * unit, 0.0025, 0), (0.004, 0.002, d - 0.012),
                         "Minigame/AreaLine"))
    for j in range(1, size[1]):
        parts.append(box("LineZ%d" % j, (0, 0.0025, (j - size[1] / 2) * unit), (w - 0.012, 0.002, 0.004),
                         "Minigame/AreaLine"))
    return obj("Look", children=parts)


# What an item looks like: the built-in shape and how its scale is read (a cylinder is two high).
SHAPES = {"box": 1.0, "cylinder": 0.5, "sphere": 1.0}


def item(name, item_id, position, footprint, height, material, room=False, path=None, shape="box"):
    """A grid item: its collider sets the height, its "Graphics" child is the visible shape (a box,
    a cylinder or a sphere). `path` is the item's own path in its file."""
    path = path or name
    unit = ROOM_UNIT if room else SITE_UNIT
    w, d = footprint[0] * unit - 0.02, footprint[1] * unit - 0.02
    stats = {"sizeId": list(footprint)}
    if room:
        stats["isRoomSizeLevel"] = True
    return obj(name, position, layer=OBSTACLE_LAYER, components=[
        {"type": "Engine.BoxCollider", "size": r3((w, height, d))},
        {"type": "Nolu.Draggable", "originSize": list(footprint), "itemId": item_id, "abilities": ["Lie"],
         "graphics": path + "/Graphics", "meshRenderer": path + "/Graphics/Box", "stats": stats}],
        children=[obj("Graphics", children=[obj("Box", scale=(w, height * SHAPES[shape], d), components=[
            {"type": "Engine.MeshFilter", "mesh": shape},
            {"type": "Engine.MeshRenderer", "materials": ["Materials/" + material]}])])])


# ---- sites -------------------------------------------------------------------------------------------

SITE_ITEMS = {
    # site name: (site id, belt items as (id, width in cells, height, material, shape), play time,
    #             the site's wood)
    "Shelf": ("shelf", [("mug", 1, 0.08, "Furniture/Coral", "cylinder"), ("book", 1, 0.1, "Furniture/Navy", "box"),
                        ("vase", 1, 0.12, "Furniture/Teal", "cylinder"), ("box", 2, 0.06, "Furniture/Mustard", "box")],
              90, "Furniture/Oak"),
    "Desk": ("desk", [("lamp", 1, 0.12, "Furniture/Mustard", "cylinder"), ("pen", 1, 0.04, "Furniture/Charcoal", "box"),
                      ("clock", 1, 0.08, "Furniture/Rose", "sphere")], 60, "Furniture/Walnut"),
    "Dresser": ("dresser", [("comb", 1, 0.04, "Furniture/Lilac", "box"), ("jar", 1, 0.08, "Furniture/Sky", "cylinder"),
                            ("frame", 2, 0.06, "Furniture/Oak", "box")], 75, "Furniture/White"),
    # The kitchen.
    "Pantry": ("pantry", [("flour", 1, 0.12, "Furniture/Cream", "box"), ("jam", 1, 0.07, "Furniture/Red", "cylinder"),
                          ("honey", 1, 0.08, "Furniture/Mustard", "cylinder"),
                          ("pasta", 2, 0.05, "Furniture/Butter", "box")], 90, "Furniture/Sage"),
    "Counter": ("counter", [("kettle", 1, 0.1, "Furniture/Steel", "sphere"),
                            ("teapot", 1, 0.08, "Furniture/White", "sphere"),
                            ("board", 2, 0.03, "Furniture/Oak", "box")], 60, "Furniture/White"),
    # The bathroom.
    "Vanity": ("vanity", [("soap", 1, 0.04, "Furniture/Mint", "box"), ("lotion", 1, 0.1, "Furniture/Rose", "cylinder"),
                          ("brush", 1, 0.05, "Furniture/Sky", "box"),
                          ("towel", 2, 0.06, "Furniture/White", "box")], 75, "Furniture/Sky"),
    "Cabinet": ("cabinet", [("sponge", 1, 0.05, "Furniture/Butter", "box"),
                            ("bottle", 1, 0.12, "Furniture/Teal", "cylinder"),
                            ("duck", 1, 0.06, "Furniture/Mustard", "sphere")], 60, "Furniture/White"),
    # The nursery.
    "ToyShelf": ("toyshelf", [("teddy", 1, 0.1, "Furniture/Mustard", "sphere"),
                              ("blocks", 1, 0.08, "Furniture/Coral", "box"),
                              ("ball", 1, 0.08, "Furniture/Sky", "sphere"),
                              ("train", 2, 0.05, "Furniture/Red", "box")], 90, "Furniture/Butter"),
    "Changer": ("changer", [("cream", 1, 0.06, "Furniture/White", "cylinder"),
                            ("rattle", 1, 0.06, "Furniture/Lilac", "sphere"),
                            ("nappies", 2, 0.07, "Furniture/Mint", "box")], 60, "Furniture/White"),
}

BELT_CELLS = 6


def site(name, footprint=(2, 1)):
    """A piece of furniture with a 6x2 shelf, a 6x1 belt in front of it and one drawer beside the
    belt. As a room item it covers `footprint` room cells."""
    site_id, items, play_time, wood = SITE_ITEMS[name]
    belt_z = -0.25
    children, refs = [], []
    x = 0
    for i, (item_id, width, height, material, shape) in enumerate(items):
        cx = (x + (width - 1) / 2 - (BELT_CELLS - 1) / 2) * SITE_UNIT
        child = item("Item%d" % i, item_id, (cx, height / 2, 0), (width, 1), height, material,
                     path="%s/Belt/BeltArea/Item%d" % (name, i), shape=shape)
        children.append(child)
        refs.append("%s/Belt/BeltArea/Item%d" % (name, i))
        x += width
    belt_area = area("BeltArea", (0, 0, 0), (BELT_CELLS, 1), extra={"isStatic": True})
    belt_area["children"] = children
    belt = obj("Belt", (0, 0, belt_z), components=[
        {"type": "Nolu.Conveyor", "scanXRange": [0, BELT_CELLS - 1], "area": name + "/Belt/BeltArea"}],
        children=[belt_area, box("BeltLook", (0, -0.006, 0), (BELT_CELLS * SITE_UNIT + 0.02, 0.01, 0.12),
                                 "Room/Belt")])
    drawer = obj("Drawer", (0.3, 0, -0.07), components=[
        {"type": "Engine.BoxCollider", "size": [0.16, 0.05, 0.1]},
        {"type": "Nolu.Drawers", "openLength": 0.15, "drawerBox": name + "/Graphics/Drawer/DrawerBox",
         "blockAreas": []}], layer=OBSTACLE_LAYER,
        children=[box("DrawerBox", (0, 0.02, 0), (0.16, 0.04, 0.1), "Furniture/Walnut")])
    graphics = obj("Graphics", children=[
        box("Body", (0, -0.03, 0.05), (0.8, 0.05, 0.5), wood),
        area("Shelf", (0, 0, 0.15), (6, 2), look=True),
        drawer])
    w, d = footprint[0] * ROOM_UNIT - 0.02, footprint[1] * ROOM_UNIT - 0.02
    return obj(name, (0, 0, 0), layer=OBSTACLE_LAYER, components=[
        {"type": "Engine.BoxCollider", "size": r3((w, 0.1, d)), "enabled": False},
        {"type": "Nolu.Site", "originSize": list(footprint), "itemId": site_id, "abilities": ["Lie"],
         "graphics": name + "/Graphics", "meshRenderer": name + "/Graphics/Body",
         "stats": {"sizeId": list(footprint), "isRoomSizeLevel": True},
         "playTime": play_time, "viewSettings": view(center=(0, 0, -0.05), size=0.75),
         "completeCamera": name + "/CompleteCamera", "conveyor": name + "/Belt", "availableItems": refs}],
        children=[graphics, belt,
                  obj("CompleteCamera", (0, 2, 0), rotation=(90, 0, 0), active=False, components=[
                      {"type": "Engine.Camera", "orthographic": True, "orthographicSize": 0.5, "depth": 2,
                       "clearFlags": 3}])])


# ---- rooms ---------------------------------------------------------------------------------------------

BONUS = {
    # template: (item id, footprint in room cells, height, material, shape)
    "Plant": ("plant", (1, 1), 0.3, "Furniture/Leaf", "sphere"),
    "Rug": ("rug", (2, 2), 0.02, "Furniture/Rose", "box"),
    "Lamp": ("floor_lamp", (1, 1), 0.5, "Furniture/Brass", "cylinder"),
    "Stool": ("stool", (1, 1), 0.2, "Furniture/Teal", "cylinder"),
    "BathMat": ("bath_mat", (2, 1), 0.02, "Furniture/Mint", "box"),
    "Hamper": ("hamper", (1, 1), 0.25, "Furniture/Linen", "cylinder"),
    "Teddy": ("big_teddy", (1, 1), 0.25, "Furniture/Mustard", "sphere"),
    "PlayMat": ("play_mat", (2, 2), 0.02, "Furniture/Sky", "box"),
}

ROOMS = [
    # name, sites, bonus entries (template, amount), floor material
    ("Room0", ["Shelf", "Desk"], [("Plant", 2), ("Rug", 1)], "Floor/Oak"),        # a study
    ("Room1", ["Dresser", "Shelf"], [("Lamp", 1), ("Plant", 3)], "Floor/Birch"),  # a bedroom
    ("Room2", ["Pantry", "Counter"], [("Stool", 2), ("Plant", 1)], "Floor/Tile"),  # a kitchen
    ("Room3", ["Vanity", "Cabinet"], [("BathMat", 1), ("Hamper", 1)], "Floor/Marble"),  # a bathroom
    ("Room4", ["ToyShelf", "Changer"], [("PlayMat", 1), ("Teddy", 2)], "Floor/Cork"),  # a nursery
]

# What the daily-challenge board shows of each room, in the order of ROOMS: its tile and one
# tile per site, so that the board lists exactly the sites the minigame plays.
BOARD = {
    "Room0": ("QUIET STUDY", "STUDY", "#8C7AE6", "Roof", {"Shelf": ("Bookshelf", "Box"), "Desk": ("Desk", "Lamp")}),
    "Room1": ("COSY BEDROOM", "BEDROOM", "#FF9A6B", "HouseBody",
              {"Dresser": ("Dresser", "Door"), "Shelf": ("Wall Shelf", "Heart")}),
    "Room2": ("SUNNY KITCHEN", "KITCHEN", "#5FB4EA", "Window",
              {"Pantry": ("Pantry", "Box"), "Counter": ("Counter", "Star")}),
    "Room3": ("BRIGHT BATHROOM", "BATHROOM", "#4FC1B5", "Drop",
              {"Vanity": ("Vanity", "Drop"), "Cabinet": ("Cabinet", "Door")}),
    "Room4": ("LITTLE NURSERY", "NURSERY", "#F7A1C4", "Heart",
              {"ToyShelf": ("Toy Shelf", "Star"), "Changer": ("Changing Table", "Heart")}),
}


def board_data():
    rooms = []
    for name, sites, _, _ in ROOMS:
        title, big, color, sprite, tiles = BOARD[name]
        rooms.append({"roomName": title, "roomColor": color, "roomSprite": "UI/Sprites/" + sprite,
                      "bigRoomName": big, "siteSprites": [
                          {"nameSite": tiles[s][0], "siteSprite": "UI/Sprites/" + tiles[s][1]} for s in sites]})
    return {"rooms": rooms}


def bonus_item(name):
    item_id, footprint, height, material, shape = BONUS[name]
    return item(name, item_id, (0, height / 2, 0), footprint, height, material, room=True, shape=shape)


def room(name, sites, bonus, floor):
    cells = 8
    size = cells * ROOM_UNIT
    return obj(name, (0, 0, 0), components=[
        {"type": "Nolu.Room", "roomUnitLength": ROOM_UNIT, "siteUnitLength": SITE_UNIT,
         "viewSettings": view(size=1.4, pivot=(60, 0, 0)), "completeCamera": name + "/CompleteCamera",
         "sitePrefabs": ["@Minigame/Sites/" + s for s in sites],
         "bonusItemPrefabs": [{"item": "@Minigame/Items/" + b, "amount": n} for b, n in bonus]}],
        children=[
            box("FloorLook", (0, -0.011, 0), (size, 0.02, size), floor),
            area("Floor", (0, 0, 0), (cells, cells), room=True, extra={"isStatic": True}),
            obj("CompleteCamera", (0, 3, -2), rotation=(60, 0, 0), active=False, components=[
                {"type": "Engine.Camera", "orthographic": True, "orthographicSize": 1.4, "depth": 2,
                 "clearFlags": 3}])])


# ---- the screens -----------------------------------------------------------------------------------

def call(target, method, component):
    return [{"target": target, "method": method, "component": component}]


def btn(name, path, text, sprite, pos, size, method, component="Nolu.LevelCompleteUI",
        target="Canvas/LevelComplete", font=60):
    return rect(name, pos, size, components=[
        img(sprite, sliced=True),
        {"type": "Engine.Button", "onClick": call(target, method, component)}],
        children=[rect("Label", stretch=True, components=[txt(text, font, WHITE)])])


def panel(name, children, active=False, modal=True):
    """A result panel; a modal one dims and blocks the site behind it."""
    if modal:
        children = [rect("Dim", stretch=True, components=[img("Dim")])] + children
    return rect(name, stretch=True, active=active, components=[{"type": "Nolu.ClosePanel"}], children=children)


def level_complete():
    root = "Canvas/LevelComplete"
    stars = [rect("Star%d" % i, ((i - 1) * 170, 0), (150, 150), components=[img("Star", raycast=False)])
             for i in range(3)]
    # The result leaves the site free above it: an item taken off the shelf again reopens the play.
    # Below the belt and above the banner's strip.
    phase1 = panel("Phase1", [
        rect("Popup", (0, 418), (900, 430), anchor=(0.5, 0), components=[img("Card", sliced=True)], children=[
            label("Title", "SITE COMPLETE!", (0, 150), (800, 100), font=62),
            rect("StarRow", (0, 25), (600, 170), scale=(0.85, 0.85, 1),
                 children=[rect("Stars", (0, 0), (600, 170), children=stars)]),
            btn("BtnCollect", root + "/Phase1/Popup/BtnCollect", "COLLECT", "BtnGreen", (0, -125), (460, 130),
                "_complete")])], modal=False)
    slots = []
    for i, m in enumerate([1.5, 2, 3, 2, 1.5]):
        slots.append(rect("Slot%d" % i, ((i - 2) * 150, 0), (140, 90), components=[
            txt("x%g" % m, 50, WHITE), {"type": "Nolu.RewardMultipler", "multiple": m}]))
    phase2 = panel("Phase2", [
        rect("Popup", (0, 80), (900, 900), components=[img("Card", sliced=True)], children=[
            rect("BonusText", (0, 330), (800, 100), components=[
                txt("", 66), {"type": "Nolu.RunningNumText", "delay": 0.3}]),
            rect("Roulette", (0, 120), (800, 260), components=[
                {"type": "Nolu.RewardRoulette", "moveRange": 300, "arrow": root + "/Phase2/Popup/Roulette/Arrow",
                 "rewardText": root + "/Phase2/Popup/Roulette/BtnMore/Reward",
                 "multiplers": [root + "/Phase2/Popup/Roulette/Slots/Slot%d" % i for i in range(5)]}],
                 children=[
                     rect("Slots", (0, 40), (780, 100), components=[img("TableBack", sliced=True, raycast=False)],
                          children=slots),
                     rect("Arrow", (0, 120), (70, 80), components=[img("ArrowDown", raycast=False)]),
                     rect("BtnMore", (0, -90), (460, 130), components=[
                         img("BtnOrange", sliced=True),
                         {"type": "Engine.Button",
                          "onClick": call(root + "/Phase2/Popup/Roulette", "_clickReward", "Nolu.RewardRoulette")}],
                          children=[rect("Reward", stretch=True, components=[txt("0", 60, WHITE)])])]),
            btn("BtnContinue", root + "/Phase2/Popup/BtnContinue", "CLAIM", "BtnGreen", (0, -250), (420, 140),
                "OnButtonContinueClick"),
            rect("IconCoin", (0, -60), (96, 96), components=[img("Coin", raycast=False)])])])
    phase3 = panel("Phase3", [
        rect("Popup", (0, 80), (860, 700), components=[img("Card", sliced=True)], children=[
            label("Title", "TIME'S UP!", (0, 240), (800, 100), font=70),
            label("TxtTimeToAdd", "+30s", (0, 80), (600, 120), font=90),
            btn("BtnMoreTime", root + "/Phase3/Popup/BtnMoreTime", "WATCH AD", "BtnOrange", (0, -100), (460, 140),
                "GetMoreTime"),
            btn("BtnNoThanks", root + "/Phase3/Popup/BtnNoThanks", "NO, THANKS", "BtnGrey", (0, -260), (420, 120),
                "NoMoreTime", font=48)])])
    phase4 = panel("Phase4", [
        rect("Popup", (0, 80), (860, 600), components=[img("Card", sliced=True)], children=[
            label("Title", "FAILED", (0, 180), (800, 100), font=70),
            btn("BtnReplay", root + "/Phase4/Popup/BtnReplay", "REPLAY", "BtnGreen", (0, -120), (460, 150),
                "Replay")])])
    return rect("LevelComplete", stretch=True, active=False, components=[
        {"type": "Nolu.LevelCompleteUI", "phase1": root + "/Phase1", "phase2": root + "/Phase2",
         "phase3": root + "/Phase3", "phase4": root + "/Phase4",
         "bonusText": root + "/Phase2/Popup/BonusText", "roulette": root + "/Phase2/Popup/Roulette",
         "iconCoin": root + "/Phase2/Popup/IconCoin",
         "stars": [root + "/Phase1/Popup/StarRow/Stars/Star%d" % i for i in range(3)],
         "rewardButton": root + "/Phase2/Popup/Roulette/BtnMore",
         "continueButton": root + "/Phase2/Popup/BtnContinue", "timeToAdd": 30,
         "txtTimeToAdd": root + "/Phase3/Popup/TxtTimeToAdd",
         "rewardButtonMoreTime": root + "/Phase3/Popup/BtnMoreTime"}],
        children=[phase1, phase2, phase3, phase4])


def ads_in():
    return rect("AdsIn", (0, 0), (700, 220), active=False, components=[
        img("Pill", sliced=True, raycast=False),
        {"type": "Nolu.UI.AdsIn", "time": "Canvas/AdsIn/Time"},
        {"type": "Nolu.ClosePanel", "onOpenEvt": call("Canvas/AdsIn", "StartCounting", "Nolu.UI.AdsIn")}],
        children=[rect("Time", stretch=True, components=[txt("Ads in 3...", 70, WHITE)])])


def item_list():
    root = "Canvas/ItemList"
    origin = rect("OriginSiteBtn", (0, 0), (240, 240), active=False, components=[
        img("Card", sliced=True),
        {"type": "Nolu.ItemBtn", "renderImg": root + "/Scroll/Viewport/Content/OriginSiteBtn/Picture",
         "numberText": root + "/Scroll/Viewport/Content/OriginSiteBtn/Badge/Number"}], children=[
        rect("Picture", (0, 0), (210, 210), components=[{"type": "Engine.RawImage", "raycastTarget": False}]),
        rect("Badge", (85, 85), (72, 72), components=[img("Badge", raycast=False)], children=[
            rect("Number", stretch=True, components=[txt("1", 40, WHITE)])])])
    content = rect("Content", (0, 0), (1080, 260), anchor=(0, 0.5), pivot=(0, 0.5), components=[
        {"type": "Engine.HorizontalLayoutGroup", "spacing": 24, "padding": {"left": 24, "right": 24, "top": 10, "bottom": 10},
         "childAlignment": 3, "childForceExpandWidth": False, "childForceExpandHeight": False},
        {"type": "Engine.ContentSizeFitter", "horizontalFit": 2}], children=[origin])
    # Above the banner's strip.
    scroll = rect("Scroll", (0, 340), (1080, 300), anchor=(0.5, 0), components=[
        img("TableBack", sliced=True),
        {"type": "Nolu.SiteScrollRect", "content": root + "/Scroll/Viewport/Content",
         "viewport": root + "/Scroll/Viewport", "horizontal": True, "vertical": False, "sensitivity": 20}],
        children=[rect("Viewport", stretch=True, components=[{"type": "Engine.RectMask2D"}], children=[content])])
    return rect("ItemList", stretch=True, active=False, components=[
        {"type": "Nolu.ItemListUI", "itemReporterPrefab": "@Minigame/SiteReporter",
         "originSiteBtn": root + "/Scroll/Viewport/Content/OriginSiteBtn", "siteScrollRect": root + "/Scroll",
         "contentText": root + "/Title"}], children=[
        label("Title", "PLACE ITEMS", (0, 340), (800, 90), font=56, anchor=(0.5, 0)), scroll])


def taking_picture():
    root = "Canvas/TakingPicture"
    return rect("TakingPicture", stretch=True, active=False, components=[
        {"type": "TakingPictureEffect", "cam": "Photo Camera", "img": root + "/Photo",
         "flashImg": root + "/Flash", "captureRT": "Minigame/PhotoRT"}], children=[
        rect("Photo", (0, 100), (960, 540), components=[{"type": "Engine.RawImage", "raycastTarget": False}]),
        rect("Flash", stretch=True, components=[img(color="#FFFFFF00", raycast=False)])])


def canvas():
    return rect("Canvas", stretch=True, components=[
        {"type": "Engine.Canvas", "sortingOrder": 5},
        {"type": "Engine.CanvasScaler", "uiScaleMode": 1, "referenceResolution": [1080, 1920],
         "screenMatchMode": "Expand", "matchWidthOrHeight": 0.5}], children=[
        # Below the main scene's counters, which stay on.
        rect("TimeCounter", (0, -260), (300, 120), anchor=(0.5, 1), active=False, components=[
            txt("180", 80, BROWN), {"type": "TimeCounter", "timeText": "Canvas/TimeCounter"}]),
        item_list(), ads_in(), taking_picture(), level_complete()])


def scene():
    return {"objects": [
        obj("EventSystem", components=[{"type": "Engine.EventSystem"}]),
        obj("Camera Center", children=[obj("Camera Pivot", rotation=(90, 0, 0), children=[
            obj("Minigame Camera", (0, 0, -10), tag="MainCamera", components=[
                {"type": "Engine.Camera", "orthographic": True, "orthographicSize": 0.6, "clearFlags": 2,
                 "backgroundColor": "#F6E7D2", "nearClipPlane": 0.3, "farClipPlane": 40, "depth": 1}])])]),
        obj("Photo Camera", (0, 10, 0), rotation=(90, 0, 0), active=False, components=[
            {"type": "Engine.Camera", "orthographic": True, "orthographicSize": 0.6, "depth": -1}]),
        # It casts the shadows that show where a carried item will land.
        obj("Directional Light", rotation=(50, -30, 0), components=[
            {"type": "Engine.Light", "shadows": 1}]),
        obj("ViewController", components=[
            {"type": "Nolu.ViewController", "defaultSettings": view(), "camCenter": "Camera Center",
             "camPivot": "Camera Center/Camera Pivot", "directionLight": "Directional Light"}]),
        obj("ClickCheck", components=[{"type": "Nolu.ClickCheck"}]),
        canvas(),
        obj("Minigame", components=[
            {"type": "Nolu.Minigame", "gameConfig": "Minigame/GameConfig", "itemRT": "Minigame/ItemRT",
             "viewController": "ViewController", "itemListUI": "Canvas/ItemList",
             "takingPictureEffect": "Canvas/TakingPicture", "timeCounter": "Canvas/TimeCounter",
             "levelCompleteUI": "Canvas/LevelComplete", "adsIn": "Canvas/AdsIn", "timeShowInter": 30,
             "roomPrefabs": ["@Minigame/Rooms/" + r[0] for r in ROOMS]}]),
    ]}


def reporter():
    return obj("SiteReporter", components=[{"type": "Nolu.SiteReporter", "cam": "SiteReporter/Rig/Camera"}],
               children=[obj("Rig", rotation=(60, 0, 0), children=[
                   obj("Camera", (0, 0, -5), components=[
                       {"type": "Engine.Camera", "orthographic": True, "orthographicSize": 0.5, "depth": -2,
                        "clearFlags": 2, "backgroundColor": "#FFFCF6"}])])])


def check():
    """Every room has sites and every material an item or a site wears exists."""
    used = {m for _, items, _, wood in SITE_ITEMS.values() for m in [wood] + [i[3] for i in items]}
    used |= {b[3] for b in BONUS.values()} | {r[3] for r in ROOMS}
    for m in sorted(used):
        if not os.path.exists(os.path.join(RES, "Materials", m + ".json")):
            raise SystemExit("minigame: no material %s" % m)
    for name, sites, bonus, _ in ROOMS:
        if not sites or any(s not in SITE_ITEMS for s in sites) or any(b not in BONUS for b, _ in bonus):
            raise SystemExit("minigame: %s has a site or bonus item that does not exist" % name)
        if name not in BOARD or any(s not in BOARD[name][4] for s in sites):
            raise SystemExit("minigame: %s or one of its sites has no tile on the daily-challenge board" % name)


def main():
    check()
    res = os.path.join(RES, "Minigame")
    write(os.path.join(res, "GameConfig.json"), {
        "draggableLayer": DRAGGABLE_LAYER, "areaLM": 1 << AREA_LAYER,
        "obstableLM": (1 << OBSTACLE_LAYER) | (1 << DRAGGABLE_LAYER),
        "draggableLM": 1 << OBSTACLE_LAYER, "clickLM": (1 << OBSTACLE_LAYER) | (1 << DRAGGABLE_LAYER),
        "funitureTransparentMat": "Materials/Minigame/SeeThrough"})
    write(os.path.join(RES, "Materials", "Minigame", "SeeThrough.json"),
          {"shader": "Standard", "color": "#FFFFFF80"})
    write(os.path.join(RES, "Materials", "Minigame", "AreaPanel.json"), {"shader": "Standard", "color": "#F7E3C4"})
    write(os.path.join(RES, "Materials", "Minigame", "AreaLine.json"), {"shader": "Standard", "color": "#B9875A"})
    write(os.path.join(res, "ItemRT.json"), {"width": 256, "height": 256, "depth": 16})
    write(os.path.join(res, "PhotoRT.json"), {"width": 1024, "height": 576, "depth": 24})
    write(os.path.join(res, "SiteReporter.json"), reporter())
    for name in SITE_ITEMS:
        write(os.path.join(res, "Sites", name + ".json"), site(name))
    for name in BONUS:
        write(os.path.join(res, "Items", name + ".json"), bonus_item(name))
    for name, sites, bonus, floor in ROOMS:
        write(os.path.join(res, "Rooms", name + ".json"), room(name, sites, bonus, floor))
    write(SCENE, scene())
    write(os.path.join(RES, "UI", "Screens", "DailyChallengeData.json"), board_data())


if __name__ == "__main__":
    main()
