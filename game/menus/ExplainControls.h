#pragma once
// The HOW TO PLAY screen: a framed dark panel, sized by the overlay image, with the artwork that
// explains the desktop controls and, under it, a line on the keyboard's player after a match. In a
// layer smaller than the overlay image the whole panel is shown smaller, to fit. No buttons: the top
// bar's BACK leads away. Main thread only.
#include "tern/ui/UIWidget.h"

class ExplainControls : public tern::ui::Widget {
public:
    static constexpr const char* kAfterMatchText =
        "AFTER A MATCH THE FIRST KEY ONLY MAKES KEYBOARD AND MOUSE A PLAYER AGAIN";

    static ExplainControls* createWithSize(const tern::Size& size);
    ~ExplainControls() override;

    bool initWithSize(const tern::Size& size);
    // The panel as shown: the overlay image's size, or less in a small layer.
    const tern::Size& getPanelSize() const { return _panelSize; }

private:
    ExplainControls();

    tern::Size _layerSize;
    tern::Size _panelSize;
};
