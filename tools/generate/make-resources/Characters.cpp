// Character sheets: one sheet per look and action ("nazi_run.plist"), frames for the eight facing
// directions. Direction d faces 90 - 45 d degrees: 0 up, 2 right, 4 down, 6 left. Each figure carries
// its team colour, an outline and a white arrow toward its facing, so a still of a match shows who
// looks where.
#include <cmath>
#include <string>

#include "Output.h"
#include "Palette.h"

namespace resources {
namespace {

constexpr int kW = 64, kH = 80;  // frame size; the game draws the sprite 30 points above the body
constexpr float kPi = 3.14159265f;

// `word` begins every sheet and frame name of the look; `referee` switches on the stripes, the
// black head and the whistle-coloured arrow.
struct Look {
    const char* word;
    Rgba colour;
    bool referee;
};

enum class Pose {
    Idle,
    Run,
    Gun,
    Mine,
    Grenade,
    Win,
    Drive,
    Explosion,
    Shot,
    Foul,
    HitBack,
    StandUp,
    RanOver,
    Whistle,
    Card
};

struct Action {
    const char* word;
    int frames;  // 0: one frame named "prefix d _.png"; otherwise numbered frames 0001 and up
    Pose pose;
};

// The words go into sheet and frame names exactly as spelled, so changing one renames the output.
// The counts belong to the poses: HitBack and StandUp divide the frame number by 2 and need 3
// frames to get from one end to the other.
constexpr Action kTeamActions[] = {
    {"_win", 4, Pose::Win},
    {"_drive", 0, Pose::Drive},
    {"_explosion", 4, Pose::Explosion},
    {"_shotStomach", 4, Pose::Shot},
    {"_foul", 3, Pose::Foul},
    {"_hitBack", 3, Pose::HitBack},
    {"_idle", 0, Pose::Idle},
    {"_run", 4, Pose::Run},
    {"_mineRun", 4, Pose::Mine},
    {"_gunRun", 4, Pose::Gun},
    {"_standUp", 3, Pose::StandUp},
    {"_ranOverBack", 3, Pose::RanOver},
    {"_granadeRun", 4, Pose::Grenade},
};

constexpr Action kRefereeActions[] = {
    {"_whistle", 3, Pose::Whistle},  {"_whistleCard", 3, Pose::Card}, {"_explosion", 4, Pose::Explosion},
    {"_shotStomach", 4, Pose::Shot}, {"_hitBack", 3, Pose::HitBack},  {"_idle", 0, Pose::Idle},
    {"_run", 4, Pose::Run},          {"_standUp", 3, Pose::StandUp},  {"_ranOverBack", 3, Pose::RanOver},
};

// How far down a figure is: 0 standing, 1 lying flat on its back.
struct Body {
    // Any value above 0 selects the lying drawing.
    float lie = 0;
    float dx = 0, dy = 0;  // shift in pixels
    float burn = 1;        // colour factor; below 1 for a charred figure
    float flat = 1;        // height factor of a lying figure run over by a vehicle
};

// The outline is a black ellipse 2 pixels larger, drawn first and then covered by the body.
void fillBody(Picture& p, float cx, float cy, float rx, float ry, const Look& look, float burn) {
    p.ellipse(cx, cy, rx + 2, ry + 2, kBlack);
    p.ellipse(cx, cy, rx, ry, shade(look.colour, burn));
    if (!look.referee) return;
    // The referee's shirt: black stripes inside the white body.
    for (int y = int(cy - ry); y <= int(cy + ry); ++y) {
        for (int x = int(cx - rx); x <= int(cx + rx); ++x) {
            const float u = (x + 0.5f - cx) / rx, v = (y + 0.5f - cy) / ry;
            // Stripes are 4 pixels wide and start with a white one: for a body from x = 17, 17 to
            // 20 stay white and 21 to 24 turn black. The ellipse test on the pixel's centre keeps
            // them inside the body.
            if (u * u + v * v <= 1 && ((x - int(cx - rx)) / 4) % 2 == 1) p.blend(x, y, shade(kBlack, 1));
        }
    }
}

// (ux, uy) is the unit vector of the facing; uy is negated because picture rows count downwards.
// Direction 2 gives (1, 0) and direction 0 gives (0, -1). Parts are drawn from the ground up, so
// later ones cover earlier ones.
void drawStanding(Picture& p, const Look& look, int d, const Body& b, float stride) {
    const float a = 90.0f - 45.0f * d, ux = std::cos(a * kPi / 180), uy = -std::sin(a * kPi / 180);
    const float cx = 32 + b.dx, cy = 46 + b.dy;
    p.ellipse(32 + b.dx, 72, 18, 6, kShadow);
    // Feet, stepping along the facing direction.
    p.outlinedDisc(cx - uy * 7 + ux * stride, 66 + b.dy + ux * 7 + uy * stride, 5, kPalette.boot);
    // The feet stand 7 pixels to either side of the facing line and step in opposite senses: for
    // direction 2 and stride 5 they are at (37, 73) and (27, 59).
    p.outlinedDisc(cx + uy * 7 - ux * stride, 66 + b.dy - ux * 7 - uy * stride, 5, kPalette.boot);
    fillBody(p, cx, cy, 15, 18, look, b.burn);
    p.arrow(cx, cy, a, 14, 10, look.referee ? kPalette.whistle : kWhite);
    p.outlinedDisc(cx, cy - 22, 11, shade(look.referee ? kBlack : look.colour, 0.6f * b.burn));
    // The face sits 3 pixels off the head's centre toward the facing, which leaves a rim of the
    // head behind it.
    p.outlinedDisc(cx + ux * 3, cy - 22 + uy * 3, 7, shade(kPalette.skin, b.burn), kBlack, 1);
}

// Takes no direction, so a lying figure looks the same in all eight. As `lie` goes from 0 to 1 the
// body widens from 15 to 24 and flattens from 18 to 10, while the head moves from above it to its
// left end. `flat` then lowers the body only.
void drawLying(Picture& p, const Look& look, const Body& b) {
    const float cx = 32 + b.dx, cy = 60 + b.dy - 10 * (1 - b.lie);
    p.ellipse(cx, 70, 26, 7, kShadow);
    const float rx = 15 + 9 * b.lie, ry = (18 - 8 * b.lie) * b.flat;
    fillBody(p, cx, cy, rx, ry, look, b.burn);
    const float hx = cx - rx - 6 * b.lie, hy = cy - 18 * (1 - b.lie);
    p.outlinedDisc(hx, hy, 10 * (b.flat < 1 ? 1.2f : 1.0f), shade(kPalette.skin, b.burn));
}

void drawFigure(Picture& p, const Look& look, int d, const Body& b, float stride = 0) {
    if (b.lie > 0) {
        drawLying(p, look, b);
    } else {
        drawStanding(p, look, d, b, stride);
    }
}

// Drawn over the finished figure. `bob` must be the figure's own dy, or the object would not
// follow the body. Poses that carry nothing draw nothing.
void carried(Picture& p, int d, float bob, Pose pose) {
    const float a = 90.0f - 45.0f * d, ux = std::cos(a * kPi / 180), uy = -std::sin(a * kPi / 180);
    const float cx = 32, cy = 46 + bob;
    switch (pose) {
    case Pose::Gun:
        // From 6 to 26 pixels off the body's centre; facing right that ends at x = 58, inside the
        // 64-pixel frame.
        p.line(cx + ux * 6, cy + uy * 6, cx + ux * 26, cy + uy * 26, 6, kPalette.gunMetal);
        break;
    case Pose::Mine:
        p.outlinedDisc(cx + ux * 18, cy + uy * 18 + 4, 7, kPalette.mine);
        break;
    case Pose::Grenade:
        p.outlinedDisc(cx + ux * 18, cy + uy * 18 + 4, 5, kPalette.grenade);
        break;
    default:
        break;
    }
}

// Draws frame k, counted from 0, of `count`. The poses differ mainly in the Body they set up and
// in what is painted before or after the figure.
Picture frame(const Look& look, Pose pose, int d, int k, int count) {
    Picture p(kW, kH);
    const float stride = (k % 2 == 0 ? 5.0f : -5.0f);
    const bool last = k == count - 1;
    switch (pose) {
    case Pose::Idle:
        drawFigure(p, look, d, {});
        break;
    case Pose::Run:
    case Pose::Gun:
    case Pose::Mine:
    case Pose::Grenade: {
        Body b;
        // Odd frames rise 2 pixels and swap the feet, so a run of four frames is two different
        // pictures shown twice.
        b.dy = -float(k % 2) * 2;
        drawFigure(p, look, d, b, stride);
        carried(p, d, b.dy, pose);
        break;
    }
    case Pose::Win: {
        static const float jump[] = {0, -6, -10, -6};
        Body b;
        b.dy = jump[k % 4];
        drawFigure(p, look, d, b);
        p.line(20, 40 + b.dy, 12, 22 + b.dy, 4, kBlack);
        p.line(44, 40 + b.dy, 52, 22 + b.dy, 4, kBlack);
        break;
    }
    case Pose::Drive: {
        // Seen in a tank's hatch: head and shoulders only.
        const float a = 90.0f - 45.0f * d, ux = std::cos(a * kPi / 180), uy = -std::sin(a * kPi / 180);
        fillBody(p, 32, 50, 16, 12, look, 1);
        p.arrow(32, 50, a, 12, 8, kWhite);
        p.outlinedDisc(32, 34, 11, shade(look.colour, 0.6f));
        p.outlinedDisc(32 + ux * 3, 34 + uy * 3, 7, kPalette.skin, kBlack, 1);
        break;
    }
    case Pose::Explosion: {
        Body b;
        // Over four frames `lie` goes 0, 0.5, 1, 1 and the figure is charred from the second on.
        // The fire grows through radii 10, 18 and 26, and the last frame shows the figure without
        // it.
        b.lie = k == 0 ? 0 : (k == 1 ? 0.5f : 1);
        b.burn = k == 0 ? 1 : 0.35f;
        drawFigure(p, look, d, b);
        if (!last) p.disc(32, 46, 10.0f + 8 * k, withAlpha(kPalette.fire, 160));
        break;
    }
    case Pose::Shot: {
        Body b;
        b.lie = std::min(1.0f, k / 2.0f);
        // The pool is painted before the figure to lie beneath it, the wound afterwards to stay on
        // top; the wound moves down from 48 to 60 once the figure is flat.
        if (b.lie >= 1) p.ellipse(34, 66, 14 + 2 * k, 5, kPalette.blood);
        drawFigure(p, look, d, b);
        p.disc(32, b.lie >= 1 ? 60 : 48, 4 + k, kPalette.blood);
        break;
    }
    case Pose::Foul: {
        // A dodge: the figure leans out sideways and back.
        Body b;
        // Shifts by 4, 8 and 4 pixels, to the right for directions 0 to 3 and to the left for the
        // others.
        b.dx = (k == 1 ? 8.0f : 4.0f) * (d < 4 ? 1 : -1);
        drawFigure(p, look, d, b);
        break;
    }
    case Pose::HitBack: {
        Body b;
        b.lie = k / 2.0f;
        drawFigure(p, look, d, b);
        break;
    }
    case Pose::StandUp: {
        Body b;
        // The reverse of HitBack: 1, 0.5, 0, ending upright.
        b.lie = 1 - k / 2.0f;
        drawFigure(p, look, d, b);
        break;
    }
    case Pose::RanOver: {
        Body b;
        b.lie = 1;
        // Lies flat from the first frame; the body's half height falls from 7 to 4 pixels, and the
        // last frame adds two tracks over it.
        b.flat = k == 0 ? 0.7f : 0.4f;
        drawFigure(p, look, d, b);
        if (k == 2) {
            p.fill(8, 52, 48, 4, withAlpha(kBlack, 120));
            p.fill(8, 64, 48, 4, withAlpha(kBlack, 120));
        }
        break;
    }
    case Pose::Whistle:
        drawFigure(p, look, d, {});
        p.outlinedDisc(40, 28, 3, kPalette.whistle, kBlack, 1);
        if (k > 0) p.textCentred(50, 9, "!", 2, kPalette.whistle, kBlack);
        break;
    case Pose::Card:
        drawFigure(p, look, d, {});
        p.line(44, 40, 50, 16, 4, kBlack);
        // The arm is raised first without a card, then with one colour and then the other. The
        // black rectangle is 2 pixels larger on each side and forms the card's outline.
        if (k > 0) {
            p.fill(44, 2, 14, 18, kBlack);
            p.fill(46, 4, 10, 14, k == 1 ? kPalette.whistle : kPalette.red);
        }
        break;
    }
    return p;
}

// Writes one sheet per action, direction by direction. "nazi" and "_run" give "nazi_run2_0001.png"
// for the first frame of direction 2, and "_idle" gives "nazi_idle2_.png". Four frames make a
// sheet of 32.
void writeLook(Output& out, const Look& look, const Action* actions, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const Action& action = actions[i];
        const std::string prefix = std::string(look.word) + action.word;
        SheetBuilder sheet(prefix);
        for (int d = 0; d < 8; ++d) {
            if (action.frames == 0) {
                sheet.add(prefix + std::to_string(d) + "_.png", frame(look, action.pose, d, 0, 1));
                continue;
            }
            for (int k = 0; k < action.frames; ++k) {
                char name[96];
                std::snprintf(name, sizeof name, "%s%d_%04d.png", prefix.c_str(), d, k + 1);
                sheet.add(name, frame(look, action.pose, d, k, action.frames));
            }
        }
        sheet.write(out);
    }
}

}  // namespace

// The team looks share one action table, so each gets the same 13 sheets; with the referee's 9
// that makes 48.
void writeCharacters(Output& out) {
    writeLook(out, {"referee", kWhite, true}, kRefereeActions, std::size(kRefereeActions));
    writeLook(out, {"nazi", teamColour(1), false}, kTeamActions, std::size(kTeamActions));
    writeLook(out, {"isis", teamColour(2), false}, kTeamActions, std::size(kTeamActions));
    writeLook(out, {"russian1", teamColour(6), false}, kTeamActions, std::size(kTeamActions));
}

}  // namespace resources
