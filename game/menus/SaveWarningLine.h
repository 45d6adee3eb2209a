#pragma once
// One line along the bottom of the main screen, over the menus, the match and the overlays, saying
// what the player must know about saving (GlobalLevelModel::getSaveWarning): that another game holds
// the data folder, or that progress could not be saved. The main screen makes it when there is
// something to say. Main thread only.
#include <string>

#include "tern/scene/Node.h"

namespace tern {
class Label;
}

class SaveWarningLine : public tern::Node {
public:
    static constexpr const char* kName = "saveWarning";

    // Autoreleased; `width` is the screen's.
    static SaveWarningLine* createWithWidth(float width);

    // Shows the text, fitted to the width; an empty one hides the line.
    void setText(const std::string& text);
    const std::string& getText() const { return _text; }

private:
    SaveWarningLine() = default;
    bool initWithWidth(float width);

    float _width = 0;
    std::string _text;
    tern::Label* _label = nullptr;  // a child once a text was shown (null when the font is missing)
};
