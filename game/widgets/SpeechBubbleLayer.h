#pragma once
// The bubble above a speaking element: a white box as large as the text (200 points wide, as high
// as the text wrapped at that width), which stays hidden for 1.5 s and then writes the text one byte
// per frame. Main thread only.
#include <string>

#include "tern/scene/Layer.h"

class SpeechBubbleLayer : public tern::Layer {
public:
    static constexpr int kBoxTag = 333;
    static constexpr int kLabelTag = 444;

    static SpeechBubbleLayer* createWithText(const std::string& text);
    ~SpeechBubbleLayer() override;

    [[nodiscard]] bool initWithText(const std::string& text);
    // Starts writing the new text from its first byte (the hidden start is not repeated).
    void updateText(const std::string& text);
    // One step of the reveal.
    void update(float dt) override;

    const std::string& getShownText() const { return _shownText; }
    // True once the whole text is shown (an empty text is shown at once).
    bool isComplete() const { return _revealIndex < 0; }

protected:
    SpeechBubbleLayer();

    float _revealDelay = 1.5f;
    std::string _fullText;
    std::string _shownText;
    int _revealIndex = 0;  // -1 once the whole text is shown
};
