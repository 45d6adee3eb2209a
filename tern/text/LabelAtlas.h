#pragma once
// The simplest text node: every byte of its string is one fixed-size cell of a character-map texture (a
// grid whose cells hold consecutive character codes, row by row from the top left, starting at a first
// character code), laid side by side on one line. No kerning, wrapping or alignment. The director's
// statistics display is made of these. Main thread only.
#include <string>

#include "tern/base/Value.h"
#include "tern/scene/Protocols.h"
#include "tern/text/AtlasNode.h"

namespace tern {

class Texture2D;

class LabelAtlas : public AtlasNode, public LabelProtocol {
public:
    // Uninitialised and autoreleased: one of the initWithString forms must run before it is drawn.
    static LabelAtlas* create();
    // Autoreleased labels, or null when initialisation fails. Item sizes in points.
    static LabelAtlas* create(const std::string& string, const std::string& charMapFile, int itemWidth, int itemHeight,
                              int startCharMap);
    // From a char-map description (a property list: "version" 1, "textureFilename", "itemWidth",
    // "itemHeight" in pixels and "firstChar").
    static LabelAtlas* create(const std::string& string, const std::string& fntFile);

    [[nodiscard]] bool initWithString(const std::string& string, Texture2D* texture, int itemWidth, int itemHeight,
                                      int startCharMap);
    [[nodiscard]] bool initWithString(const std::string& string, const std::string& charMapFile, int itemWidth,
                                      int itemHeight, int startCharMap);
    [[nodiscard]] bool initWithString(const std::string& string, const std::string& fntFile);
    // From a char-map description already read from the file at path, beside which the image lies.
    [[nodiscard]] bool initWithDescription(const std::string& string, const ValueMap& description,
                                           const std::string& path);

    // Grows the atlas to the longest string set (the quads in use never shrink; a shorter string only
    // draws fewer), refills the quads and sets the content size to (bytes x item width, item height).
    void setString(const std::string& label) override;
    const std::string& getString() const override { return _string; }

    // Writes one quad per byte of the string.
    void updateAtlasValues() override;

    // "<LabelAtlas | Tag = %d, Label = '%s'>".
    std::string getDescription() const override;

    LabelAtlas() = default;

protected:
    // Rewrites the vertex colours of the string's quads.
    void updateColor() override;

    std::string _string;
    int _mapStartChar = 0;
};

}  // namespace tern
