#!/usr/bin/env python3
"""Writes the screens of the game scene: generated sprites (UI/Sprites/*.json), one template per
screen (UI/Screens/*.json) and the Canvas of Scenes/GamePlayScreen.json, which holds the hub and an
instance of every screen, wired together.

Objects are named after the fields that point at them (PnlInGame for `pnlInGame`, BtnHint for
`btnHint`), so a script or a test finds each button by its path, e.g. "Canvas/InGame/PnlInGame/BtnHint".
The look: warm creams and oranges, rounded buttons with a darker rim, brown text, 1080x1920.
"""
import json
import os

ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "content")
RES = os.path.join(ROOT, "Resources")
SCENE = os.path.join(ROOT, "Scenes", "GamePlayScreen.json")

BROWN = "#5A3A22"
CREAM = "#FFF7EA"
WHITE = "#FFFFFF"

# ---- sprites -------------------------------------------------------------------------------------

SPRITES = {
    # Buttons: a vertical gradient and a darker rim; nine-sliced.
    "BtnGreen": {"shape": "roundedRect", "size": [200, 110], "radius": 46, "gradient": ["#8FE27C", "#3DAA52"],
                 "outlineColor": "#2A7A38", "outlineWidth": 6, "border": "auto"},
    "BtnOrange": {"shape": "roundedRect", "size": [200, 110], "radius": 46, "gradient": ["#FFC46E", "#FF8A2A"],
                  "outlineColor": "#B65C12", "outlineWidth": 6, "border": "auto"},
    "BtnPink": {"shape": "roundedRect", "size": [200, 110], "radius": 46, "gradient": ["#FFA0BD", "#EF5B86"],
                "outlineColor": "#A83760", "outlineWidth": 6, "border": "auto"},
    "BtnBlue": {"shape": "roundedRect", "size": [200, 110], "radius": 46, "gradient": ["#86D3FF", "#3592E4"],
                "outlineColor": "#1F5E9C", "outlineWidth": 6, "border": "auto"},
    "BtnGrey": {"shape": "roundedRect", "size": [200, 110], "radius": 46, "gradient": ["#EFE8DF", "#C4B8AA"],
                "outlineColor": "#8C8074", "outlineWidth": 6, "border": "auto"},
    "RoundOrange": {"shape": "circle", "size": [180, 180], "gradient": ["#FFC46E", "#FF8A2A"],
                    "outlineColor": "#B65C12", "outlineWidth": 7},
    "RoundBlue": {"shape": "circle", "size": [180, 180], "gradient": ["#86D3FF", "#3592E4"],
                  "outlineColor": "#1F5E9C", "outlineWidth": 7},
    "RoundPink": {"shape": "circle", "size": [180, 180], "gradient": ["#FFA0BD", "#EF5B86"],
                  "outlineColor": "#A83760", "outlineWidth": 7},
    "RoundGreen": {"shape": "circle", "size": [180, 180], "gradient": ["#8FE27C", "#3DAA52"],
                   "outlineColor": "#2A7A38", "outlineWidth": 7},
    "RoundBrown": {"shape": "circle", "size": [120, 120], "gradient": ["#8A5A3A", "#5A3A22"],
                   "outlineColor": "#FFE2B8", "outlineWidth": 5},
    # Cards and frames.
    "Card": {"shape": "roundedRect", "size": [160, 160], "radius": 48, "color": "#FFFCF6",
             "outlineColor": "#EBC89A", "outlineWidth": 6, "border": "auto"},
    "CardSelected": {"shape": "roundedRect", "size": [160, 160], "radius": 48, "color": "#FFF6DA",
                     "outlineColor": "#FFAE1A", "outlineWidth": 14, "border": "auto"},
    "CardSpecial": {"shape": "roundedRect", "size": [160, 160], "radius": 48, "color": "#FBF3FF",
                    "outlineColor": "#B07CE8", "outlineWidth": 10, "border": "auto"},
    "Bubble": {"shape": "roundedRect", "size": [160, 160], "radius": 56, "color": "#FFFFFF",
               "outlineColor": "#EBC89A", "outlineWidth": 5, "border": "auto"},
    "Pill": {"shape": "roundedRect", "size": [120, 96], "radius": 48, "color": "#5A3A22D9", "border": "auto"},
    "Ribbon": {"shape": "roundedRect", "size": [160, 110], "radius": 30, "gradient": ["#FF9070", "#E5553A"],
               "outlineColor": "#A63A22", "outlineWidth": 6, "border": "auto"},
    "Badge": {"shape": "circle", "size": [72, 72], "color": "#FF5A5A", "outlineColor": "#FFFFFF", "outlineWidth": 5},
    "AdBadge": {"shape": "roundedRect", "size": [96, 60], "radius": 24, "color": "#EF5B86",
                "outlineColor": "#FFFFFF", "outlineWidth": 4, "border": "auto"},
    "Picture": {"shape": "roundedRect", "size": [400, 300], "radius": 28, "gradient": ["#BFE3F5", "#F6DDBB"],
                "outlineColor": "#E2B988", "outlineWidth": 5, "border": "auto"},
    # Icons (white ones are tinted by their image colour).
    "Coin": {"shape": "coin", "size": [96, 96], "color": "#FFC93C", "accentColor": "#E39A06"},
    "Ticket": {"shape": "ticket", "size": [120, 80], "radius": 14, "color": "#FF6F91", "accentColor": "#FFFFFF"},
    "TicketLight": {"shape": "ticket", "size": [120, 80], "radius": 14, "color": "#FFE08A", "accentColor": "#D9822B"},
    "BarBack": {"shape": "roundedRect", "size": [96, 52], "radius": 24, "color": "#6B4A32",
                "outlineColor": "#FFF1DC", "outlineWidth": 4, "border": "auto"},
    "BarFill": {"shape": "roundedRect", "size": [72, 38], "radius": 17, "gradient": ["#FFD36B", "#FF9A2E"],
                "border": "auto"},
    "Star": {"shape": "star", "size": [120, 120], "color": "#FFC93C", "outlineColor": "#E08A00", "outlineWidth": 5},
    "Sparkle": {"shape": "star", "size": [120, 120], "points": 4, "innerRatio": 0.3, "color": "#FFFFFF"},
    "Lens": {"shape": "ring", "size": [120, 120], "thickness": 18, "color": "#FFFFFF"},
    "Check": {"shape": "check", "size": [96, 96], "color": "#FFFFFF"},
    "Cross": {"shape": "cross", "size": [80, 80], "thickness": 16, "color": "#FFFFFF"},
    "Play": {"shape": "triangle", "size": [60, 60], "color": "#FFFFFF"},
    "Gear": {"shape": "gear", "size": [110, 110], "points": 8, "color": "#FFFFFF"},
    "Heart": {"shape": "heart", "size": [120, 110], "color": "#FF6F91"},
    "Box": {"shape": "roundedRect", "size": [90, 90], "radius": 12, "gradient": ["#D9A066", "#A86B35"],
            "outlineColor": "#6E4420", "outlineWidth": 5},
    "Lamp": {"shape": "triangle", "size": [96, 84], "gradient": ["#FFD27A", "#F29A2E"],
             "outlineColor": "#A8600F", "outlineWidth": 5},
    "Drop": {"shape": "circle", "size": [90, 90], "gradient": ["#8FD2FF", "#3A8FE0"],
             "outlineColor": "#1F5E9C", "outlineWidth": 5},
    # Backgrounds and the house on the home screen.
    "HomeSky": {"shape": "rect", "size": [8, 256], "gradient": ["#FFE7BE", "#FFAF86"]},
    "SelectSky": {"shape": "rect", "size": [8, 256], "gradient": ["#FFF6E6", "#FFD9AE"]},
    "Sun": {"shape": "circle", "size": [256, 256], "gradient": ["#FFF1A8", "#FFC65A"]},
    "HouseBody": {"shape": "roundedRect", "size": [160, 160], "radius": 20, "gradient": ["#FFF4E0", "#F3D7B2"],
                  "outlineColor": "#B9825A", "outlineWidth": 8, "border": "auto"},
    "Roof": {"shape": "triangle", "size": [256, 160], "gradient": ["#E0694A", "#B2452D"],
             "outlineColor": "#7E2E1C", "outlineWidth": 8},
    "Door": {"shape": "roundedRect", "size": [120, 200], "radius": 26, "gradient": ["#B77A4C", "#8A552E"],
             "outlineColor": "#5C361B", "outlineWidth": 6, "border": "auto"},
    "Window": {"shape": "roundedRect", "size": [120, 120], "radius": 18, "gradient": ["#D8F1FF", "#9BD3F2"],
               "outlineColor": "#B9825A", "outlineWidth": 8, "border": "auto"},
    # End screen and settings.
    "Dim": {"shape": "rect", "size": [8, 8], "color": "#1E140CB8"},
    "TableBack": {"shape": "roundedRect", "size": [120, 120], "radius": 36, "color": "#6B4A32",
                  "outlineColor": "#4A2F1C", "outlineWidth": 5, "border": "auto"},
    "Line": {"shape": "roundedRect", "size": [40, 8], "radius": 4, "color": "#FFF1DC", "border": "auto"},
    "SegGreen": {"shape": "roundedRect", "size": [60, 60], "radius": 14, "gradient": ["#A7E98F", "#56B85C"],
                 "outlineColor": "#2A7A38", "outlineWidth": 4, "border": "auto"},
    "SegYellow": {"shape": "roundedRect", "size": [60, 60], "radius": 14, "gradient": ["#FFE38A", "#F2BE2E"],
                  "outlineColor": "#A8770F", "outlineWidth": 4, "border": "auto"},
    "SegOrange": {"shape": "roundedRect", "size": [60, 60], "radius": 14, "gradient": ["#FFC46E", "#FF8A2A"],
                  "outlineColor": "#B65C12", "outlineWidth": 4, "border": "auto"},
    "SegRed": {"shape": "roundedRect", "size": [60, 60], "radius": 14, "gradient": ["#FF9070", "#E5553A"],
               "outlineColor": "#A63A22", "outlineWidth": 4, "border": "auto"},
    "ArrowDown": {"shape": "arrow", "size": [70, 80], "direction": "down", "color": "#FFFFFF",
                  "outlineColor": "#5A3A22", "outlineWidth": 5},
    "Rays": {"shape": "star", "size": [256, 256], "points": 12, "innerRatio": 0.32, "color": "#FFF3C4"},
    "SwitchOn": {"shape": "roundedRect", "size": [190, 92], "radius": 46, "gradient": ["#8FE27C", "#3DAA52"],
                 "outlineColor": "#2A7A38", "outlineWidth": 5, "border": "auto"},
    "SwitchOff": {"shape": "roundedRect", "size": [190, 92], "radius": 46, "gradient": ["#D9CFC4", "#B3A698"],
                  "outlineColor": "#8C8074", "outlineWidth": 5, "border": "auto"},
    "Knob": {"shape": "circle", "size": [80, 80], "color": "#FFFFFF", "outlineColor": "#C9B8A6", "outlineWidth": 4},
}

# ---- object builders -------------------------------------------------------------------------------


def rect(name, pos=(0, 0), size=(100, 100), anchor=(0.5, 0.5), pivot=None, stretch=False, active=True,
         components=None, children=None, scale=None):
    o = {"name": name}
    if not active:
        o["active"] = False
    if stretch:
        o["rect"] = {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0], "anchoredPosition": [0, 0]}
    else:
        r = {"anchorMin": list(anchor), "anchorMax": list(anchor), "anchoredPosition": list(pos),
             "sizeDelta": list(size)}
        if pivot:
            r["pivot"] = list(pivot)
        o["rect"] = r
    if scale is not None:
        o["scale"] = list(scale)
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def img(sprite=None, color=None, sliced=False, raycast=True, preserve=False):
    c = {"type": "Engine.Image"}
    if sprite:
        c["sprite"] = sprite if sprite.startswith("UI/") else "UI/Sprites/" + sprite
    if color:
        c["color"] = color
    if sliced:
        c["imageType"] = 1
    if not raycast:
        c["raycastTarget"] = False
    if preserve:
        c["preserveAspect"] = True
    return c


def txt(text, size=44, color=BROWN, bold=True, align=4, raycast=False, overflow=True):
    c = {"type": "Engine.Text", "text": text, "fontSize": size, "color": color, "alignment": align}
    if bold:
        c["fontStyle"] = 1
    if not raycast:
        c["raycastTarget"] = False
    if overflow:
        c["horizontalOverflow"] = 1
        c["verticalOverflow"] = 1
    return c


def button(target=None, method=None, component=None, graphic=None, times=None):
    c = {"type": "_Scripts.Utils.MyButton"}
    if target:
        call = {"target": target, "method": method}
        if component:
            call["component"] = component
        c["m_OnClick"] = [call]
    if graphic:
        c["targetGraphic"] = graphic
    if times is not None:
        c["times"] = times
    return c


def label(name, text, pos=(0, 0), size=(600, 100), font=44, color=BROWN, bold=True, align=4, active=True,
          anchor=(0.5, 0.5)):
    return rect(name, pos, size, anchor=anchor, active=active, components=[txt(text, font, color, bold, align)])


def icon(name, sprite, pos=(0, 0), size=(80, 80), color=None, active=True, anchor=(0.5, 0.5)):
    o = rect(name, pos, size, anchor=anchor, active=active, components=[img(sprite, color, raycast=False)])
    if sprite == "Play":
        # The triangle is drawn pointing up; a play sign points right.
        o["rotation"] = [0, 0, -90]
    return o


def big_button(name, path, text, sprite, pos, size, target, method, font=64, component=None, active=True,
               anchor=(0.5, 0.5), extra=None):
    """A rounded button with a centred white label; `path` is the button's own path in the file."""
    children = [label("Label", text, (0, 4), (size[0] - 40, size[1] - 20), font, WHITE)]
    if extra:
        children = extra + children
    return rect(name, pos, size, anchor=anchor, active=active,
                components=[img(sprite, sliced=True), button(target, method, component, graphic=path)],
                children=children)


def pulsing(o):
    o["components"].append({"type": "_Scripts.UI.UITapToPlay"})
    return o


def dim(name, alpha, active=True):
    a = "{:02X}".format(int(round(alpha * 255)))
    return rect(name, stretch=True, active=active, components=[img(color="#1E140C" + a)])


# ---- screens ---------------------------------------------------------------------------------------


def home():
    root = "Home"
    pnl = root + "/Pnl"
    house = rect("House", (60, -110), (720, 720), scale=(0.68, 0.68, 1), children=[
        icon("Sun", "Sun", (300, 120), (170, 170)),
        icon("Roof", "Roof", (0, 190), (700, 330)),
        rect("Body", (0, -150), (560, 420), components=[img("HouseBody", sliced=True, raycast=False)], children=[
            icon("WindowLeft", "Window", (-160, 60), (140, 140)),
            icon("WindowRight", "Window", (160, 60), (140, 140)),
            rect("Door", (0, -95), (140, 230), components=[img("Door", sliced=True, raycast=False)]),
        ]),
        icon("Heart", "Heart", (0, 240), (90, 82)),
    ])
    return rect(root, stretch=True, components=[{
        "type": "_Scripts.UI.UIStart",
        "bg": root + "/Bg", "pnl": pnl, "btnPlay": pnl + "/BtnPlay",
        "btnDailyReward": pnl + "/BtnDailyReward", "btnDailyChallenge": pnl + "/BtnDailyChallenge",
    }], children=[
        rect("Bg", stretch=True, components=[img("HomeSky")]),
        rect("Pnl", stretch=True, children=[
            label("Title", "ROOM RENOVATION", (0, -300), (1000, 140), 88, BROWN, anchor=(0.5, 1)),
            label("Subtitle", "Make every room your own", (0, -400), (900, 80), 44, "#8A5A3A", False, anchor=(0.5, 1)),
            # Below the subtitle the home screen's native card has its slot, and its native icon left
            # of the house (see NativeAds.json).
            house,
            pulsing(big_button("BtnPlay", pnl + "/BtnPlay", "PLAY", "BtnGreen", (0, 330), (560, 190), root,
                               "OnTapToPlayButtonClick", font=84, component="_Scripts.UI.UIStart", anchor=(0.5, 0))),
            round_button("BtnDailyReward", pnl + "/BtnDailyReward", "RoundOrange", "Star", "DAILY", (-360, 620),
                         extra=[daily_badge()]),
            round_button("BtnDailyChallenge", pnl + "/BtnDailyChallenge", "RoundBlue", "Check", "CHALLENGE", (360, 620),
                         extra=[daily_badge()]),
        ]),
    ])


def round_button(name, path, sprite, glyph, caption, pos, target=None, method=None, component=None, size=190,
                 anchor=(0.5, 0), extra=None, active=True):
    children = [icon("Icon", glyph, (0, 8), (size * 0.5, size * 0.5)),
                label("Caption", caption, (0, -size / 2 - 34), (size + 140, 60), 36, BROWN)]
    if extra:
        children += extra
    return rect(name, pos, (size, size), anchor=anchor, active=active,
                components=[img(sprite), button(target, method, component, graphic=path)], children=children)


def top_bar():
    root = "TopBar"
    return rect(root, (0, 0), (1080, 190), anchor=(0.5, 1), pivot=(0.5, 1), children=[
        rect("CurrencyGroup", (0, 0), (1080, 190), children=[
            rect("Gold", (-270, 0), (330, 100), components=[img("Pill", sliced=True, raycast=False)], children=[
                icon("CoinIcon", "Coin", (-150, 0), (110, 110)),
                rect("GoldCount", (25, 0), (250, 90), components=[txt("0", 54, WHITE, True, 5)]),
            ]),
            rect("Ticket", (110, 0), (260, 100), components=[img("Pill", sliced=True, raycast=False)], children=[
                icon("TicketIcon", "Ticket", (-115, 0), (120, 80)),
                rect("TicketCount", (25, 0), (180, 90), components=[txt("0", 54, WHITE, True, 5)]),
            ]),
        ]),
        rect("SettingButton", (430, 0), (120, 120), components=[img("RoundBrown"), button(graphic=root + "/SettingButton")],
             children=[icon("Gear", "Gear", (0, 0), (74, 74))]),
    ])


def in_game():
    root = "InGame"
    pnl = root + "/PnlInGame"
    sample = pnl + "/Sample"
    frame = sample + "/FrameSample"
    hint = pnl + "/Hint"
    bar = pnl + "/Slider"
    hud = "_Scripts.UI.UIInGame"

    # Between the two native icon slots of the HUD (see NativeAds.json).
    progress = rect("Slider", (40, -300), (520, 60), anchor=(0.5, 1), components=[
        {"type": "Engine.Slider", "fillRect": bar + "/Fill Area/Fill", "interactable": False},
    ], children=[
        rect("Background", stretch=True, components=[img("BarBack", sliced=True, raycast=False)]),
        rect("Fill Area", stretch=True, children=[
            rect("Fill", components=[img("BarFill", sliced=True, raycast=False)]),
        ]),
        rect("IconContainer", (-300, 0), (120, 120), children=[
            rect("Pack", (0, 0), (120, 120), components=[img("RoundBrown", raycast=False)],
                 children=[icon("Glyph", "Box", (0, 0), (64, 64))]),
            rect("Furniture", (0, 0), (120, 120), active=False, components=[img("RoundBrown", raycast=False)],
                 children=[icon("Glyph", "Lamp", (0, 4), (70, 62))]),
            rect("Paint", (0, 0), (120, 120), active=False, components=[img("RoundBrown", raycast=False)],
                 children=[icon("Glyph", "Drop", (0, 0), (62, 62))]),
        ]),
    ])
    # The fill starts empty.
    progress["children"][1]["children"][0]["rect"] = {"anchorMin": [0, 0], "anchorMax": [0, 1], "sizeDelta": [0, 0]}

    def badge_count(name, counter):
        return rect(name, (62, 62), (72, 72), components=[img("Badge", raycast=False)], children=[
            rect(counter, (0, 2), (72, 72), components=[txt("0", 38, WHITE, True, 4)])])

    def ad_badge(name):
        return rect(name, (58, 66), (100, 62), components=[img("AdBadge", sliced=True, raycast=False)], children=[
            label("Label", "AD", (0, 2), (90, 60), 34, WHITE)])

    # At the screen's edges, either side of the option bar, which rests on the banner's strip.
    btn_hint = round_button("BtnHint", pnl + "/BtnHint", "RoundOrange", "Lens", "HINT", (-110, 470), root,
                            "OnButtonShowHintClick", hud, anchor=(1, 0),
                            extra=[badge_count("IconHintFree", "HintCounter"), ad_badge("IconHintAds")])
    btn_clean = round_button("BtnClean", pnl + "/BtnClean", "RoundBlue", "Sparkle", "CLEAN", (110, 470), root,
                             "OnButtonCleanClick", hud, anchor=(0, 0),
                             extra=[badge_count("IconCleanFree", "CleanCounter"),
                                    rect("IconCleanTicket", (58, 66), (110, 74), components=[img("TicketLight", raycast=False)],
                                         children=[label("Label", "1", (8, 0), (60, 60), 36, "#A8491A")]),
                                    ad_badge("IconCleanAds")])

    # The picture with its tap to play, which stays above the collapsible banner asked for with it
    # (expanded, and the medium rectangle shown while it loads): the group's lower edge is the
    # button's.
    sample_group = rect("Sample", (0, 1335), (900, 900), anchor=(0.5, 0), active=False, components=[
        {"type": "Engine.AdClearance", "space": "ExpandedBanner", "margin": 40}], children=[
        rect("FrameSample", (0, 5), (640, 600), components=[img("Card", sliced=True)], children=[
            rect("SpriteSample", (0, 40), (546, 470), components=[img("Picture", sliced=True, raycast=False)]),
            label("RoomName", "Room", (0, -245), (600, 80), 50, BROWN),
        ]),
        # Between the HUD's native icon slots.
        rect("Title", (0, 325), (640, 120), components=[img("Ribbon", sliced=True, raycast=False)], children=[
            label("Label", "MAKE IT LOOK LIKE THIS!", (0, 4), (610, 100), 40, WHITE)]),
        rect("BtnTapToPlay", (0, -375), (560, 150), active=False,
             components=[img("BtnGreen", sliced=True), button(root, "OnButtonOkClick", hud, sample + "/BtnTapToPlay")],
             children=[label("Label", "TAP TO PLAY", (0, 4), (520, 130), 62, WHITE)]),
    ])

    # The goal flies in to its anchor, which sits high enough that tap to continue stays above the
    # collapsible banner asked for with it (expanded, and the medium rectangle while it loads); as
    # wide as the target picture, between the HUD's native icon slots.
    hint_overlay = rect("Hint", (0, 0), (640, 880), anchor=(0.5, 0.6823), active=False, scale=(0, 0, 0),
                        components=[img("Card", sliced=True)], children=[
        label("Heading", "YOUR GOAL", (0, 360), (600, 90), 56, BROWN),
        rect("SpriteHint", (0, 30), (580, 500), components=[img("Picture", sliced=True, raycast=False)]),
        rect("TapToContinue", (0, -350), (520, 130), active=False, scale=(0, 0, 0),
             components=[img("BtnGreen", sliced=True), button(root, "OnButtonCloseHint", hud, hint + "/TapToContinue")],
             children=[label("Label", "TAP TO CONTINUE", (0, 3), (500, 110), 48, WHITE)]),
    ])

    return rect(root, stretch=True, components=[
        {
            "type": hud,
            "pnlInGame": pnl,
            "btnClean": pnl + "/BtnClean",
            "dime": pnl + "/Dime",
            "sample": sample,
            "title": sample + "/Title",
            "frameSample": frame,
            "btnTapToPlay": sample + "/BtnTapToPlay",
            "spriteSample": frame + "/SpriteSample",
            "spriteHint": hint + "/SpriteHint",
            "hint": hint,
            "tapToContinue": hint + "/TapToContinue",
            "btnHint": pnl + "/BtnHint",
            "btnHintButton": pnl + "/BtnHint",
            "btnTapToContinue": hint + "/TapToContinue",
            "hintCounter": pnl + "/BtnHint/IconHintFree/HintCounter",
            "cleanCounter": pnl + "/BtnClean/IconCleanFree/CleanCounter",
            "iconHintFree": pnl + "/BtnHint/IconHintFree",
            "iconHintAds": pnl + "/BtnHint/IconHintAds",
            "iconCleanFree": pnl + "/BtnClean/IconCleanFree",
            "iconCleanTicket": pnl + "/BtnClean/IconCleanTicket",
            "iconCleanAds": pnl + "/BtnClean/IconCleanAds",
            "roomName": frame + "/RoomName",
        },
        {"type": "_Scripts.UI.UISlider", "slider": bar, "iconContainer": bar + "/IconContainer"},
    ], children=[
        rect("PnlInGame", stretch=True, active=False, children=[
            progress, btn_clean, btn_hint, dim("Dime", 0.62, active=False), sample_group, hint_overlay,
        ]),
    ])


def offer(name, path, y):
    comp = "_Scripts.UI.ButtonSelectRoom"
    buy = path + "/ButtonSelect"
    # Hidden until the screen slides the offers in.
    return rect(name, (0, y), (920, 380), active=False, components=[
        img("Card", sliced=True),
        button(graphic=path),
        {
            "type": comp,
            "internalIcons": [buy + "/IconCoin", buy + "/IconCheck", buy + "/IconTicket"],
            "button": path,
            "buttonSelect": buy,
            "preview": path + "/Preview",
            "price": buy + "/Price",
            "roomName": path + "/RoomName",
            "bgPreview": path,
            "bgSelect": buy,
            "selectedSprite": "UI/Sprites/CardSelected",
            "specialUnSelectedSprite": "UI/Sprites/CardSpecial",
            "unSelectedSprite": "UI/Sprites/Card",
            "adsSprite": "UI/Sprites/BtnPink",
            "normalSprite": "UI/Sprites/BtnGreen",
        },
    ], children=[
        rect("Preview", (-215, 0), (420, 310), components=[img("Picture", sliced=True),
                                                          button(path, "OnPreviewButtonClick", comp, path + "/Preview")]),
        label("RoomName", "Room", (215, 80), (440, 90), 48, BROWN),
        rect("ButtonSelect", (215, -75), (380, 130), components=[img("BtnGreen", sliced=True), button(graphic=buy)],
             children=[
                 icon("IconCoin", "Coin", (-115, 0), (86, 86)),
                 icon("IconCheck", "Check", (-115, 0), (80, 80), active=False),
                 icon("IconTicket", "TicketLight", (-122, 0), (90, 60), active=False),
                 rect("Price", (55, 2), (220, 110), components=[txt("0", 60, WHITE, True, 3)]),
             ]),
    ])


def select_room():
    root = "SelectRoom"
    pnl = root + "/PnlSelectRoom"
    group = pnl + "/ButtonGroup"
    chat_box = root + "/ChatBox"
    return rect(root, stretch=True, components=[{
        "type": "_Scripts.UI.UISelectRoom",
        "pnlSelectRoom": pnl, "bg": root + "/Bg", "buttonGroup": group, "title": pnl + "/Title",
        "btn1": group + "/Btn1", "btn2": group + "/Btn2", "btn3": group + "/Btn3",
        "chatBox": chat_box, "chat": root + "/Chat", "dime": root + "/Dime", "btnSkipAll": chat_box + "/BtnSkipAll",
    }], children=[
        rect("Bg", stretch=True, active=False, components=[img("SelectSky")]),
        rect("PnlSelectRoom", stretch=True, active=False, children=[
            # Between the two native icon slots of room selection and the end screen (NativeAds.json).
            rect("Title", (0, -330), (640, 130), anchor=(0.5, 1), active=False,
                 components=[img("Ribbon", sliced=True, raycast=False)],
                 children=[label("Label", "CHOOSE YOUR NEXT ROOM", (0, 4), (610, 110), 38, WHITE)]),
            rect("ButtonGroup", stretch=True, children=[
                offer("Btn1", group + "/Btn1", 300),
                offer("Btn2", group + "/Btn2", -110),
                offer("Btn3", group + "/Btn3", -520),
            ]),
        ]),
        dim("Dime", 0.5, active=False),
        # Clear of the banner's strip.
        rect("Chat", (0, 420), (1000, 420), anchor=(0.5, 0), active=False, components=[img("Bubble", sliced=True)],
             children=[icon("Avatar", "Heart", (-410, 150), (110, 100))]),
        story_bar(chat_box),
    ])


def ticket_popup():
    root = "TicketPopup"
    pnl = root + "/PnlTicketPopup"
    pop = pnl + "/Popup"
    comp = "_Scripts.UI.UITicketPopup"
    titles = ["QUICK CLEAN", "NEW FURNITURE", "NEW ROOM"]
    # A description given per currency (ticket, gold) is shown for the one that is missing.
    descriptions = [
        "No free cleans or tickets left.\nWatch a short video to clean\nthe room right away!",
        ("This piece costs a ticket and\nyou have none. Watch a short\nvideo to get it for free!",
         "Not enough gold for this piece.\nWatch a short video to get\nit for free!"),
        "Not enough to move in yet.\nWatch a short video to get\nthis room for free!",
    ]

    def description(i, d):
        name = ["DescQuickClean", "DescSelectFurniture", "DescSelectRoom"][i]
        if isinstance(d, str):
            return label(name, d, (0, 0), (800, 200), 40, "#7A5234", False, active=(i == 0))
        return rect(name, (0, 0), (800, 200), active=(i == 0), children=[
            label(currency, text, (0, 0), (800, 200), 40, "#7A5234", False) for currency, text in zip(("Ticket", "Gold"), d)])
    icons = [("Sparkle", "#4FA8F0"), ("Lamp", None), ("Window", None)]
    return rect(root, stretch=True, components=[{
        "type": comp,
        "pnlTicketPopup": pnl, "popup": pop, "title": pop + "/Title", "button": pop + "/Button", "icon": pop + "/Icon",
        "description": pop + "/Description", "ticketPrice": pop + "/Button/TicketPlate/TicketPrice",
        "goldPrice": pop + "/Button/GoldPlate/GoldPrice",
    }], children=[
        rect("PnlTicketPopup", stretch=True, active=False, components=[img(color="#1E140CA8")], children=[
            # Above the slot of the main native view that the popup shows below it (NativeAds.json).
            rect("Popup", (0, 130), (880, 1080), components=[img("Card", sliced=True)], children=[
                rect("Title", (0, 440), (800, 110), children=[
                    label(["TitleQuickClean", "TitleSelectFurniture", "TitleSelectRoom"][i], t, (0, 0), (800, 110), 66,
                          BROWN, active=(i == 0)) for i, t in enumerate(titles)]),
                rect("Icon", (0, 230), (240, 240), children=[
                    rect(["IconQuickClean", "IconSelectFurniture", "IconSelectRoom"][i], (0, 0), (220, 220),
                         active=(i == 0), components=[img("RoundOrange", raycast=False)],
                         children=[icon("Glyph", g, (0, 0), (130, 130), color=c)])
                    for i, (g, c) in enumerate(icons)]),
                rect("Description", (0, 10), (800, 200),
                     children=[description(i, d) for i, d in enumerate(descriptions)]),
                rect("Button", (0, -170), (600, 110), children=[
                    rect("TicketPlate", (0, 0), (420, 100), components=[img("Pill", sliced=True, raycast=False)],
                         children=[label("Need", "NEED", (-130, 0), (140, 80), 38, "#FFE2B8"),
                                   icon("TicketIcon", "Ticket", (10, 0), (100, 68)),
                                   rect("TicketPrice", (135, 0), (140, 90), components=[txt("1", 54, WHITE, True, 3)])]),
                    rect("GoldPlate", (0, 0), (460, 100), active=False, components=[img("Pill", sliced=True, raycast=False)],
                         children=[label("Need", "NEED", (-150, 0), (140, 80), 38, "#FFE2B8"),
                                   icon("CoinIcon", "Coin", (-30, 0), (86, 86)),
                                   rect("GoldPrice", (125, 0), (200, 90), components=[txt("0", 54, WHITE, True, 3)])]),
                ]),
                rect("BtnClaim", (0, -350), (600, 160),
                     components=[img("BtnPink", sliced=True), button(root, "OnButtonClaimClick", comp, pop + "/BtnClaim")],
                     children=[label("Label", "WATCH AD", (50, 4), (420, 120), 62, WHITE),
                               rect("AdIcon", (-205, 0), (96, 96), components=[img("RoundPink", raycast=False)],
                                    children=[icon("Play", "Play", (6, 0), (44, 44))])]),
                rect("BtnClose", (390, 490), (120, 120),
                     components=[img("RoundBrown"), button(root, "OnButtonCloseClick", comp, pop + "/BtnClose")],
                     children=[icon("Cross", "Cross", (0, 0), (56, 56))]),
            ]),
        ]),
    ])


def rate_us():
    root = "RateUs"
    pop = root + "/Popup"
    comp = "_Scripts.UI.UIRateUs"
    stars = [icon("Star%d" % i, "Star", ((i - 2) * 140, 0), (120, 120)) for i in range(5)]
    return rect(root, stretch=True, components=[{"type": comp, "popup": pop, "dime": root + "/Dime"}], children=[
        rect("Dime", stretch=True, active=False, components=[img(color="#1E140C00")]),
        rect("Popup", (0, 0), (880, 820), active=False, scale=(0, 0, 0), components=[img("Card", sliced=True)], children=[
            label("Title", "ENJOYING YOUR ROOMS?", (0, 300), (820, 100), 58, BROWN),
            rect("Stars", (0, 130), (760, 140), children=stars),
            label("Message", "Tell us with five stars,\nit helps us make more rooms!", (0, -40), (800, 160), 42,
                  "#7A5234", False),
            big_button("BtnOk", pop + "/BtnOk", "RATE NOW", "BtnGreen", (0, -210), (560, 140), root, "OnButtonOkClick",
                       56, comp),
            big_button("BtnNotNow", pop + "/BtnNotNow", "NOT NOW", "BtnGrey", (0, -345), (400, 100), root,
                       "OnButtonNotNowClick", 42, comp),
        ]),
    ])


def guide():
    root = "Guide"
    return rect(root, stretch=True, components=[
        {"type": "_Scripts.UI.Guide", "guide": root + "/Guide", "text": root + "/Guide/Text"},
    ], children=[
        rect("Guide", (0, -520), (960, 130), anchor=(0.5, 1), active=False, scale=(0, 1, 1),
             components=[img("Bubble", sliced=True, raycast=False)],
             children=[rect("Text", (0, 2), (900, 110), components=[txt("", 40, BROWN, True, 4, overflow=False)])]),
    ])


def hint_notice():
    root = "HintNotice"
    return rect(root, stretch=True, components=[
        {"type": "_Scripts.UI.HintNotice", "txt": root + "/PnlHintNotice/Txt", "pnlHintNotice": root + "/PnlHintNotice"},
    ], children=[
        rect("PnlHintNotice", (0, -660), (860, 140), anchor=(0.5, 1), active=False, scale=(0, 0, 0),
             components=[img("Ribbon", sliced=True, raycast=False)],
             children=[rect("Txt", (0, 3), (820, 120), components=[txt("", 46, WHITE, True, 4)])]),
    ])


def text_notice():
    root = "TextNotice"
    return rect(root, (0, 0), (1000, 160), components=[{"type": "_Scripts.UI.TextNotice", "txt": root + "/Txt"}],
                children=[rect("Txt", (0, 0), (1000, 140), active=False, components=[txt("", 64, "#C2331F", True, 4)])])


def claim_coin():
    root = "ClaimCoin"
    bundle = root + "/Coin"
    spots = [(-90, 40), (60, 80), (110, -40), (-20, -90), (-130, -60), (20, 10), (150, 60), (-60, 120), (80, -120),
             (-150, 110)]
    coins = [rect("Coin%d" % i, spots[i], (90, 90), scale=(0, 0, 0), components=[img("Coin", raycast=False)])
             for i in range(len(spots))]
    return rect(root, stretch=True, components=[{
        "type": "_Scripts.UI.ClaimCoin",
        "txtAmount": bundle + "/TxtAmount", "coin": bundle,
        "coins": [bundle + "/Coin%d" % i for i in range(len(spots))],
    }], children=[
        rect("Coin", (0, 0), (400, 400), children=coins + [
            rect("TxtAmount", (0, 60), (500, 120), scale=(0, 0, 0),
                 components=[txt("", 72, "#E8791A", True, 4)]),
        ]),
    ])


def end_screen():
    root = "End"
    comp = "_Scripts.UI.UIEnd"
    pnl = root + "/PnlEnd"
    pop = pnl + "/Popup"
    table = pop + "/BlackPnl"
    gage = pop + "/RewardGage"
    gift = pnl + "/PopupTicket"
    rew = gift + "/Reward"
    bar = rew + "/GiftSlider"

    def row(name, caption, count, icon_name, sprite, y, color=WHITE):
        return rect(name, (0, y), (760, 64), active=False, children=[
            icon(icon_name, sprite, (-320, 0), (72, 72) if sprite == "Coin" else (76, 76), active=False),
            label("Caption", caption, (-90, 0), (380, 80), 42, "#FFE2B8", align=3),
            rect(count, (210, 0), (300, 80), components=[txt("", 52, color, True, 5)]),
        ])

    # Seven segments left to right; the bounds between them are where the multiplier changes.
    seg_w = 120
    seg_sprites = ["SegGreen", "SegYellow", "SegOrange", "SegRed", "SegOrange", "SegYellow", "SegGreen"]
    seg_labels = ["x2", "x3", "x4", "x5", "x4", "x3", "x2"]
    segments = [rect("Seg%d" % i, ((i - 3) * seg_w, 0), (seg_w - 6, 88),
                     components=[img(seg_sprites[i], sliced=True, raycast=False)],
                     children=[rect("Bonus", (0, 0), (seg_w, 90), components=[txt(seg_labels[i], 44, WHITE, True, 4)])])
                 for i in range(7)]
    bounds = [rect("Bound%d" % i, ((i - 2.5) * seg_w, 0), (4, 4)) for i in range(6)]

    gauge = rect("RewardGage", (0, -375), (860, 100), active=False, children=segments + bounds + [
        rect("PosLeft", (-3.25 * seg_w, 0), (4, 4)),
        rect("PosRight", (3.25 * seg_w, 0), (4, 4)),
        rect("Arrow", (0, 78), (60, 64), components=[img("ArrowDown", raycast=False)]),
    ])

    # Between the native icon slots above it and the banner's strip below (NativeAds.json).
    card = rect("Popup", (0, -127), (940, 1260), active=False, children=[
        rect("Border", (0, 0), (940, 1260), active=False, components=[img("Card", sliced=True)], children=[
            rect("Title", (0, 590), (620, 120), components=[img("Ribbon", sliced=True, raycast=False)],
                 children=[label("Label", "WELL DONE!", (0, 4), (580, 100), 60, WHITE)]),
            rect("ScreenShot", (0, 368), (560, 340), components=[img("Picture", raycast=False)]),
        ]),
        rect("PnlPercent", (0, 165), (800, 60), active=False,
             components=[txt("ROOM COMPLETED", 44, "#8A5A3A00", True, 4)]),
        rect("Percent", (0, 85), (600, 100), components=[txt("", 88, "#E8791A", True, 4)]),
        rect("BlackPnl", (0, -115), (820, 260), active=False, components=[img("TableBack", sliced=True, raycast=False)],
             children=[
                 row("TInvestment", "INVESTMENT", "InvestmentCount", "InvestmentIcon", "Box", 80),
                 row("TProfit", "PROFIT", "ProfitCount", "ProfitIcon", "Star", 15),
                 rect("WhiteLine", (0, -33), (740, 6), active=False, components=[img("Line", sliced=True, raycast=False)]),
                 row("TTotal", "TOTAL", "Total", "RewardIcon", "Coin", -85, "#FFD36B"),
             ]),
        gauge,
        rect("BtnMore", (0, -485), (620, 130), active=False,
             components=[img("BtnPink", sliced=True), button(root, "OnButtonMoreClick", comp, pop + "/BtnMore")],
             children=[rect("AdIcon", (-230, 0), (96, 96), components=[img("RoundPink", raycast=False)],
                            children=[icon("Play", "Play", (6, 0), (44, 44))]),
                       icon("Coin", "Coin", (-120, 0), (72, 72)),
                       rect("TxtMore", (70, 3), (320, 110), components=[txt("", 64, WHITE, True, 3)])]),
        rect("BtnEnough", (0, -590), (420, 76), active=False,
             components=[img("BtnGrey", sliced=True), button(root, "OnButtonEnoughClick", comp, pop + "/BtnEnough")],
             children=[rect("TxtEnough", (0, 3), (380, 70), components=[txt("NO, THANKS", 40, WHITE, True, 4)])]),
        big_button("BtnNextFirstLevel", pop + "/BtnNextFirstLevel", "NEXT", "BtnGreen", (0, -300), (560, 150), root,
                   "OnButtonNextFirstLevelClick", 72, comp, active=False),
    ])

    gift_bar = rect("GiftSlider", (0, -125), (560, 70), active=False, components=[
        {"type": "Engine.Slider", "fillRect": bar + "/Fill Area/Fill", "interactable": False},
    ], children=[
        rect("Background", stretch=True, components=[img("BarBack", sliced=True, raycast=False)]),
        rect("Fill Area", stretch=True, children=[rect("Fill", components=[img("BarFill", sliced=True, raycast=False)])]),
        rect("TxtPercent", (0, 2), (300, 70), components=[txt("0%", 46, WHITE, True, 4)]),
    ])
    gift_bar["children"][1]["children"][0]["rect"] = {"anchorMin": [0, 0], "anchorMax": [0, 1], "sizeDelta": [0, 0]}

    gift_card = rect("PopupTicket", stretch=True, active=False, children=[
        rect("Shine", (0, 480), (900, 900), active=False, components=[img("Rays", color="#FFFFFF99", raycast=False)]),
        # Between the end screen's native icon slots, which stay on over the gift bar.
        rect("Reward", (0, 420), (640, 720), components=[img("Card", sliced=True)], children=[
            rect("Title", (0, 320), (560, 120), components=[img("Ribbon", sliced=True, raycast=False)],
                 children=[label("Label", "GIFT BOX", (0, 4), (520, 100), 58, WHITE)]),
            rect("Gift", (0, 85), (300, 300), scale=(0.8, 0.8, 1), children=[
                icon("Box", "Box", (0, 0), (280, 250)),
                rect("RibbonV", (0, 0), (50, 250), components=[img(color="#EF5B86", raycast=False)]),
                rect("RibbonH", (0, 40), (280, 44), components=[img(color="#EF5B86", raycast=False)]),
                icon("Bow", "Heart", (0, 150), (120, 100)),
            ]),
            gift_bar,
            label("Caption", "Every seventh room opens\nthe treasure hunt!", (0, -255), (600, 130), 38, "#7A5234", False),
        ]),
        big_button("BtnHome", gift + "/BtnHome", "HOME", "BtnBlue", (-180, -20), (330, 140), root, "OnButtonHomeClick",
                   60, comp, active=False),
        big_button("BtnNext", gift + "/BtnNext", "NEXT", "BtnGreen", (180, -20), (330, 140), root, "OnButtonNextClick",
                   60, comp, active=False),
    ])

    return rect(root, stretch=True, components=[{
        "type": comp,
        "pnlEnd": pnl, "popup": pop, "border": pop + "/Border", "pnlPercent": pop + "/PnlPercent",
        "blackPnl": table, "whiteLine": table + "/WhiteLine", "tInvestment": table + "/TInvestment",
        "tProfit": table + "/TProfit", "tTotal": table + "/TTotal",
        "investmentCount": table + "/TInvestment/InvestmentCount", "profitCount": table + "/TProfit/ProfitCount",
        "total": table + "/TTotal/Total", "percent": pop + "/Percent",
        "rewardIcon": table + "/TTotal/RewardIcon", "investmentIcon": table + "/TInvestment/InvestmentIcon",
        "profitIcon": table + "/TProfit/ProfitIcon", "dime": pnl + "/Dime", "screenShot": pop + "/Border/ScreenShot",
        "vfxWin": pnl + "/VfxWin", "btnEnough": pop + "/BtnEnough", "btnMore": pop + "/BtnMore",
        "btnNextFirstLevel": pop + "/BtnNextFirstLevel", "txtEnough": pop + "/BtnEnough/TxtEnough",
        "txtMore": pop + "/BtnMore/TxtMore", "rewardGage": gage, "arrow": gage + "/Arrow",
        "posRight": gage + "/PosRight", "posLeft": gage + "/PosLeft",
        "txtsBonus": [gage + "/Seg%d/Bonus" % i for i in range(7)],
        "rtsfBonus": [gage + "/Bound%d" % i for i in range(6)],
        "bonusTextColor": "#5A3A22",
        "popupTicket": gift, "reward": rew, "giftSlider": bar, "txtPercent": bar + "/TxtPercent",
        "shine": gift + "/Shine", "btnNext": gift + "/BtnNext", "btnHome": gift + "/BtnHome",
    }], children=[
        rect("PnlEnd", stretch=True, active=False, children=[
            rect("Dime", stretch=True, active=False, components=[img("Dim", color="#FFFFFF00")]),
            rect("VfxWin", (0, 300), (10, 10), components=[{
                "type": "Engine.ParticleSystem", "playOnAwake": False, "burstCount": 40, "startSpeed": 4,
                "startLifetime": 1.2, "startSize": 0.2, "useUnscaledTime": True, "startColor": "#FFD36B"}]),
            card,
            gift_card,
        ]),
    ])


def switch(name, path, root, method, y, caption, glyph, sprite):
    comp = "_Scripts.UI.UISetting"
    return rect(name + "Row", (0, y), (720, 120), children=[
        rect("Icon", (-300, 0), (110, 110), components=[img(sprite, raycast=False)],
             children=[icon("Glyph", glyph, (0, 0), (60, 60))]),
        label("Caption", caption, (-60, 0), (360, 90), 50, BROWN, align=3),
        rect(name, (240, 0), (190, 92), components=[
            img("SwitchOn", sliced=True),
            {"type": "Engine.Toggle", "isOn": True, "toggleTransition": "None", "onValueChanged": [
                {"target": root, "method": method, "component": comp},
                {"target": path, "method": "SwitchChange", "component": "_Scripts.UI.UIToggle"}]},
            {"type": "_Scripts.UI.UIToggle", "switchHandle": path + "/SwitchHandle", "switchBackground": path,
             "switchOn": "UI/Sprites/SwitchOn", "switchOff": "UI/Sprites/SwitchOff"},
        ], children=[rect("SwitchHandle", (50, 0), (78, 78), components=[img("Knob", raycast=False)])]),
    ])


def setting():
    root = "Setting"
    comp = "_Scripts.UI.UISetting"
    pnl = root + "/PnlSetting"
    pop = pnl + "/Popup"
    bottom = pop + "/BottomButton"
    return rect(root, stretch=True, components=[{"type": "Engine.Canvas", "overrideSorting": True, "sortingOrder": 3}, {
        "type": comp,
        "pnlSetting": pnl, "popup": pop, "btnRestart": bottom + "/BtnRestart", "btnHome": bottom + "/BtnHome",
        "btnSubscribe": pop + "/BtnSubscribe", "bottomButton": bottom, "selectLevel": pop + "/SelectLevel",
        "toggleSound": pop + "/ToggleSoundRow/ToggleSound", "toggleMusic": pop + "/ToggleMusicRow/ToggleMusic",
        "toggleVibrate": pop + "/ToggleVibrateRow/ToggleVibrate",
    }], children=[
        rect("PnlSetting", stretch=True, active=False, components=[img(color="#1E140CA8")], children=[
            rect("Popup", (0, 400), (860, 980), components=[img("Card", sliced=True)], children=[
                rect("Title", (0, 455), (640, 130), components=[img("Ribbon", sliced=True, raycast=False)],
                     children=[label("Label", "SETTINGS", (0, 4), (600, 110), 64, WHITE)]),
                rect("BtnClose", (380, 420), (120, 120),
                     components=[img("RoundBrown"), button(root, "OnButtonCloseClick", comp, pop + "/BtnClose")],
                     children=[icon("Cross", "Cross", (0, 0), (56, 56))]),
                switch("ToggleMusic", pop + "/ToggleMusicRow/ToggleMusic", root, "SetMusic", 265, "MUSIC", "Heart",
                       "RoundPink"),
                switch("ToggleSound", pop + "/ToggleSoundRow/ToggleSound", root, "SetSound", 130, "SOUND", "Star",
                       "RoundOrange"),
                switch("ToggleVibrate", pop + "/ToggleVibrateRow/ToggleVibrate", root, "SetVibrate", -5, "VIBRATION",
                       "Gear", "RoundBlue"),
                rect("SelectLevel", (0, -120), (720, 90), active=False,
                     components=[img("Pill", sliced=True, raycast=False)],
                     children=[label("Label", "JUMP TO ROOM", (0, 2), (680, 90), 40, WHITE)]),
                big_button("BtnSubscribe", pop + "/BtnSubscribe", "OUR CHANNEL", "BtnPink", (0, -240), (560, 120), root,
                           "OnButtonYouTubeClick", 50, comp, active=False,
                           extra=[icon("Play", "Play", (-240, 0), (40, 40))]),
                # High enough in the card that its pop-in overshoot stays clear of the medium
                # rectangle resting on the banner.
                rect("BottomButton", (0, -335), (760, 150), children=[
                    big_button("BtnRestart", bottom + "/BtnRestart", "RESTART", "BtnOrange", (-190, 0), (340, 140), root,
                               "OnButtonRestartClick", 52, comp, active=False),
                    big_button("BtnHome", bottom + "/BtnHome", "HOME", "BtnBlue", (190, 0), (340, 140), root,
                               "OnButtonHomeClick", 52, comp, active=False),
                ]),
            ]),
        ]),
    ])


# ---- daily features: daily bonus, daily-challenge board, treasure hunt, story bar, hints ---------

DAILY_SPRITES = {
    "DayCell": {"shape": "roundedRect", "size": [160, 160], "radius": 40, "color": "#FFF3DE",
                "outlineColor": "#E6B984", "outlineWidth": 6, "border": "auto"},
    "DayToday": {"shape": "roundedRect", "size": [160, 160], "radius": 40, "gradient": ["#FFF2B0", "#FFD56B"],
                 "outlineColor": "#FF9A2E", "outlineWidth": 12, "border": "auto"},
    "CleanIcon": {"shape": "star", "size": [120, 120], "points": 4, "innerRatio": 0.35, "color": "#4FA8F0",
                  "outlineColor": "#1F5E9C", "outlineWidth": 5},
    "HintIcon": {"shape": "ring", "size": [120, 120], "thickness": 22, "color": "#FF9A2E"},
    "GiftBox": {"shape": "roundedRect", "size": [120, 120], "radius": 18, "gradient": ["#FF8A8A", "#E0465A"],
                "outlineColor": "#FFD36B", "outlineWidth": 10},
    "HandArrow": {"shape": "arrow", "direction": "up", "size": [110, 150], "color": "#FFFFFF",
                  "outlineColor": "#5A3A22", "outlineWidth": 6},
    "RoomLabel": {"shape": "roundedRect", "size": [120, 96], "radius": 48, "color": "#FFFFFF",
                  "outlineColor": "#00000030", "outlineWidth": 5, "border": "auto"},
    "TileShade": {"shape": "roundedRect", "size": [160, 160], "radius": 48, "color": "#2B1D12B0", "border": "auto"},
}

REWARD_ICONS = [("Coin", "Coin"), ("Ticket", "Ticket"), ("Clean", "CleanIcon"), ("Hint", "HintIcon")]


def daily_badge():
    """The badge on the home screen's daily buttons (shown while today's reward or play is open)."""
    return rect("Noti", (70, 70), (64, 64), active=False, components=[img("Badge", raycast=False)],
                children=[label("Mark", "!", (0, 2), (60, 60), 40, WHITE)])


def reward_icons(prefix, size=150, amount_y=-100, font=48):
    """One picture per reward kind (coin, ticket, clean, hint), each with its amount below it."""
    out = []
    for name, sprite in REWARD_ICONS:
        out.append(rect(name, (0, 10), (size, size if name != "Ticket" else size * 2 // 3), active=False,
                        components=[img(sprite, raycast=False)],
                        children=[label("Amount", "+0", (0, amount_y), (260, 70), font, BROWN)]))
    return out, [prefix + "/" + n for n, _ in REWARD_ICONS]


def claimed_mark():
    return rect("Claimed", stretch=True, active=False, components=[img("TileShade", sliced=True, raycast=False)],
                children=[rect("Tick", (0, 0), (130, 130), components=[img("RoundGreen", raycast=False)],
                               children=[icon("Check", "Check", (0, 0), (80, 80))])])


def day_cell(root, n, pos):
    path = root + "/Day%d" % n
    icons, paths = reward_icons(path)
    return rect("Day%d" % n, pos, (290, 330), components=[img("DayCell", sliced=True, raycast=False), {
        "type": "_Scripts.UI.ChildDailyBonus", "id": n - 1, "txtDay": path + "/TxtDay", "panelDay": path,
        "rewardType": paths, "imgReward": paths, "txtAmountReward": [p + "/Amount" for p in paths],
        "claimed": path + "/Claimed", "dayNotClaimed": "UI/Sprites/DayCell", "dayClaimed": "UI/Sprites/DayToday",
    }], children=[label("TxtDay", "Day %d" % n, (0, 125), (260, 70), 44, BROWN)] + icons + [claimed_mark()])


def day_seven(root):
    path = root + "/Day7"
    parts = []
    for name, sprite, x in [("RewardCoinD7", "Coin", -90), ("RewardCleanD7", "CleanIcon", 130),
                            ("RewardHintD7", "HintIcon", 340)]:
        parts.append(rect(name, (x, 20), (140, 140), components=[img(sprite, raycast=False)],
                          children=[label("Amount", "+0", (0, -100), (240, 66), 46, BROWN)]))
    return rect("Day7", (0, -390), (910, 270), components=[img("DayCell", sliced=True, raycast=False), {
        "type": "_Scripts.UI.ChildDailyBonus", "id": 6, "txtDay": path + "/TxtDay", "panelDay": path,
        "claimed": path + "/Claimed", "dayNotClaimed": "UI/Sprites/DayCell", "dayClaimed": "UI/Sprites/DayToday",
        "rewardCoinD7": path + "/RewardCoinD7", "rewardCleanD7": path + "/RewardCleanD7",
        "rewardHintD7": path + "/RewardHintD7", "imageRewardCoinD7": path + "/RewardCoinD7",
        "imageRewardCleanD7": path + "/RewardCleanD7", "imageRewardHintD7": path + "/RewardHintD7",
    }], children=[label("TxtDay", "Day 7", (-320, 0), (220, 90), 56, BROWN)] + parts + [claimed_mark()])


def ad_icon(x=-150):
    return rect("AdIcon", (x, 0), (90, 90), components=[img("RoundPink", raycast=False)],
                children=[icon("Play", "Play", (6, 0), (40, 40))])


def daily_bonus():
    root = "DailyBonus"
    pop = root + "/PnlDailyBonus"
    body = pop + "/Body"
    comp = "_Scripts.UI.UIDailyBonus"
    ads = pop + "/ButtonWatchAds"
    tap = pop + "/ButtonTap"
    cells = [day_cell(body, n, ((n - 1) % 3 * 310 - 310, 300 if n <= 3 else -40)) for n in range(1, 7)]
    cells.append(day_seven(body))
    return rect(root, stretch=True, components=[{
        "type": comp, "dailyBonusData": "UI/Screens/DailyBonusData", "pnl": root + "/Pnl", "pnlDailyBonus": pop,
        "title": pop + "/Title", "body": body, "countDown": pop + "/CountDown", "buttonWatchAds": ads,
        "buttonTap": tap, "iconCoin": "UI/Sprites/Coin", "iconTicket": "UI/Sprites/Ticket",
        "iconClean": "UI/Sprites/CleanIcon", "iconHint": "UI/Sprites/HintIcon",
        "txtCountDown": pop + "/CountDown/TxtCountDown",
        "txtButtonWatchAds": [ads + "/LabelX2", ads + "/LabelSkip", ads + "/SkipUsed"],
        "txtButtonTap": [tap + "/LabelClaim", tap + "/LabelClose"],
        "childsDailyBonus": [body + "/Day%d" % n for n in range(1, 8)],
    }], children=[
        rect("Pnl", stretch=True, active=False, components=[img(color="#1E140CA8")]),
        rect("PnlDailyBonus", (0, 0), (1000, 1580), active=False, components=[img("Card", sliced=True)], children=[
            rect("Title", (0, 735), (780, 150), components=[img("Ribbon", sliced=True, raycast=False)],
                 children=[label("Label", "DAILY BONUS", (0, 4), (740, 130), 72, WHITE)]),
            rect("BtnClose", (440, 745), (120, 120),
                 components=[img("RoundBrown"), button(root, "OnButtonCloseClick", comp, pop + "/BtnClose")],
                 children=[icon("Cross", "Cross", (0, 0), (56, 56))]),
            label("Subtitle", "Come back every day for bigger gifts!", (0, 622), (900, 60), 40, "#8A5A3A", False),
            rect("Body", (0, 90), (940, 1000), children=cells),
            rect("CountDown", (0, -465), (660, 90), components=[img("Pill", sliced=True, raycast=False)],
                 children=[rect("TxtCountDown", (0, 0), (620, 80), components=[txt("Free in 0:0:0", 44, WHITE)])]),
            rect("ButtonWatchAds", (-230, -640), (420, 150),
                 components=[img("BtnPink", sliced=True), button(root, "OnClickButtonWatchAds", comp, ads)],
                 children=[ad_icon(),
                           label("LabelX2", "x2 CLAIM", (45, 4), (300, 120), 56, WHITE),
                           label("LabelSkip", "NEXT DAY", (45, 4), (300, 120), 52, WHITE, active=False),
                           rect("SkipUsed", stretch=True, active=False, components=[img("BtnGrey", sliced=True)],
                                children=[label("Label", "TOMORROW", (0, 4), (380, 120), 50, "#6E6258")])]),
            rect("ButtonTap", (230, -640), (420, 150),
                 components=[img("BtnGreen", sliced=True), button(root, "OnClickButtonTap", comp, tap)],
                 children=[label("LabelClaim", "CLAIM", (0, 4), (380, 120), 62, WHITE),
                           label("LabelClose", "CLOSE", (0, 4), (380, 120), 62, WHITE, active=False)]),
        ]),
        # The older frame's notice, which the calendar uses for its "Ad is not ready!".
        rect("MirelNotice", (0, 0), (1000, 160), components=[{"type": "Mirel.TextNotice", "txt": root + "/MirelNotice/Txt"}],
             children=[rect("Txt", (0, 0), (1000, 140), active=False, components=[txt("", 64, "#C2331F", True, 4)])]),
    ])


DAILY_BONUS_DATA = {"dataDailyBonus": [
    {"name": "Day 1", "rewards": [{"type": "Coin", "amount": 200}]},
    {"name": "Day 2", "rewards": [{"type": "Clean", "amount": 1}]},
    {"name": "Day 3", "rewards": [{"type": "Coin", "amount": 400}]},
    {"name": "Day 4", "rewards": [{"type": "Hint", "amount": 1}]},
    {"name": "Day 5", "rewards": [{"type": "Ticket", "amount": 1}]},
    {"name": "Day 6", "rewards": [{"type": "Coin", "amount": 800}]},
    {"name": "Day 7", "rewards": [{"type": "Coin", "amount": 1500}, {"type": "Clean", "amount": 2},
                                  {"type": "Hint", "amount": 2}]},
]}


def tile_overlays(root, label_at=(0, 0)):
    return [
        rect("LockStat", stretch=True, active=False, components=[img("TileShade", sliced=True, raycast=False)],
             children=[label("Label", "LOCKED", label_at, (280, 80), 44, WHITE)]),
        rect("UnlockedStat", stretch=True, active=False, components=[img("TileShade", sliced=True, raycast=False)],
             children=[label("Label", "TOMORROW", label_at, (280, 80), 40, "#FFE08A")]),
        rect("DoneStat", stretch=True, active=False, children=[
            rect("Tick", (0, 20), (120, 120), components=[img("RoundGreen", raycast=False)],
                 children=[icon("Check", "Check", (0, 0), (72, 72))])]),
    ]


def tile_fields(root, requirement=None):
    f = {"type": "_Scripts.UI.ChildDailyChallenge", "preview": root + "/Preview", "nameSite": root + "/Name",
         "btnSelect": root, "lockStat": root + "/LockStat", "unlockedStat": root + "/UnlockedStat",
         "doneStat": root + "/DoneStat"}
    if requirement:
        f["requirement"] = requirement
    return f


def daily_challenge_site():
    root = "Site"
    return rect(root, (0, 0), (300, 300), components=[
        img("Card", sliced=True), button(root, "OnButtonSelectClick", "_Scripts.UI.ChildDailyChallenge", root),
        tile_fields(root),
    ], children=[
        rect("Preview", (0, 30), (170, 170), components=[img("Box", raycast=False, preserve=True)]),
        label("Name", "Site", (0, -105), (280, 60), 38, BROWN),
    ] + tile_overlays(root))


def daily_challenge_room_tile():
    root = "RoomTile"
    return rect(root, (0, 0), (940, 260), components=[
        img("CardSpecial", sliced=True), button(root, "OnButtonSelectClick", "_Scripts.UI.ChildDailyChallenge", root),
        tile_fields(root, root + "/Requirement"),
    ], children=[
        rect("Preview", (-300, 0), (260, 200), components=[img("HouseBody", sliced=True, raycast=False)]),
        label("Name", "ROOM", (140, 45), (560, 80), 56, BROWN),
        label("Requirement", "0/0", (140, -45), (560, 70), 46, "#8A5A3A"),
    ] + tile_overlays(root, (-300, 0)))


def daily_challenge_room():
    root = "DailyRoom"
    return rect(root, (0, 0), (1000, 900), pivot=(0.5, 1), components=[
        {"type": "_Scripts.UI.DailyRoom", "roomNameLabel": root + "/Label", "roomName": root + "/Label/Name",
         "childDailyChallengePrefab": "@UI/Screens/DailyChallengeSite",
         "roomDailyChallengePrefab": "@UI/Screens/DailyChallengeRoomTile",
         "childParent": root + "/Sites", "d7Parent": root + "/RoomTile"},
        {"type": "Engine.VerticalLayoutGroup", "spacing": 24, "childForceExpandHeight": False,
         "childAlignment": 1},
        {"type": "Engine.ContentSizeFitter", "verticalFit": 2},
    ], children=[
        rect("Label", (0, 0), (1000, 110), components=[img("RoomLabel", sliced=True, raycast=False),
                                                       {"type": "Engine.LayoutElement", "preferredHeight": 110}],
             children=[rect("Name", (0, 0), (940, 100), components=[txt("Room", 56, WHITE)])]),
        rect("Sites", (0, 0), (1000, 300), components=[
            {"type": "Engine.GridLayoutGroup", "cellSize": [300, 300], "spacing": [30, 30], "constraint": 1,
             "constraintCount": 3, "childAlignment": 1}]),
        rect("RoomTile", (0, 0), (1000, 260), components=[
            {"type": "Engine.HorizontalLayoutGroup", "childAlignment": 4, "childControlWidth": False,
             "childControlHeight": False, "childForceExpandWidth": False, "childForceExpandHeight": False},
            {"type": "Engine.LayoutElement", "preferredHeight": 260}]),
    ])


def daily_challenge():
    root = "DailyChallenge"
    pnl = root + "/PnlDailyChallenge"
    comp = "_Scripts.UI.UIDailyChallenge"
    scroll = pnl + "/Scroll"
    body = scroll + "/Viewport/BodyRct"
    pop = pnl + "/Popup"
    return rect(root, stretch=True, components=[{
        "type": comp, "dailyChallengeData": "UI/Screens/DailyChallengeData", "pnlDailyChallenge": pnl,
        "title": pnl + "/Title", "bodyRct": body, "countDown": pnl + "/CountDown", "body": body,
        "txtCountDown": pnl + "/CountDown/TxtCountDown", "popup": pop,
        "childDailyChallengePrefab": "@UI/Screens/DailyChallengeSite",
        "roomSiteDailyChallengePrefab": "@UI/Screens/DailyChallengeRoomTile",
        "roomDailyChallengePrefab": "@UI/Screens/DailyChallengeRoom", "scrollRect": scroll,
    }], children=[
        rect("PnlDailyChallenge", stretch=True, active=False,
             components=[img("SelectSky"), {"type": "Engine.CanvasGroup", "alpha": 0}], children=[
                 rect("Title", (0, -260), (860, 150), anchor=(0.5, 1), components=[img("Ribbon", sliced=True, raycast=False)],
                      children=[label("Label", "DAILY CHALLENGE", (0, 4), (800, 130), 66, WHITE),
                                rect("BtnClose", (470, 10), (120, 120),
                                     components=[img("RoundBrown"),
                                                 button(root, "OnButtonCloseClick", comp, pnl + "/Title/BtnClose")],
                                     children=[icon("Cross", "Cross", (0, 0), (56, 56))])]),
                 rect("CountDown", (0, -390), (660, 90), anchor=(0.5, 1),
                      components=[img("Pill", sliced=True, raycast=False)],
                      children=[rect("TxtCountDown", (0, 0), (620, 80), components=[txt("Available in 0:0:0", 44, WHITE)])]),
                 rect("Scroll", (0, -130), (1080, 1260), components=[
                     {"type": "Engine.ScrollRect", "content": body, "viewport": scroll + "/Viewport", "horizontal": False,
                      "movementType": 2}], children=[
                     rect("Viewport", stretch=True, components=[img(color="#FFFFFF00"), {"type": "Engine.RectMask2D"}],
                          children=[
                              {"name": "BodyRct", "rect": {"anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1],
                                                           "anchoredPosition": [0, 0], "sizeDelta": [1000, 100]},
                               "components": [
                                   {"type": "Engine.VerticalLayoutGroup", "spacing": 50, "childForceExpandHeight": False,
                                    "childControlHeight": True, "childAlignment": 1,
                                    "padding": {"left": 0, "right": 0, "top": 20, "bottom": 60}},
                                   {"type": "Engine.ContentSizeFitter", "verticalFit": 2}]}]),
                 ]),
                 rect("Popup", stretch=True, active=False, components=[
                     img(color="#1E140CA8"),
                     {"type": "Nolu.ClosePanel", "uIAppears": [pop + "/Card"]}], children=[
                     rect("Card", (0, 0), (860, 760), components=[
                         img("Card", sliced=True),
                         {"type": "Nolu.UIAppear", "duration": 0.4, "closeDuration": 0.3,
                          "anims": [{"appearType": 0, "ease": "OutBack", "closeEase": "InBack", "startValue": [0, 0, 1]}]},
                     ], children=[
                         label("Title", "SKIP THE WAIT?", (0, 270), (800, 100), 62, BROWN),
                         label("Message", "Watch a short video to play\nthe next site right now!", (0, 90), (800, 180),
                               44, "#7A5234", False),
                         rect("BtnWatch", (0, -130), (560, 160), components=[
                             img("BtnPink", sliced=True), button(root, "OnClickButtonWatchAds", comp, pop + "/Card/BtnWatch")],
                              children=[ad_icon(-190), label("Label", "WATCH AD", (50, 4), (380, 120), 60, WHITE)]),
                         big_button("BtnNotNow", pop + "/Card/BtnNotNow", "NOT NOW", "BtnGrey", (0, -290), (400, 100),
                                    root, "OnButtonClosePopupClick", 42, comp),
                     ]),
                 ]),
             ]),
    ])


def treasure_cell(root, n, pos):
    path = root + "/Item%d" % n
    icons, paths = reward_icons(path, 160, -110, 50)
    comp = "_Scripts.UI.ChildTreasureHunt"
    return rect("Item%d" % n, pos, (300, 340), components=[
        img("Card", sliced=True), button(path, "OnButtonSelectClick", comp, path),
        {"type": comp, "panelItem": path, "btnSelect": path, "rewardType": paths, "giftBox": path + "/GiftBox",
         "txtAmountReward": [p + "/Amount" for p in paths], "itemSelected": "UI/Sprites/CardSelected",
         "itemNotSelected": "UI/Sprites/Card"},
    ], children=icons + [
        rect("GiftBox", (0, 10), (200, 200), components=[img("GiftBox", raycast=False)], children=[
            rect("RibbonV", (0, 0), (36, 200), components=[img(color="#FFD36B", raycast=False)]),
            rect("RibbonH", (0, 0), (200, 36), components=[img(color="#FFD36B", raycast=False)]),
            icon("Bow", "Star", (0, 100), (90, 90))]),
    ])


TREASURE_HUNT_DATA = {"treasureRewardData": [
    {"treasureHuntRewards": [{"type": "Coin", "amount": 500, "img": "UI/Sprites/Coin"}]},
    {"treasureHuntRewards": [{"type": "Ticket", "amount": 2, "img": "UI/Sprites/Ticket"}]},
    {"treasureHuntRewards": [{"type": "Clean", "amount": 2, "img": "UI/Sprites/CleanIcon"}]},
    {"treasureHuntRewards": [{"type": "Hint", "amount": 2, "img": "UI/Sprites/HintIcon"}]},
    {"treasureHuntRewards": [{"type": "Coin", "amount": 1500, "img": "UI/Sprites/Coin"},
                             {"type": "Ticket", "amount": 4, "img": "UI/Sprites/Ticket"},
                             {"type": "Hint", "amount": 4, "img": "UI/Sprites/HintIcon"}]},
    {"treasureHuntRewards": [{"type": "Coin", "amount": 3000, "img": "UI/Sprites/Coin"},
                             {"type": "Clean", "amount": 4, "img": "UI/Sprites/CleanIcon"},
                             {"type": "Ticket", "amount": 6, "img": "UI/Sprites/Ticket"}]},
]}


def treasure_hunt():
    root = "TreasureHunt"
    pop = root + "/PopupTreasureHunt"
    body = pop + "/Body"
    comp = "_Scripts.UI.UITreaSureHunt"
    cells = [treasure_cell(body, 1, (-330, 200)), treasure_cell(body, 2, (0, 200)), treasure_cell(body, 3, (330, 200)),
             treasure_cell(body, 4, (-165, -190)), treasure_cell(body, 5, (165, -190))]
    return rect(root, stretch=True, components=[{
        "type": comp, "treasureHuntData": "UI/Screens/TreasureHuntData", "popupTreasureHunt": pop,
        "title": pop + "/Title", "body": body, "items": [body + "/Item%d" % n for n in range(1, 6)],
        "rctBtnMore": pop + "/BtnMoreTicket", "rctBtnNext": pop + "/BtnNext", "rctBtnHome": pop + "/BtnHome",
        "btnMoreTicket": pop + "/BtnMoreTicket", "btnNext": pop + "/BtnNext", "btnHome": pop + "/BtnHome",
        "txtButtonNext": pop + "/BtnNext/Label", "boom": pop + "/Boom",
    }], children=[
        rect("PopupTreasureHunt", stretch=True, active=False, components=[img(color="#1E140CC8")], children=[
            rect("Title", (0, 640), (900, 260), children=[
                rect("Ribbon", (0, 50), (860, 150), components=[img("Ribbon", sliced=True, raycast=False)],
                     children=[label("Label", "TREASURE HUNT", (0, 4), (800, 130), 72, WHITE)]),
                label("Subtitle", "Pick 3 gift boxes!", (0, -80), (860, 80), 52, "#FFE2B8")]),
            rect("Body", (0, 60), (1000, 760), children=cells),
            rect("BtnMoreTicket", (-230, -560), (420, 150), active=False, components=[
                img("BtnPink", sliced=True), button(root, "OnButtonWatchAdsClick", comp, pop + "/BtnMoreTicket")],
                 children=[ad_icon(), label("Label", "x2 CLAIM", (45, 4), (300, 120), 56, WHITE)]),
            rect("BtnNext", (230, -560), (420, 150), active=False, components=[
                img("BtnGreen", sliced=True), button(graphic=pop + "/BtnNext")],
                 children=[label("Label", "CLAIM", (0, 4), (380, 120), 56, WHITE)]),
            rect("BtnHome", (-230, -560), (420, 150), active=False, components=[
                img("BtnBlue", sliced=True), button(root, "OnButtonHomeClick", comp, pop + "/BtnHome")],
                 children=[label("Label", "HOME", (0, 4), (380, 120), 56, WHITE)]),
            rect("Boom", (0, 0), (10, 10), active=False, components=[{
                "type": "Engine.ParticleSystem", "duration": 0.3, "looping": False, "playOnAwake": False,
                "startLifetime": 0.6, "startSpeed": 6, "startSize": 0.3, "endSizeFactor": 0.2,
                "startColor": "#FFD36B", "endColor": "#FF8A8A00", "burstCount": 24, "useUnscaledTime": True}]),
        ]),
    ])


def story_bar(chat_box):
    """Room selection's chat box: the story bar with its tap area and skip-all button."""
    return rect("ChatBox", (0, 420), (1000, 420), anchor=(0.5, 0), components=[
        {"type": "_Scripts.UI.StoryBottomBarController", "barText": chat_box + "/BarText",
         "btnSkip": chat_box + "/BtnSkip", "btnSkipAll": chat_box + "/BtnSkipAll",
         "stories": ["Story/Story%d" % n for n in range(1, 7)]},
    ], children=[
        # A tap anywhere on the bubble shows the sentence at once, or goes on.
        rect("BtnSkip", stretch=True, components=[img(color="#FFFFFF00"),
                                                  button(chat_box, "SkipText", "_Scripts.UI.StoryBottomBarController",
                                                         chat_box + "/BtnSkip", times=0.2)]),
        rect("BarText", (75, 40), (770, 260), components=[txt("", 44, BROWN, False, 0, overflow=False)]),
        rect("BtnSkipAll", (330, -150), (260, 100), active=False,
             components=[img("BtnPink", sliced=True), button(chat_box, "SkipAll", None, chat_box + "/BtnSkipAll")],
             children=[label("Label", "SKIP", (-20, 3), (160, 80), 44, WHITE),
                       icon("Play", "Play", (80, 0), (40, 40))]),
    ])


# The tapping hand: pressed and released, over and over, on unscaled time.
HAND_PRESS = {
    "defaultState": "Pressed",
    "states": [{"name": "Pressed", "length": 0.8, "loop": True, "curves": [
        {"path": "", "property": "localScale", "keys": [[0, 1, 1, 1], [0.25, 0.82, 0.82, 1], [0.5, 1, 1, 1],
                                                        [0.8, 1, 1, 1]], "interpolation": "smooth"},
        {"path": "Glow", "property": "alpha", "keys": [[0, 0], [0.25, 0.9], [0.6, 0]]}]}],
}


def hand(name, pos, anchor=(0.5, 0.5), ring=(0, 80), ring_size=120, turn=0):
    o = rect(name, pos, (150, 190), anchor=anchor, active=False, components=[
        {"type": "Engine.Animator", "controller": "UI/Screens/HintsHandPress", "updateMode": 2},
        {"type": "_Scripts.UI.HandPress", "animator": None},
    ], children=[
        rect("Glow", ring, (ring_size, ring_size), components=[img("Lens", color="#FFFFFF00", raycast=False)]),
        rect("Arrow", (0, 0), (110, 150), components=[img("HandArrow", raycast=False)]),
    ])
    if turn:
        # Turned to point at its button from the side or from above (the ring turns with it).
        o["rotation"] = [0, 0, turn]
    return o


def hint(root, comp, fields, hands):
    h = {"type": comp, "dime": root + "/Dime"}
    h.update(fields)
    for name, *_ in hands:
        h[name[0].lower() + name[1:]] = root + "/" + name
    objs = [rect("Dime", stretch=True, active=False, components=[img(color="#00000000")])]
    for name, pos, anchor, *ring in hands:
        o = hand(name, pos, anchor, *ring)
        o["components"][1]["animator"] = root + "/" + name
        objs.append(o)
    return rect(root, stretch=True, components=[h], children=objs)


HINTS = {
    "HintsSelectButton": lambda: hint("SelectButtonHint", "_Scripts.UI.SelectButtonHint", {},
                                      [("Hand", (300, 60), (0.5, 0.5))]),
    "HintsHomeButton": lambda: hint("HomeButtonHint", "_Scripts.UI.HomeButtonHint", {},
                                    [("Hand", (-440, 940), (0.5, 0), (0, 260), 200, -90)]),
    "HintsCleanButton": lambda: hint("CleanButtonHint", "_Scripts.UI.CleanButtonHint", {},
                                     [("Hand", (300, 470), (0, 0), (0, 190), 200, 90)]),
    "HintsHintButton": lambda: hint("HintButtonHint", "_Scripts.UI.HintButtonHint", {},
                                    [("Hand", (-300, 470), (1, 0), (0, 190), 200, -90)]),
    "HintsDailyChallenge": lambda: hint("DailyChallengeTutorial", "_Scripts.UI.DailyChallengeTutorial", {},
                                        [("Hand1", (360, 360), (0.5, 0), (0, 260), 200), ("Hand2", (-300, -30), (0.5, 0.5), (0, 256), 180),
                                         ("Hand3", (230, -470), (0.5, 0.5), (0, 170), 200, 180)]),
}

DAILY_SCREENS = {
    "DailyBonus": daily_bonus,
    "DailyChallenge": daily_challenge,
    "DailyChallengeRoom": daily_challenge_room,
    "DailyChallengeSite": daily_challenge_site,
    "DailyChallengeRoomTile": daily_challenge_room_tile,
    "TreasureHunt": treasure_hunt,
}
# On the canvas, just below the popups: over home, the HUD, room selection and the end screen.
DAILY_ORDER = ["DailyBonus", "DailyChallenge", "TreasureHunt"]


def daily_hub(c):
    return {
        "selectButtonHint": "@UI/Screens/HintsSelectButton",
        "homeButtonHint": "@UI/Screens/HintsHomeButton",
        "cleanButtonHint": "@UI/Screens/HintsCleanButton",
        "hintButtonHint": "@UI/Screens/HintsHintButton",
        "dailyChallengeTutorial": "@UI/Screens/HintsDailyChallenge",
        "dailyChallengeButton": c + "Home/Pnl/BtnDailyChallenge",
        # The tap button, which reads CLOSE once today is claimed.
        "closeDailyBonusButton": c + "DailyBonus/PnlDailyBonus/ButtonTap",
    }


def daily_wiring(c):
    home = c + "Home/Pnl/"
    return {
        "Home": [
            {"path": "Pnl/BtnDailyReward", "component": "_Scripts.Utils.MyButton", "fields": {"m_OnClick": [
                {"target": c + "DailyBonus", "method": "OnButtonDailyRewardClick", "component": "_Scripts.UI.UIDailyBonus"}]}},
            {"path": "Pnl/BtnDailyChallenge", "component": "_Scripts.Utils.MyButton", "fields": {"m_OnClick": [
                {"target": c + "DailyChallenge", "method": "OnButtonDailyChallengeClick",
                 "component": "_Scripts.UI.UIDailyChallenge"}]}},
        ],
        "DailyBonus": [{"component": "_Scripts.UI.UIDailyBonus", "fields": {"noti": home + "BtnDailyReward/Noti"}}],
        "DailyChallenge": [{"component": "_Scripts.UI.UIDailyChallenge",
                            "fields": {"noti": home + "BtnDailyChallenge/Noti"}}],
    }


def write_daily():
    for name, desc in DAILY_SPRITES.items():
        write(os.path.join(RES, "UI", "Sprites", name + ".json"), desc)
    for name, build in list(DAILY_SCREENS.items()) + list(HINTS.items()):
        write(os.path.join(RES, "UI", "Screens", name + ".json"), build())
    write(os.path.join(RES, "UI", "Screens", "HintsHandPress.json"), HAND_PRESS)
    write(os.path.join(RES, "UI", "Screens", "DailyBonusData.json"), DAILY_BONUS_DATA)
    write(os.path.join(RES, "UI", "Screens", "TreasureHuntData.json"), TREASURE_HUNT_DATA)


SCREENS = {
    "Home": home,
    "InGame": in_game,
    "SelectRoom": select_room,
    "TopBar": top_bar,
    "End": end_screen,
    "Setting": setting,
    "TicketPopup": ticket_popup,
    "RateUs": rate_us,
    "Guide": guide,
    "HintNotice": hint_notice,
    "TextNotice": text_notice,
    "ClaimCoin": claim_coin,
}

# Drawing order on the canvas: later is on top. The story chat of room selection draws over the HUD
# (the first room tells its story over the target picture); the counters over both. The end screen
# dims the counters and the settings button while its cards show; the coins it pays fly above it.
ORDER = ["Home", "InGame", "SelectRoom", "TopBar", "End", "Setting", "TicketPopup", "RateUs", "Guide", "HintNotice",
         "TextNotice", "ClaimCoin"]


def canvas(old):
    c = "Canvas/"
    pnl = c + "InGame/PnlInGame/"
    hub = {
        "type": "_Scripts.UI.UIController",
        "currencyGroup": c + "TopBar/CurrencyGroup",
        "settingButton": c + "TopBar/SettingButton",
        "guide": c + "Guide/Guide",
        "selectButton": c + "SelectRoom/PnlSelectRoom/ButtonGroup/Btn1/ButtonSelect",
        "cleanButton": pnl + "BtnClean",
        "hintButton": pnl + "BtnHint",
        "homeButton": c + "End/PnlEnd/PopupTicket/BtnHome",
        "hintParent": c + "HintParent",
        "zoomTutorial": "@Rooms/UI/ZoomTutorial",
    }
    hub.update(daily_hub(c))
    components = [x for x in old.get("components", []) if x.get("type") != "_Scripts.UI.UIController"] + [hub]
    # Templates are wired to each other here, where they all exist.
    wiring = {
        "InGame": [{"component": "_Scripts.UI.UIInGame", "fields": {
            "pnlTicketPopup": c + "TicketPopup/PnlTicketPopup",
            "goldCount": c + "TopBar/CurrencyGroup/Gold/GoldCount",
            "ticketCount": c + "TopBar/CurrencyGroup/Ticket/TicketCount",
        }}],
        "TopBar": [{"path": "SettingButton", "component": "_Scripts.Utils.MyButton", "fields": {
            "m_OnClick": [{"target": c + "InGame", "method": "OnButtonSettingClick", "component": "_Scripts.UI.UIInGame"}],
        }}],
        "ClaimCoin": [{"component": "_Scripts.UI.ClaimCoin", "fields": {
            "targetCoin": c + "TopBar/CurrencyGroup/Gold/CoinIcon",
            "targetTicket": c + "TopBar/CurrencyGroup/Ticket/TicketIcon",
        }}],
    }
    for name, overrides in daily_wiring(c).items():
        wiring.setdefault(name, []).extend(overrides)
    order = list(ORDER)
    order[order.index("TicketPopup"):order.index("TicketPopup")] = DAILY_ORDER
    # Whatever else the canvas holds (the room's option bar, the loading screen) stays where it was:
    # right after the screen it followed, or above the screens when it followed none.
    after = {}
    keep = []
    last = None
    for ch in old.get("children", []):
        inst = ch.get("instance", "")
        if inst.startswith("UI/Screens/"):
            last = inst[len("UI/Screens/"):]
        elif ch.get("name") == "HintParent":
            last = "HintParent"
        elif inst == "UI/NativeAds":
            # The native views draw over the screens that place them and under every popup; the
            # popups that show one lift it above themselves (NativeAdsManager).
            after.setdefault("End", []).append(ch)
        else:
            (after.setdefault(last, []) if last in order or last == "HintParent" else keep).append(ch)
    children = list(after.get(None, []))
    for name in order:
        inst = {"instance": "UI/Screens/" + name}
        if name in wiring:
            inst["overrides"] = wiring[name]
        children.append(inst)
        children.extend(after.get(name, []))
    children.append(rect("HintParent", stretch=True))
    children.extend(after.get("HintParent", []))
    new = dict(old)
    new["components"] = components
    new["children"] = children + keep
    return new


# ---- the testing panel: a template of its own, dropped into a scene only on test builds ---------

def qa_panel():
    root = "QC"
    comp = "QC"
    pnl = root + "/Canvas/Panel"

    def qa_button(name, x, caption, method):
        return rect(name, (x, 0), (190, 90), components=[
            img("Pill", sliced=True), button(root, method, comp, pnl + "/" + name, times=0.3)],
            children=[label("Label", caption, (0, 2), (180, 80), 34, WHITE)])

    return {
        "name": root,
        "components": [{"type": comp, "level": pnl + "/Level", "color": [1, 1, 1, 1],
                        "colorPicker": root + "/Canvas/ColorPicker"}],
        "children": [rect("Canvas", stretch=True, components=[
            {"type": "Engine.Canvas", "sortingOrder": 900},
            {"type": "Engine.CanvasScaler", "uiScaleMode": 1, "referenceResolution": [1080, 1920],
             "matchWidthOrHeight": 0.5},
        ], children=[
            rect("Panel", (0, -20), (1040, 110), anchor=(0.5, 1), pivot=(0.5, 1),
                 components=[img(color="#00000060", raycast=False)], children=[
                rect("Level", (-400, 0), (200, 90), components=[
                    img("Card", sliced=True),
                    {"type": "Engine.InputField", "text": "0", "textComponent": pnl + "/Level/Text"},
                ], children=[label("Text", "0", (0, 0), (180, 80), 40, BROWN)]),
                qa_button("BtnGo", -190, "GO", "OnButtonClick"),
                qa_button("BtnDaily", 10, "DAILY", "ResetDaily"),
                rect("ToggleGuide", (210, 0), (190, 90), components=[
                    img("Pill", sliced=True),
                    {"type": "Engine.Toggle", "isOn": True, "toggleTransition": "None", "onValueChanged": [
                        {"target": root, "method": "DisplayUI2", "component": comp}]},
                ], children=[label("Label", "GUIDE", (0, 2), (180, 80), 34, WHITE)]),
                qa_button("BtnColor", 410, "COLOR", "OnColorPickerClick"),
            ]),
            color_picker(root + "/Canvas"),
        ])],
    }


# ---- the QA panel's colour picker: tints the room camera's background --------------------------

# Hue from the bottom of the strip to its top; a generated gradient holds two colours, so the strip
# is drawn in six bands.
PICKER_HUES = ["#FF0000", "#FFFF00", "#00FF00", "#00FFFF", "#0000FF", "#FF00FF", "#FF0000"]
PICKER_BOX = 640    # side of the saturation-brightness square
PICKER_STRIP = 100  # width of the hue strip beside it


def picker_sprites():
    """Fades laid over the pure hue (white from the left, black from the bottom), the hue bands
    and the two handles."""
    s = {
        "PickerFadeWhite": {"shape": "rect", "size": [8, 256], "gradient": ["#FFFFFF00", "#FFFFFF"]},
        "PickerFadeBlack": {"shape": "rect", "size": [8, 256], "gradient": ["#00000000", "#000000"]},
        "PickerRing": {"shape": "ring", "size": [96, 96], "thickness": 24, "color": "#FFFFFF",
                       "outlineColor": BROWN, "outlineWidth": 5},
        "PickerBar": {"shape": "roundedRect", "size": [120, 44], "radius": 16, "color": "#FFFFFF",
                      "outlineColor": BROWN, "outlineWidth": 6, "border": "auto"},
    }
    for i in range(6):
        s["PickerHue%d" % i] = {"shape": "rect", "size": [8, 64], "gradient": [PICKER_HUES[i + 1], PICKER_HUES[i]]}
    return s


def picker_field(name, path, pos, size, text, limit):
    return rect(name, pos, size, components=[
        img("Card", sliced=True),
        {"type": "Engine.InputField", "text": text, "textComponent": path + "/Text", "characterLimit": limit},
    ], children=[label("Text", text, (0, 0), (size[0] - 20, size[1] - 10), 44, BROWN)])


def color_picker(parent):
    """The picker the QA panel opens, under `parent` (a path in the same file). Hidden until opened;
    while shown a clear backdrop takes the presses meant for the room behind it."""
    comp = "Lumo.ColorPicker.ColorPicker"
    root = parent + "/ColorPicker"
    card = root + "/Card"
    box = card + "/Box"
    strip = card + "/Hue"
    hex_path = card + "/Hex"
    left = -(PICKER_BOX + 50 + PICKER_STRIP) // 2
    bottom = -140

    def channel(name, x, caption):
        path = card + "/" + name
        return rect(name, (x, -380), (260, 110), components=[
            {"type": "Lumo.ColorPicker.InputChannel", "_text": path + "/Label", "_input": path + "/Field"},
        ], children=[
            label("Label", caption, (-95, 0), (70, 90), 48, BROWN),
            picker_field("Field", path + "/Field", (35, 0), (180, 100), "255", 3),
        ])

    saturation = rect("Saturation", stretch=True, components=[img("PickerFadeWhite", raycast=False)])
    saturation["rotation"] = [0, 0, -90]  # the fade is drawn top to bottom; white goes to the left
    band = PICKER_BOX / 6.0
    bands = [rect("Band%d" % i, (0, round(i * band)), (PICKER_STRIP, round((i + 1) * band) - round(i * band)),
                  anchor=(0.5, 0), pivot=(0.5, 0), components=[img("PickerHue%d" % i)]) for i in range(6)]

    return rect("ColorPicker", stretch=True, active=False, components=[
        img(color="#00000000"),
        {"type": comp, "_hsbPicker": box, "_colorResult": card + "/Swatch/Result", "_inputHex": hex_path},
        {"type": "Lumo.ColorPicker.InputColorChannels",
         "_inputs": [card + "/Red", card + "/Green", card + "/Blue"]},
    ], children=[
        rect("Card", (0, 60), (920, 1240), components=[img("Card", sliced=True)], children=[
            label("Title", "BACKGROUND", (0, 560), (800, 80), 52, BROWN),
            # Saturation left to right, brightness bottom to top: the lower left pivot makes the
            # tracked points run from 0 to 1.
            rect("Box", (left, bottom), (PICKER_BOX, PICKER_BOX), pivot=(0, 0), components=[
                img(color="#FF0000"),
                {"type": "Lumo.ColorPicker.PointerTrackerArea"},
                {"type": "Lumo.ColorPicker.RectPicker", "_handle": box + "/Handle"},
                {"type": "Lumo.ColorPicker.HsbPicker", "_colorSlider": strip, "_imageColor": box},
            ], children=[
                saturation,
                rect("Brightness", stretch=True, components=[img("PickerFadeBlack", raycast=False)]),
                rect("Handle", (0, 0), (72, 72), anchor=(0, 0), components=[img("PickerRing", raycast=False)]),
            ]),
            rect("Hue", (left + PICKER_BOX + 50, bottom), (PICKER_STRIP, PICKER_BOX), pivot=(0, 0), components=[
                {"type": "Engine.Slider", "direction": "BottomToTop", "minValue": 0, "maxValue": 1, "value": 0,
                 "handleRect": strip + "/Handle", "transition": "None"},
                {"type": "Lumo.ColorPicker.PointerTrackerArea"},
                {"type": "Lumo.ColorPicker.ColorSlider"},
            ], children=bands + [
                rect("Handle", (0, 0), (30, 44), components=[img("PickerBar", sliced=True, raycast=False)]),
            ]),
            rect("Swatch", (-320, -230), (150, 110), components=[img(color=BROWN, raycast=False)], children=[
                rect("Result", (0, 0), (138, 98), components=[img(color=WHITE, raycast=False)]),
            ]),
            rect("Hex", (-10, -230), (380, 110), components=[
                {"type": "Lumo.ColorPicker.InputHex", "_text": hex_path + "/Label", "_input": hex_path + "/Field"},
            ], children=[
                label("Label", "#", (-160, 0), (50, 90), 52, BROWN),
                picker_field("Field", hex_path + "/Field", (30, 0), (320, 100), "FFFFFFFF", 8),
            ]),
            big_button("BtnPick", card + "/BtnPick", "PICK", "BtnBlue", (295, -230), (200, 110), root,
                       "UI_Button_Picker", 44, comp),
            channel("Red", -265, "R"),
            channel("Green", 0, "G"),
            channel("Blue", 265, "B"),
            big_button("BtnCancel", card + "/BtnCancel", "CANCEL", "BtnGrey", (-195, -530), (340, 120), root,
                       "UI_Button_Cancel", 52, comp),
            big_button("BtnApply", card + "/BtnApply", "APPLY", "BtnGreen", (195, -530), (340, 120), root,
                       "UI_Button_Apply", 52, comp),
        ]),
    ])


# ---- the older frame's canvas: the no-internet panel -------------------------------------------

def older_frame():
    """The older frame's part of the game scene: its player-data holder, which the panel reads the
    level through, and its canvas with the no-internet panel over every screen of the game."""
    root = "Mirel"
    comp = "Mirel.UIConnectionError"
    panel = root + "/Canvas/ConnectionError"
    pnl = panel + "/PnlConnectionError"
    dialog = pnl + "/Dialog"
    return {"name": root, "components": [{"type": "Mirel.Manager"}], "children": [
        rect("Canvas", stretch=True, components=[{"type": "Engine.Canvas", "sortingOrder": 100},
                                                 {"type": "Engine.CanvasScaler"}], children=[
            rect("ConnectionError", stretch=True, components=[
                {"type": comp, "pnlConnectionError": pnl, "dialog": dialog}], children=[
                rect("PnlConnectionError", stretch=True, active=False, components=[img(color="#1E140CC8")], children=[
                    rect("Dialog", (0, 0), (860, 760), components=[img("Card", sliced=True)], children=[
                        label("Title", "NO INTERNET", (0, 270), (780, 110), 66, BROWN),
                        label("Message", "Please check your connection\nand try again.", (0, 60), (780, 200), 44,
                              "#7A5234", False),
                        rect("BtnTryAgain", (0, -220), (520, 150),
                             components=[img("BtnGreen", sliced=True),
                                         button(panel, "OnClickButtonTryAgain", comp, dialog + "/BtnTryAgain")],
                             children=[label("Label", "TRY AGAIN", (0, 4), (480, 120), 60, WHITE)]),
                    ]),
                ]),
            ]),
        ]),
    ]}


def write(path, data, newline=True):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        if newline:
            f.write("\n")


def main():
    for name, desc in list(SPRITES.items()) + list(picker_sprites().items()):
        write(os.path.join(RES, "UI", "Sprites", name + ".json"), desc)
    for name, build in SCREENS.items():
        write(os.path.join(RES, "UI", "Screens", name + ".json"), build())
    write_daily()
    write(os.path.join(RES, "QA", "QC.json"), qa_panel())
    with open(SCENE) as f:
        scene = json.load(f)
    scene["objects"] = [canvas(o) if o.get("name") == "Canvas" else o for o in scene["objects"]
                        if o.get("name") != "Mirel"] + [older_frame()]
    write(SCENE, scene)


if __name__ == "__main__":
    main()
