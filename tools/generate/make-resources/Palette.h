// The colours of the placeholder art: one per team look, one per kind of thing.
#pragma once

#include "Picture.h"

namespace resources {

struct Palette {
    Rgba skin{240, 200, 160, 255};
    Rgba boot{60, 45, 35, 255};
    Rgba gunMetal{70, 70, 80, 255};
    Rgba mine{50, 60, 50, 255};
    Rgba grenade{60, 130, 60, 255};
    Rgba fire{255, 150, 30, 255};
    Rgba flame{255, 230, 80, 255};
    Rgba smoke{120, 120, 120, 255};
    Rgba dirt{150, 110, 70, 255};
    Rgba blood{150, 10, 20, 255};
    Rgba whistle{250, 220, 40, 255};
    Rgba red{220, 30, 30, 255};
    Rgba tank{95, 110, 60, 255};
    Rgba npcTank{120, 60, 50, 255};
    Rgba boss{110, 60, 140, 255};
    Rgba barrel{200, 50, 30, 255};
    Rgba stone{130, 125, 115, 255};
    Rgba gold{240, 190, 40, 255};
    Rgba grass{70, 150, 70, 255};
    Rgba grassDark{60, 132, 60, 255};
    Rgba wall{120, 110, 100, 255};
    Rgba sand{200, 175, 120, 255};
    Rgba panel{30, 40, 60, 230};
    Rgba button{40, 150, 90, 255};
    Rgba highlight{250, 200, 60, 255};
};

inline constexpr Palette kPalette;

// Team looks by character style: 1 Reich, 2 Alakba, 6 Ravtok, 7 Kimchi, 9 Muricah; 5 is the referee.
inline Rgba teamColour(int style) {
    switch (style) {
    case 1:
        return {200, 60, 50, 255};
    case 2:
        return {225, 185, 60, 255};
    case 6:
        return {60, 110, 220, 255};
    case 7:
        return {70, 170, 90, 255};
    case 9:
        return {150, 80, 190, 255};
    default:
        return {255, 255, 255, 255};
    }
}

// The fixed colours of player indexes 0 to 7, as the gamepad model hands them out.
inline Rgba gamepadColour(int index) {
    static constexpr Rgba kColours[] = {{34, 57, 132, 255},  {166, 64, 64, 255},  {65, 110, 54, 255},
                                        {150, 79, 146, 255}, {192, 136, 48, 255}, {67, 159, 160, 255},
                                        {138, 161, 47, 255}, {192, 186, 32, 255}};
    return index >= 0 && index < 8 ? kColours[index] : Rgba{255, 0, 255, 255};
}

}  // namespace resources
