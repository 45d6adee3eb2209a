// Menu, heads-up display and campaign screen images. They live under ipadhd/, the folder the game
// searches first. Buttons and panels are plain rounded boxes; labels come from the game's fonts, so
// images carry text only where the game draws none.
#include <cctype>
#include <cmath>
#include <string>

#include "Output.h"
#include "Palette.h"

namespace resources {
namespace {

// Works on its own copy of the string, so the caller's spelling stays as it was. The cast matters
// because toupper is undefined for negative values, which a plain char can hold.
std::string upper(std::string s) {
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The box covers the whole picture, outline included, so w and h are the final image size. The
// default corners suit larger panels; small ones pass a tighter radius and a thinner outline.
Picture panel(int w, int h, Rgba fill, Rgba outline, int radius = 16, int thickness = 4) {
    Picture p(w, h);
    p.roundedBox(0, 0, w, h, radius, fill, outline, thickness);
    return p;
}

Picture roundButton(int size, Rgba fill, const std::string& label) {
    Picture p(size, size);
    // The radius stops one pixel short of the edge: at size 96 the centre is 48 and the radius 47,
    // so the disc runs from 1 to 95.
    p.outlinedDisc(size / 2.0f, size / 2.0f, size / 2.0f - 1, fill, kBlack, 4);
    p.textCentred(size / 2.0f, size / 2.0f, label, size >= 80 ? 3 : 2, kWhite, kBlack);
    return p;
}

Picture arrowButton(Rgba fill) {
    // Points backward (left); the game turns the forward one around.
    Picture p(64, 64);
    p.outlinedDisc(32, 32, 30, fill, kBlack, 3);
    p.arrow(44, 32, 180, 26, 22, kWhite);
    return p;
}

Picture teamPicture(int style, const std::string& name) {
    Picture p(256, 256);
    const Rgba c = teamColour(style);
    p.roundedBox(0, 0, 256, 256, 24, shade(c, 0.55f), kBlack, 4);
    p.stripes(8, 8, 240, 240, 16, withAlpha(c, 90));
    // Three figures of the team, the middle one in front.
    for (int i : {0, 2, 1}) {
        // The figures stand at x = 64, 128 and 192. The middle one sits 20 pixels lower, which
        // makes it look nearer.
        const float x = 64.0f + 64 * i, y = i == 1 ? 150.0f : 130.0f;
        p.ellipse(x, y + 36, 30, 10, kShadow);
        // The black ellipse is 3 pixels larger each way than the coloured one drawn over it, and
        // what remains visible is the outline. Swapping the two would hide the colour.
        p.ellipse(x, y, 30, 36, kBlack);
        p.ellipse(x, y, 27, 33, c);
        // The dark disc goes first and the smaller face over it, 4 pixels lower. The rim left
        // showing is therefore 11 pixels thick at the top and 3 at the bottom.
        p.outlinedDisc(x, y - 46, 20, shade(c, 0.6f), kBlack, 3);
        p.outlinedDisc(x, y - 42, 13, kPalette.skin, kBlack, 2);
    }
    // Longer names get smaller letters to stay within the picture: "Kimchi" has six letters and is
    // drawn at 4, "Muricah" has seven and is drawn at 3.
    p.textCentred(128, 224, upper(name), name.size() > 6 ? 3 : 4, kWhite, kBlack);
    return p;
}

// The game writes READY or WAIT with it, at a size that stays readable however small it is shown.
Picture portrait(int style, bool ready) {
    Picture p(128, 128);
    // A portrait that is not ready is dimmed here once, and the backing, body and head rim follow
    // because they are all derived from c. The face does not come from c, so it needs its own
    // dimming below.
    const Rgba c = ready ? teamColour(style) : shade(teamColour(style), 0.45f);
    p.roundedBox(0, 0, 128, 128, 16, shade(c, 0.5f), kBlack, 4);
    // Reaches down to y = 152, past the 128 pixel picture, so that the body is cut off by the
    // lower edge and reads as shoulders.
    p.ellipse(64, 118, 46, 34, kBlack);
    p.ellipse(64, 118, 43, 31, c);
    p.outlinedDisc(64, 58, 34, shade(c, 0.6f), kBlack, 3);
    p.outlinedDisc(64, 64, 24, ready ? kPalette.skin : shade(kPalette.skin, 0.6f), kBlack, 2);
    return p;
}

Picture marker(Rgba colour) {
    // Points down at the player it marks; the game writes the player's name above it.
    Picture p(40, 32);
    p.triangle(0, 0, 40, 0, 20, 32, kBlack);
    // Inset by 4 pixels at the upper corners, 2 at the top and 5 at the tip, which leaves the
    // black triangle showing as a border.
    p.triangle(4, 2, 36, 2, 20, 27, colour);
    return p;
}

Picture emblem(int style, const std::string& letter, int size) {
    Picture p(size, size);
    p.outlinedDisc(size / 2.0f, size / 2.0f, size / 2.0f - 1, teamColour(style), kBlack, 3);
    // The letter grows with the emblem by integer division: 44 / 16 gives 2. A size below 16 would
    // give 0, so emblems must be at least that large.
    p.textCentred(size / 2.0f, size / 2.0f, letter, size / 16, kWhite, kBlack);
    return p;
}

// A wide picture without transparency, for the JPEG screens.
Picture pitchScene(int w, int h, const std::string& caption) {
    Picture p(w, h, kPalette.grass);
    for (int x = 0; x < w; x += 80) p.fill(x, 0, 40, h, kPalette.grassDark);
    // Painted after the stripes because they run the full height; this strip covers their top
    // fifth, 108 of 540 pixels, as a backdrop for the crowd.
    p.fill(0, 0, w, h / 5, Rgba{50, 50, 70, 255});
    // One disc every 12 pixels, 80 of them at a width of 960. The remainder of i by 3 picks both
    // the height and the team colour: at a height of 540 the centres are at y = 46, 54 and 62,
    // inside the strip.
    for (int i = 0; i < w / 12; ++i)
        p.disc(6.0f + 12 * i, h / 10.0f + (i % 3) * 8 - 8, 5, teamColour((i % 3 == 0) ? 1 : (i % 3 == 1 ? 2 : 6)));
    // For 960 by 540 the lines start at (80, 135) and measure 800 by 360, leaving 80 pixels at
    // either side and 45 below. The top stays clear of the crowd strip, which ends at 108.
    p.frame(w / 12, h / 4, w - w / 6, h - h / 4 - h / 12, 4, kWhite);
    p.fill(w / 2 - 2, h / 4, 4, h - h / 4 - h / 12, kWhite);
    p.ring(w / 2.0f, h * 0.6f, h / 8.0f, 4, kWhite);
    if (!caption.empty()) p.textCentred(w / 2.0f, h * 0.6f, caption, 6, kWhite, kBlack);
    return p;
}

// Keys and their captions have fixed positions laid out for 860 by 360; only the two lines at the
// bottom follow w and h. A narrower picture would lose the keys on the right, which reach x = 780.
Picture controlsArt(int w, int h, Rgba background) {
    Picture p(w, h, background);
    struct Key {
        int x, y, w;
        const char* label;
    };
    // Left, top and width; the height is 60 for all. The captions below repeat the key centres as
    // plain numbers, for example 420 + 240 / 2 = 540 for SPACE, so moving a key means moving its
    // captions too.
    const Key keys[] = {{140, 80, 60, "W"},       {70, 150, 60, "A"},  {140, 150, 60, "S"}, {210, 150, 60, "D"},
                        {420, 150, 240, "SPACE"}, {700, 150, 60, "E"}, {700, 80, 80, "ESC"}};
    for (const Key& k : keys) {
        p.roundedBox(k.x, k.y, k.w, 60, 8, Rgba{230, 230, 230, 255}, kBlack, 3);
        p.textCentred(k.x + k.w / 2.0f, k.y + 30.0f, k.label, 2, kBlack);
    }
    // What the keys do in a match, as the game does it: the first button fires only with a weapon in
    // hand and sprints without one; weapons are picked up by walking over them; the second button
    // drops the weapon or leaves the tank.
    p.textCentred(170, 250, "RUN", 3, kWhite, kBlack);
    p.textCentred(540, 245, "FIRE", 3, kWhite, kBlack);
    p.textCentred(540, 278, "UNARMED: SPRINT", 2, kWhite, kBlack);
    p.textCentred(730, 245, "DROP GUN", 2, kWhite, kBlack);
    p.textCentred(730, 270, "LEAVE TANK", 2, kWhite, kBlack);
    p.textCentred(740, 55, "PAUSE", 2, kWhite, kBlack);
    p.textCentred(w / 2.0f, h - 42.0f, "WALK OVER A WEAPON TO PICK IT UP", 2, kWhite, kBlack);
    p.textCentred(w / 2.0f, h - 18.0f, "ARROWS RUN TOO - ENTER IS SPACE - MOUSE BUTTONS ARE SPACE AND E", 2, kWhite,
                  kBlack);
    return p;
}

void writeMenuImages(Output& out) {
    const std::string& dir = out.gui;
    out.picture(dir, "btnAction_hover.png", panel(96, 48, kPalette.button, kBlack, 14, 3));
    out.picture(dir, "btnAction_press.png", panel(96, 48, shade(kPalette.button, 0.6f), kPalette.highlight, 14, 3));
    out.picture(dir, "btnArrow_regular.png", arrowButton(kPalette.button));
    out.picture(dir, "btnArrow_hover.png", arrowButton(kPalette.highlight));
    out.picture(dir, "btnArrow_deactivated.png", arrowButton(Rgba{110, 110, 110, 255}));

    // Colour style and name. The name goes into the file name as spelt here and, in capitals, into
    // the picture, so changing it changes both.
    const std::pair<int, const char*> looks[] = {
        {1, "Reich"}, {2, "Alakba"}, {6, "Ravtok"}, {7, "Kimchi"}, {9, "Muricah"}};
    for (const auto& [style, name] : looks)
        out.picture(dir, std::string("imgTeamSelection_") + name + ".png", teamPicture(style, name));
    // 24 pixels larger than a team picture, so centred over one it leaves 12 on each side, enough
    // for the 10 pixel line. The clear fill lets the picture show through.
    Picture frame(280, 280);
    frame.roundedBox(0, 0, 280, 280, 28, kClear, kPalette.highlight, 10);
    out.picture(dir, "shapeTeamSelection_frame.png", frame);

    out.picture(dir, "shapeContainerSmall.png", panel(48, 48, kPalette.panel, Rgba{200, 200, 220, 255}, 12, 3));
    Picture versus(120, 120);
    versus.outlinedDisc(60, 60, 58, kPalette.fire, kBlack, 5);
    out.picture(dir, "shapeVersusCircle.png", versus);
    // File names count from 1 and gamepad colours from 0: marker 1 takes colour 0 and marker 8
    // takes colour 7.
    for (int i = 1; i <= 8; ++i)
        out.picture(dir, "shapePlayerMarker" + std::to_string(i) + ".png", marker(gamepadColour(i - 1)));
    out.picture(dir, "shapeComMarker1.png", marker(Rgba{140, 140, 140, 255}));
    // Styles 2 and 6 go by other names here than in the team pictures, so the two tables cannot be
    // merged. The suffix 1 is the ready portrait, 2 the dimmed one.
    const std::pair<int, const char*> portraits[] = {{1, "Reich"}, {2, "Isis"}, {6, "Russian"}};
    for (const auto& [style, name] : portraits) {
        out.picture(dir, std::string("imgPortrait") + name + "1.png", portrait(style, true));
        out.picture(dir, std::string("imgPortrait") + name + "2.png", portrait(style, false));
    }

    Picture logo(640, 180);
    logo.roundedBox(0, 0, 640, 180, 30, Rgba{20, 60, 30, 255}, kWhite, 6);
    logo.textCentred(320, 90, "DRIBBLEMARK", 8, kWhite, kBlack);
    out.picture(dir, "logo_dribblemark.png", logo);
    Picture chars(840, 300);
    // The 256 pixel pictures land at x = 20, 300 and 580, with gaps of 24; the last ends at 836 of
    // 840.
    for (int i = 0; i < 3; ++i)
        chars.place(teamPicture(i == 0 ? 1 : (i == 1 ? 2 : 6), i == 0 ? "Reich" : (i == 1 ? "Alakba" : "Ravtok")),
                    20 + 280 * i, 22);
    out.picture(dir, "titlescreen_dribblemark_chars.png", chars);
    Picture alpha(140, 60);
    alpha.roundedBox(0, 0, 140, 60, 12, kPalette.red, kWhite, 4);
    alpha.textCentred(70, 30, "ALPHA", 3, kWhite);
    out.picture(dir, "logo_alpha.png", alpha);
    out.picture(dir, "shapeOverlay.png", panel(960, 600, kPalette.panel, Rgba{200, 200, 220, 255}, 24, 6));
    Picture controls = controlsArt(860, 360, kClear);
    out.picture(dir, "artworkControlsDesktop.png", controls);

    const std::pair<const char*, const char*> containers[] = {{"shapeMenueContainer_PlayGame.png", "PLAY"},
                                                              {"shapeMenueContainer_Online.png", "WIFI"},
                                                              {"shapeMenueContainer_Dribblemark.png", "MATCH"},
                                                              {"shapeMenueContainer_Moregames.png", "NEWS"}};
    for (const auto& [file, word] : containers) {
        Picture p = panel(400, 260, Rgba{30, 90, 50, 240}, kWhite, 24, 6);
        p.outlinedDisc(200, 110, 60, kWhite);
        p.textCentred(200, 110, word, 3, kBlack);
        out.picture(dir, file, p);
    }
    const std::pair<const char*, const char*> social[] = {
        {"btn_facebook.png", "FB"}, {"btn_twitter.png", "TW"}, {"btn_subscribe.png", "MAIL"}};
    for (const auto& [file, word] : social) {
        Picture p = panel(160, 56, Rgba{50, 80, 160, 255}, kWhite, 14, 3);
        p.textCentred(80, 28, word, 3, kWhite);
        out.picture(dir, file, p);
    }
    out.picture(dir, "wallpaper-soccer.jpg", pitchScene(960, 540, ""));
    out.picture(dir, "loading_neutral.jpg", pitchScene(960, 540, "LOADING"));
    Picture controlsScreen = pitchScene(960, 540, "");
    // Centred across, as (960 - 860) / 2 = 50, and ending at y = 510. It has a solid background,
    // unlike the overlay version above, so that the pitch lines do not run through the text.
    controlsScreen.place(controlsArt(860, 360, Rgba{20, 30, 40, 255}), 50, 150);
    out.picture(dir, "screen_controlsDesktop.jpg", controlsScreen);

    Picture back(48, 48);
    back.arrow(40, 24, 180, 32, 26, kWhite);
    out.picture(dir, "iconBtnBack.png", back);
    Picture keyboard(64, 40);
    keyboard.roundedBox(0, 0, 64, 40, 6, Rgba{220, 220, 220, 255}, kBlack, 3);
    // Keys of 7 pixels at steps of 9 leave 2 pixel gaps. The block spans x = 6 to 58 and y = 7 to
    // 32, inside the case's 3 pixel outline.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 6; ++col) keyboard.fill(6 + col * 9, 7 + row * 9, 7, 7, kBlack);
    out.picture(dir, "iconControlsKeyboard.png", keyboard);
}

void writeHudImages(Output& out) {
    const std::string& dir = out.gui;
    // Nine-slice backgrounds: the game stretches their middle third.
    out.picture(dir, "iconHudScore.png", panel(24, 24, Rgba{20, 20, 30, 220}, kWhite, 8, 2));
    // A third of 24 is 8, the same as the corner radius, so the curves stay in the outer thirds
    // and are not distorted. Size and radius have to change together.
    out.picture(dir, "iconHudTeamContainer.png", panel(24, 24, Rgba{40, 60, 110, 220}, kWhite, 8, 2));
    // Styles 1 and 6 both carry an R, so the colour alone tells those two emblems apart.
    out.picture(dir, "iconEmblemKrautsThumb.png", emblem(1, "R", 44));
    out.picture(dir, "iconEmblemAlakbaThumb.png", emblem(2, "A", 44));
    out.picture(dir, "iconEmblemRavtokThumb.png", emblem(6, "R", 44));
    Picture pause(96, 96);
    pause.outlinedDisc(48, 48, 46, Rgba{20, 20, 30, 220}, kWhite, 4);
    // The bars cover x = 30 to 42 and 54 to 66, symmetrical about the centre at 48.
    pause.fill(30, 26, 12, 44, kWhite);
    pause.fill(54, 26, 12, 44, kWhite);
    out.picture(dir, "button_pause.png", pause);
    Picture pressed(96, 96);
    // Same geometry as the normal button with only the colours changed, so nothing shifts when one
    // replaces the other.
    pressed.outlinedDisc(48, 48, 46, kPalette.highlight, kWhite, 4);
    pressed.fill(30, 26, 12, 44, kBlack);
    pressed.fill(54, 26, 12, 44, kBlack);
    out.picture(dir, "button_pause_press.png", pressed);
}

void writeCampaignImages(Output& out) {
    const std::string& dir = out.gui;
    out.picture(dir, "btnTouch_exit.png", roundButton(96, kPalette.red, "EXIT"));
    out.picture(dir, "btnTouch_drop.png", roundButton(96, kPalette.button, "DROP"));
    // JPEG has no transparency, so the picture starts from a solid colour, which shows in the
    // corners outside the rounded box.
    Picture popup(200, 56, Rgba{30, 40, 60, 255});
    popup.roundedBox(0, 0, 200, 56, 12, kPalette.button, kWhite, 3);
    out.picture(dir, "Btn_popup.jpg", popup);
    Picture popupPressed(200, 56, Rgba{30, 40, 60, 255});
    popupPressed.roundedBox(0, 0, 200, 56, 12, shade(kPalette.button, 0.6f), kPalette.highlight, 3);
    out.picture(dir, "Btn_popup_press.jpg", popupPressed);
    Picture banner = panel(400, 160, Rgba{170, 40, 40, 255}, kWhite, 16, 4);
    banner.textCentred(200, 60, "NEW UPDATE", 4, kWhite, kBlack);
    banner.textCentred(200, 110, "SIGN UP FOR NEWS", 2, kWhite, kBlack);
    out.picture(dir, "img_banner_update1_new.png", banner);
    out.picture(dir, "shapeTextinput.png", panel(64, 40, kWhite, Rgba{80, 80, 80, 255}, 8, 2));
    Picture level(200, 150, kPalette.grass);
    level.frame(10, 10, 180, 130, 3, kWhite);
    level.textCentred(100, 75, "LEVEL", 3, kWhite, kBlack);
    out.picture(dir, "img_level_0_01.jpg", level);
    Picture locked(200, 150, Rgba{60, 60, 60, 255});
    locked.roundedBox(80, 60, 40, 36, 6, kPalette.gold, kBlack, 3);
    // Centred on the top edge of the lock's body, so the upper half forms the shackle. Being drawn
    // later, its lower half lies over the gold.
    locked.ring(100, 60, 14, 5, kBlack);
    locked.textCentred(100, 120, "LOCKED", 2, kWhite, kBlack);
    out.picture(dir, "img_level_locke.jpg", locked);
}

}  // namespace

// The three writers share nothing but out and can run in any order. They all write to the same
// folder, so a file name must not be used by more than one of them.
void writeMenus(Output& out) {
    writeMenuImages(out);
    writeHudImages(out);
    writeCampaignImages(out);
}

}  // namespace resources
