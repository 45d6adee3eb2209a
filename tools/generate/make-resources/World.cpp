// The match world's sheets and images: effects, debris catalogues, tanks, the boss, projectiles,
// collectables and scenery. Names follow what the animation loader and the elements look up.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>

#include "Output.h"
#include "Palette.h"

namespace resources {
namespace {

constexpr float kPi = 3.14159265f;

// Index 0 is up and each step turns 45 degrees clockwise: 2 is right (0 degrees), 4 is down (-90).
// Angles count anticlockwise while picture rows run downward, so callers negate the sine.
float facing(int d) { return 90.0f - 45.0f * d; }  // direction index to screen angle

// The pattern must take int conversions, at most two; with one, `b` is ignored. Names are cut at
// 95 characters.
std::string numbered(const char* pattern, int a, int b = 0) {
    char name[96];
    std::snprintf(name, sizeof name, pattern, a, b);
    return name;
}

// A filled box of size (length along `angle`, width across it) centred on (cx, cy).
void rotatedBox(Picture& p, float cx, float cy, float length, float width, float angle, Rgba c) {
    // (ux, uy) points along the length and (vx, vy) across it. At 90 degrees they are (0, -1) and
    // (1, 0): up and right in the picture.
    const float ux = std::cos(angle * kPi / 180), uy = -std::sin(angle * kPi / 180);
    const float vx = -uy, vy = ux;
    const float hl = length / 2, hw = width / 2;
    // The corners a, b, q, d go round the box in order, so the two triangles below share the
    // diagonal from a to q and fill it without a gap.
    const float ax = cx + ux * hl + vx * hw, ay = cy + uy * hl + vy * hw;
    const float bx = cx + ux * hl - vx * hw, by = cy + uy * hl - vy * hw;
    const float qx = cx - ux * hl - vx * hw, qy = cy - uy * hl - vy * hw;
    const float dx = cx - ux * hl + vx * hw, dy = cy - uy * hl + vy * hw;
    p.triangle(ax, ay, bx, by, qx, qy, c);
    p.triangle(ax, ay, qx, qy, dx, dy, c);
}

void outlinedBox(Picture& p, float cx, float cy, float length, float width, float angle, Rgba c) {
    // Four more in each dimension leaves a black border 2 pixels wide on every side once the
    // coloured box covers the middle.
    rotatedBox(p, cx, cy, length + 4, width + 4, angle, kBlack);
    rotatedBox(p, cx, cy, length, width, angle, c);
}

Picture puff(int size, Rgba colour, int k, int count) {
    Picture p(size, size);
    // Frames swell as they fade. With four of them the radius goes from 45% to 95% of the half
    // size and the alpha runs 230, 180, 130, 80. The max keeps a single-frame puff from dividing
    // by zero.
    const float grow = 0.45f + 0.5f * k / std::max(1, count - 1);
    const unsigned char alpha = static_cast<unsigned char>(230 - 150 * k / std::max(1, count - 1));
    const float r = size / 2.0f * grow;
    p.disc(size / 2.0f, size / 2.0f, r, withAlpha(shade(colour, 0.8f), alpha));
    // The lighter, smaller disc sits up and to the left, so the cloud looks lit from there.
    p.disc(size / 2.0f - r / 3, size / 2.0f - r / 3, r * 0.6f, withAlpha(colour, alpha));
    return p;
}

Picture burst(int size, Rgba outer, Rgba inner, int k, int count) {
    Picture p(size, size);
    // t counts from k + 1, so the first frame already shows something and the last reaches 1: of
    // four frames the outer disc fills half the half size in the first and 95% in the last.
    const float c = size / 2.0f, t = float(k + 1) / count;
    p.disc(c, c, c * (0.35f + 0.6f * t), withAlpha(outer, static_cast<unsigned char>(255 - 120 * t)));
    p.disc(c, c, c * (0.25f + 0.3f * t), withAlpha(inner, static_cast<unsigned char>(255 - 150 * t)));
    for (int ray = 0; ray < 8; ++ray) {
        // Eight rays 45 degrees apart, turned by 0.3 radians each frame so that the burst seems to
        // spin as it grows.
        const float a = ray * 45.0f * kPi / 180 + k * 0.3f;
        p.line(c, c, c + std::cos(a) * c * 0.95f * t + 0.5f, c + std::sin(a) * c * 0.95f * t, 3, inner);
    }
    return p;
}

Picture barrel(int k) {
    Picture p(64, 80);
    if (k == 0) {
        p.ellipse(32, 74, 22, 6, kShadow);
        p.roundedBox(12, 14, 40, 60, 8, kPalette.barrel, kBlack, 3);
        p.stripes(15, 40, 34, 10, 5, kPalette.whistle);
        p.frame(12, 38, 40, 14, 2, kBlack);
        p.textCentred(32, 26, "TNT", 1, kWhite);
        return p;
    }
    // Frame 0 is the whole barrel, so frames 1 to 4 map to steps 0 to 3 of a four-step burst. The
    // 4 here has to follow the frame count of 5 given in writeEffects.
    Picture flash = burst(64, kPalette.fire, kPalette.flame, k - 1, 4);
    p.place(flash, 0, 10);
    return p;
}

void writeEffects(Output& out) {
    // Builds and writes one sheet with a picture for each rotation and frame. `draw` gets indices
    // from 0, while the names count frames from 1: the first dirt cloud is dirtCloud_0_0001.png.
    auto frames = [&](const std::string& base, int rotations, int count, auto draw) {
        SheetBuilder sheet(base);
        for (int j = 0; j < rotations; ++j)
            for (int k = 0; k < count; ++k)
                sheet.add(base + "_" + std::to_string(j) + "_" + numbered("%04d.png", k + 1), draw(j, k, count));
        sheet.write(out);
    };
    frames("dirtCloud", 1, 4, [](int, int k, int n) { return puff(48, kPalette.dirt, k, n); });
    frames("smokeCloud", 1, 4, [](int, int k, int n) { return puff(32, kPalette.smoke, k, n); });
    frames("explosion1", 1, 6, [](int, int k, int n) { return burst(96, kPalette.fire, kPalette.flame, k, n); });
    frames("barrelExplosive1", 1, 5, [](int, int k, int) { return barrel(k); });
    frames("bloodSplat_ground", 1, 4, [](int, int k, int) {
        Picture p(24, 24);
        // The pool grows from radius 5 to 8 while a small drop runs from x = 5 to x = 14 beside
        // it.
        p.disc(12, 12, 5 + k, kPalette.blood);
        p.disc(5 + 3 * k, 17, 3, kPalette.blood);
        return p;
    });
    frames("bloodSplat_center", 1, 4, [](int, int k, int n) { return burst(64, kPalette.blood, kPalette.red, k, n); });
    frames("bloodSplat_burst", 1, 4, [](int, int k, int) {
        // Drawn upward from its base: the game anchors it at (0.5, 0).
        Picture p(32, 64);
        for (int drop = 0; drop < 4; ++drop)
            p.disc(8.0f + 5 * drop, 60.0f - 12 * (k + 1) * (drop + 1) / 4.0f, 4, kPalette.blood);
        return p;
    });
    frames("ball1", 8, 4, [](int j, int k, int) {
        // The ball's node is 100 points wide; the patches travel along the rolling direction.
        Picture p(100, 100);
        // Unit vector of the rolling direction in picture coordinates; for index 0 it is (0, -1),
        // straight up.
        const float a = facing(j) * kPi / 180, ux = std::cos(a), uy = -std::sin(a);
        p.outlinedDisc(50, 50, 46, kWhite, kBlack, 3);
        // The leading patch moves 16 pixels a frame, through -24, -8, 8 and 24 from the centre.
        const float t = -24.0f + 16.0f * k;
        // Each row is distance along the roll, distance across it, and radius. The two smaller
        // patches trail 30 behind the large one, 22 to either side.
        const float patches[3][3] = {{t, 0, 14}, {t - 30, 22, 9}, {t - 30, -22, 9}};
        for (int y = 0; y < 100; ++y) {
            for (int x = 0; x < 100; ++x) {
                // Testing pixel centres against 43 rather than the ball's 46 also leaves the black
                // rim alone.
                if (std::hypot(x + 0.5f - 50, y + 0.5f - 50) > 43) continue;  // patches stay on the ball
                for (const auto& [along, across, radius] : patches) {
                    // Turns the patch's along and across offsets into picture coordinates, with
                    // the same perpendicular as rotatedBox.
                    const float px = 50 + ux * along - uy * across, py = 50 + uy * along + ux * across;
                    if (std::hypot(x + 0.5f - px, y + 0.5f - py) <= radius) p.set(x, y, kBlack);
                }
            }
        }
        return p;
    });
    frames("gunFire", 1, 3, [](int, int k, int n) { return burst(32, kPalette.flame, kWhite, k, n); });
    frames("hitFX", 1, 4, [](int, int k, int n) { return burst(64, kPalette.whistle, kWhite, k, n); });

    // The mine uses the second naming form, base j _ kkkk (mine0_0001.png).
    SheetBuilder mine("mine");
    for (int k = 0; k < 4; ++k) {
        Picture p(48, 48);
        p.outlinedDisc(24, 24, 20, kPalette.mine, kBlack, 3);
        // The lamp alternates between bright and dark red, so the four frames blink twice.
        p.outlinedDisc(24, 24, 6, k % 2 == 0 ? kPalette.red : shade(kPalette.red, 0.4f), kBlack, 1);
        mine.add(numbered("mine0_%04d.png", k + 1), p);
    }
    mine.write(out);
}

void writeCatalogues(Output& out) {
    // Each catalogue is four splinters of one colour. The naming is passed in because the schemes
    // differ: guts count from 1 with four digits, the others from 0.
    auto pieces = [&](const char* sheetName, auto nameOf, Rgba colour, int size) {
        SheetBuilder sheet(sheetName);
        for (int i = 0; i < 4; ++i) {
            Picture p(size, size);
            const float c = size / 2.0f;
            // The index shifts the tip to the right and lifts the left corner, so the four pieces
            // differ in shape. The smaller triangle on top leaves the black one showing as an
            // outline, and its shade goes from 0.8 to 1.1.
            p.triangle(2, size - 3.0f - i, c + i, 2, size - 2.0f, c + 2, kBlack);
            p.triangle(4, size - 5.0f - i, c + i, 5, size - 5.0f, c + 2, shade(colour, 0.8f + 0.1f * i));
            sheet.add(nameOf(i), p);
        }
        sheet.write(out);
    };
    pieces(
        "guts", [](int i) { return numbered("guts%04d.png", i + 1); }, kPalette.blood, 16);
    pieces(
        "rubbleParticles", [](int i) { return numbered("rubbleParticles%d_.png", i); }, kPalette.stone, 16);
    pieces(
        "tank1_trankScrapparts", [](int i) { return numbered("tankScrapparts%d_0_.png", i); }, kPalette.tank, 24);
    pieces(
        "barrelExplosive1scrap", [](int i) { return numbered("scrap%d.png", i); }, kPalette.barrel, 16);
}

// Draws from the bottom up: shadow, treads, hull, then the marking. The crushed form keeps the
// same shape, but has a darkened hull and smoke in place of the white arrow.
Picture tankHull(int d, int k, Rgba colour, bool crushed) {
    Picture p(160, 160);
    const float a = facing(d);
    p.ellipse(80, 86, 66, 56, kShadow);
    // Treads on both sides, their links shifted by the frame.
    const float ux = std::cos(a * kPi / 180), uy = -std::sin(a * kPi / 180), vx = -uy, vy = ux;
    for (int side = -1; side <= 1; side += 2) {
        outlinedBox(p, 80 + vx * 42 * side, 80 + vy * 42 * side, 120, 22, a, shade(kPalette.boot, 0.8f));
        for (int link = -5; link <= 5; ++link) {
            // Links lie 11 apart and odd frames move them by 5, nearly half a gap, so two frames
            // in turn look like running treads. The furthest link, at 60, just reaches the tread's
            // end.
            const float t = link * 11.0f + (k % 2) * 5.0f;
            rotatedBox(p, 80 + vx * 42 * side + ux * t, 80 + vy * 42 * side + uy * t, 3, 20, a, kBlack);
        }
    }
    // Drawn after the treads, because it overlaps their inner edges.
    outlinedBox(p, 80, 80, 112, 64, a, crushed ? shade(colour, 0.35f) : colour);
    if (crushed) {
        p.disc(70, 70, 18, withAlpha(kPalette.smoke, 180));
        p.disc(92, 84, 12, withAlpha(kBlack, 160));
    } else {
        p.arrow(80, 80, a, 50, 20, kWhite);
    }
    return p;
}

Picture tankCabin(int d, Rgba colour) {
    Picture p(96, 96);
    const float a = facing(d) * kPi / 180;
    p.line(48, 48, 48 + std::cos(a) * 46, 48 - std::sin(a) * 46, 12, kBlack);
    // The shorter, thinner line on top leaves the first one visible as the gun's outline and
    // muzzle edge. The turret disc comes next and hides where the gun starts.
    p.line(48, 48, 48 + std::cos(a) * 44, 48 - std::sin(a) * 44, 8, shade(colour, 0.7f));
    p.outlinedDisc(48, 48, 24, shade(colour, 1.2f), kBlack, 3);
    p.ring(48, 48, 12, 2, kBlack);
    return p;
}

void writeTanks(Output& out) {
    SheetBuilder body("tank1_Body"), cabin("tank1_Cabin"), crushed("tank1_Crushed");
    for (int d = 0; d < 8; ++d) {
        // The hull has two frames for each direction, the first being tank1_Body0_0001.png. Cabin
        // and wreck have one, and the wreck reuses the tread position of frame 0.
        for (int k = 0; k < 2; ++k)
            body.add(numbered("tank1_Body%d_%04d.png", d, k + 1), tankHull(d, k, kPalette.tank, false));
        cabin.add(numbered("tank1_Cabin%d_.png", d), tankCabin(d, kPalette.tank));
        crushed.add(numbered("tank1_Crushed%d_.png", d), tankHull(d, 0, kPalette.tank, true));
    }
    body.write(out);
    cabin.write(out);
    crushed.write(out);
}

// The six sheets the loader reads whole; elements take single frames from them by name.
void writeWholeSheets(Output& out) {
    SheetBuilder ravtok("ravtok_charset");
    Picture emblem(48, 48);
    // The same style number as the Ravtok doormat below, so the emblem and the mat share their
    // colour.
    emblem.outlinedDisc(24, 24, 22, teamColour(6));
    emblem.textCentred(24, 24, "R", 3, kWhite, kBlack);
    ravtok.add("ravtok_emblem.png", emblem);
    ravtok.write(out);

    SheetBuilder soldier("charset_soldier1");
    for (int i = 0; i < 3; ++i) {
        Picture p(12, 12);
        p.triangle(1, 10, 6 + i, 1, 11, 8, kBlack);
        p.triangle(3, 9, 6 + i, 3, 9, 8, kPalette.gunMetal);
        // This name has no .png ending, and neither do those of the computer tank, the grenade and
        // the boss, while the emblem and the syringe keep it. The strings are lookup keys, so the
        // endings should not be evened out.
        soldier.add(numbered("debris_soldier1_%04d", i), p);
    }
    soldier.write(out);

    // The computer tank faces up and never turns its picture.
    SheetBuilder npcTank("charset_playertank1");
    Picture npc = tankHull(0, 0, kPalette.npcTank, false);
    // An offset of 32 centres the 96-pixel cabin on the 160-pixel hull; 20 less puts the turret's
    // middle at (80, 60), towards the front of the upward-facing tank. The gun's tip still lies
    // inside the picture, at y = 14.
    npc.place(tankCabin(0, kPalette.npcTank), 32, 32 - 20);
    npcTank.add("playertank1f_drive_0_0000", npc);
    npcTank.write(out);

    SheetBuilder action("elements_action");
    Picture grenade(16, 16);
    grenade.outlinedDisc(8, 8, 7, kPalette.grenade);
    action.add("bullet_granade_0_0000", grenade);
    action.write(out);

    SheetBuilder boss("bucketov");
    Picture bossBody(220, 220);
    bossBody.ellipse(110, 120, 100, 86, kShadow);
    bossBody.roundedBox(20, 20, 180, 180, 40, kPalette.boss, kBlack, 4);
    bossBody.textCentred(110, 170, "BOSS", 4, kWhite, kBlack);
    boss.add("bucketov_body0001", bossBody);
    // The head is a frame of its own in the boss's sheet, not painted onto the body.
    Picture head(96, 96);
    head.outlinedDisc(48, 48, 40, shade(kPalette.boss, 1.4f), kBlack, 3);
    head.disc(34, 40, 7, kPalette.red);
    head.disc(62, 40, 7, kPalette.red);
    boss.add("bucketov_head0001", head);
    boss.write(out);

    SheetBuilder syringe("syringe");
    for (int k = 0; k < 4; ++k) {
        Picture p(32, 32);
        p.line(6, 26, 24, 8, 9, kBlack);
        p.line(6, 26, 24, 8, 6, kWhite);
        // The near end of the filling moves from (6, 26) to (15, 17) while the far end stays at
        // (16, 16), so the syringe empties over the four frames. It is thinner than the white
        // barrel, which stays visible round it.
        p.line(6 + 3.0f * k, 26 - 3.0f * k, 16, 16, 5, kPalette.grenade);
        p.line(24, 8, 30, 2, 2, kBlack);
        syringe.add(numbered("syringe0_%04d.png", k + 1), p);
    }
    syringe.write(out);
}

Picture icon(int size, Rgba colour, const std::string& label) {
    Picture p(size, size);
    // The corner radius follows the size by whole-number division: 8 at 40 pixels, 11 at 56. From
    // 40 pixels on the label is drawn at double scale.
    p.roundedBox(1, 1, size - 2, size - 2, size / 5, colour, kBlack, 2);
    p.textCentred(size / 2.0f, size / 2.0f, label, size >= 40 ? 2 : 1, kWhite, kBlack);
    return p;
}

void writeWorldImages(Output& out) {
    // Everything in this function is written as a single picture to the common directory, not
    // gathered into a sheet.
    const std::string& dir = out.common;
    Picture shadow(80, 40);
    shadow.ellipse(40, 20, 38, 18, withAlpha(kBlack, 90));
    out.picture(dir, "shadow.png", shadow);

    Picture gun(80, 80);
    gun.ellipse(40, 46, 36, 26, kShadow);
    gun.roundedBox(10, 10, 60, 60, 12, kPalette.gunMetal, kBlack, 3);
    gun.stripes(14, 14, 52, 52, 6, withAlpha(kPalette.whistle, 120));
    gun.outlinedDisc(40, 40, 16, shade(kPalette.gunMetal, 1.5f));
    out.picture(dir, "stationary_gun.png", gun);

    // The laser beam is drawn along its x axis from its left end.
    Picture laser(256, 8);
    // The layers go from wide to narrow, so from the top the rows are two of faint glow, one red,
    // two white, one red and two of glow. All columns are alike, so the beam has no pattern along
    // its length.
    laser.fill(0, 0, 256, 8, withAlpha(kPalette.red, 120));
    laser.fill(0, 2, 256, 4, kPalette.red);
    laser.fill(0, 3, 256, 2, kWhite);
    out.picture(dir, "redLaserRay.png", laser);

    Picture bullet(12, 12);
    bullet.outlinedDisc(6, 6, 6, kPalette.flame, kBlack, 2);
    out.picture(dir, "gunBullet_0_.png", bullet);
    Picture shell(24, 24);
    shell.outlinedDisc(12, 12, 11, kPalette.fire, kBlack, 3);
    out.picture(dir, "tankBullet_0_0000.png", shell);
    Picture hole(32, 32);
    hole.outlinedDisc(16, 16, 15, kPalette.red);
    hole.disc(16, 16, 8, kWhite);
    out.picture(dir, "laserhole.png", hole);

    Picture stick(40, 40);
    stick.roundedBox(6, 16, 26, 12, 3, kPalette.barrel, kBlack, 2);
    // The fuse leaves the stick's right end and the flame is drawn over its tip.
    stick.line(32, 18, 37, 8, 2, kBlack);
    stick.disc(37, 6, 3, kPalette.flame);
    out.picture(dir, "dynamiteDrop0_.png", stick);
    Picture dynamite = icon(40, kPalette.barrel, "TNT");
    out.picture(dir, "dynamite0_.png", dynamite);
    out.picture(dir, "gun0_.png", icon(40, kPalette.gunMetal, "GUN"));
    Picture mineItem(40, 40);
    mineItem.outlinedDisc(20, 20, 17, kPalette.mine);
    mineItem.outlinedDisc(20, 20, 5, kPalette.red, kBlack, 1);
    // The mine sheet has a frame of the same name; this one is the 40-pixel item, written as a
    // picture by itself.
    out.picture(dir, "mine0_0004.png", mineItem);
    out.picture(dir, "ammo_icon.png", icon(56, shade(kPalette.tank, 1.2f), "AMMO"));
    Picture coin(32, 32);
    coin.outlinedDisc(16, 16, 14, kPalette.gold);
    coin.textCentred(16, 16, "C", 2, shade(kPalette.gold, 0.6f));
    out.picture(dir, "item_coin.png", coin);
    // Index 3 is there too: a random fraction of exactly 1 picks it.
    for (int i = 0; i < 4; ++i) {
        Picture rubble(128, 128);
        rubble.ellipse(64, 84, 58, 30, kShadow);
        for (int s = 0; s < 7; ++s)
            rubble.outlinedDisc(28.0f + 12 * s, 70.0f - 14 * ((s + i) % 3), 16.0f - ((s * 5 + i) % 6),
                                shade(kPalette.stone, 0.8f + 0.05f * s));
        out.picture(dir, numbered("rubble%d_.png", i), rubble);
    }

    // Decorations: 128-point cells; the game cuts subtypes 1 to 7 from the first two rows and
    // any window of column 1 between rows 3 and 11 for the others.
    Picture city(512, 1536);
    const char* labels[] = {"BOX", "CRATE", "LAMP", "SIGN", "BUSH", "FENCE", "POST"};
    for (int cell = 0; cell < 7; ++cell) {
        // Cells fill row by row: cell 5 lands in column 1 of row 1, at (128, 128). The eighth cell
        // of these two rows gets no drawing.
        const int cx = (cell % 4) * 128, cy = (cell / 4) * 128;
        city.roundedBox(cx + 24, cy + 24, 80, 80, 12, shade(kPalette.sand, 0.7f + 0.05f * cell), kBlack, 3);
        city.textCentred(cx + 64.0f, cy + 64.0f, labels[cell], 2, kWhite, kBlack);
    }
    for (int row = 3; row < 12; ++row) {
        // Column 1 starts at x = 128 and the shape keeps 16 pixels clear on each side of its cell.
        // The shade rises from 0.92 in row 3 to 1.24 in row 11, so neighbouring rows can be told
        // apart.
        city.roundedBox(128 + 16, row * 128 + 16, 96, 96, 30, shade(kPalette.grassDark, 0.8f + 0.04f * row), kBlack, 3);
        city.outlinedDisc(192, row * 128 + 64.0f, 20, shade(kPalette.grass, 1.2f));
    }
    out.picture(dir, "elements_city.png", city);

    // The closed door: the body is 256 x 128 points.
    Picture door(256, 128);
    door.roundedBox(0, 0, 256, 128, 10, kPalette.wall, kBlack, 4);
    door.stripes(8, 8, 240, 112, 12, withAlpha(kPalette.whistle, 140));
    door.roundedBox(108, 44, 40, 44, 6, kPalette.gold, kBlack, 3);
    // Centred on the top edge of the gold box, so its upper half stands out as the padlock's
    // shackle.
    door.ring(128, 44, 14, 5, kBlack);
    out.picture(dir, "lock_closed.png", door);

    // Team doormats, 192 x 192 points with their lower left corner 96 points off the marker.
    const std::pair<int, const char*> mats[] = {
        {1, "Reich"}, {2, "Alakba"}, {6, "Ravtok"}, {7, "Kimchi"}, {9, "Muricah"}};
    for (const auto& [style, name] : mats) {
        Picture mat(192, 192);
        mat.roundedBox(0, 0, 192, 192, 24, withAlpha(teamColour(style), 200), kBlack, 4);
        mat.frame(16, 16, 160, 160, 4, withAlpha(kWhite, 200));
        std::string upper = name;
        // Only the lettering is in capitals; the file name below keeps the original case, as in
        // doormatReich.png. The names must stay plain ASCII, because toupper is not defined for
        // negative char values.
        for (char& c : upper) c = char(std::toupper(c));
        // Names over five letters get the smaller scale to fit the mat: REICH is drawn at 4,
        // MURICAH at 3.
        mat.textCentred(96, 96, upper, upper.size() > 5 ? 3 : 4, kWhite, kBlack);
        out.picture(dir, std::string("doormat") + name + ".png", mat);
    }
}

}  // namespace

// The one entry point to everything above. The steps share no state except `out`, so a new group
// of pictures can be added as another function called here.
void writeWorld(Output& out) {
    writeEffects(out);
    writeCatalogues(out);
    writeTanks(out);
    writeWholeSheets(out);
    writeWorldImages(out);
}

}  // namespace resources
