#pragma once
// Screen lengths in centimetres.
#include "tern/base/Ref.h"

class ScreenHelper : public tern::Ref {
public:
    ScreenHelper();
    ~ScreenHelper() override;
    // Points for a length on the screen, from the device's DPI and the design-resolution scale.
    static float fromCmToPoint(float cm);
};
