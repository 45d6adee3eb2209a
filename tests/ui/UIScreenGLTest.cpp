// Under Xvfb: one screen of widgets in the desktop window (TrueType labels with outline, shadow and
// glow, a system-font label, nine-sliced buttons in their three looks, a clipped list of 20 buttons, a
// page view and an edit box), drawn through the director, with input sent through the GLFW callbacks
// the window installed.
#include <gtest/gtest.h>

#include <epoxy/gl.h>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/PlatformTestSupport.h"
#include "renderer/TextureTestSupport.h"
#include "tern/base/AutoreleasePool.h"
#include "tern/base/FrameClock.h"
#include "tern/platform/desktop/GLViewImpl.h"
#include "tern/platform/linux/LoadedModules.h"
#include "tern/renderer/CustomCommand.h"
#include "tern/renderer/Renderer.h"
#include "tern/runtime/EventCustom.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/scene/Director.h"
#include "tern/scene/Scene.h"
#include "tern/text/Label.h"
#include "tern/ui/StencilStateManager.h"
#include "tern/ui/UIButton.h"
#include "tern/ui/UIEditBox/UIEditBox.h"
#include "tern/ui/UIListView.h"
#include "tern/ui/UIPageView.h"

using namespace tern;
using namespace tern::ui;

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 320;
const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kDejaVuBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

struct Pixel {
    int r, g, b;
};

// The GL stencil and scissor settings that clipping must leave as it found them.
struct StencilState {
    bool enabled = false;
    bool scissor = false;
    GLint func = 0, ref = 0, valueMask = 0, writeMask = 0, fail = 0, depthFail = 0, depthPass = 0;
    bool operator==(const StencilState& o) const {
        return enabled == o.enabled && scissor == o.scissor && func == o.func && ref == o.ref &&
               valueMask == o.valueMask && writeMask == o.writeMask && fail == o.fail && depthFail == o.depthFail &&
               depthPass == o.depthPass;
    }
    static StencilState read() {
        StencilState s;
        s.enabled = glIsEnabled(GL_STENCIL_TEST) != GL_FALSE;
        s.scissor = glIsEnabled(GL_SCISSOR_TEST) != GL_FALSE;
        glGetIntegerv(GL_STENCIL_FUNC, &s.func);
        glGetIntegerv(GL_STENCIL_REF, &s.ref);
        glGetIntegerv(GL_STENCIL_VALUE_MASK, &s.valueMask);
        glGetIntegerv(GL_STENCIL_WRITEMASK, &s.writeMask);
        glGetIntegerv(GL_STENCIL_FAIL, &s.fail);
        glGetIntegerv(GL_STENCIL_PASS_DEPTH_FAIL, &s.depthFail);
        glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &s.depthPass);
        return s;
    }
};

// A 24 x 24 image: a 4-pixel border around a centre of another colour.
std::string writeFrameImage(const std::filesystem::path& folder, const std::string& name, Pixel border, Pixel centre) {
    std::vector<unsigned char> rgba(24 * 24 * 4);
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 24; ++x) {
            const bool edge = x < 4 || y < 4 || x >= 20 || y >= 20;
            const Pixel p = edge ? border : centre;
            test::setPixel(rgba, 24, x, y, static_cast<unsigned char>(p.r), static_cast<unsigned char>(p.g),
                           static_cast<unsigned char>(p.b), 255);
        }
    }
    const std::string path = (folder / name).string();
    EXPECT_TRUE(test::writePng(path, rgba, 24, 24));
    return path;
}

std::string describe(const StencilState& s) {
    char text[160];
    std::snprintf(text, sizeof text, "scissor %d stencil %d func %x ref %d value mask %x write mask %x ops %x %x %x",
                  s.scissor, s.enabled, s.func, s.ref, s.valueMask, s.writeMask, s.fail, s.depthFail, s.depthPass);
    return text;
}

// Reads the stencil state when the renderer reaches it: placed before and after the clipped widgets.
class StencilProbe : public Node {
public:
    static StencilProbe* make(StencilState* into) {
        auto* probe = new StencilProbe();
        probe->_into = into;
        (void)probe->init();
        probe->autorelease();
        return probe;
    }
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override {
        _command.init(_globalZOrder, transform, flags);
        _command.drawCallback = [this] { *_into = StencilState::read(); };
        renderer->addCommand(&_command);
    }

private:
    StencilState* _into = nullptr;
    CustomCommand _command;
};

class Delegate : public EditBoxDelegate {
public:
    void editBoxEditingDidBegin(EditBox*) override { calls += "begin "; }
    void editBoxEditingChanged(EditBox*, const std::string& text) override { calls += "change:" + text + " "; }
    void editBoxEditingDidEnd(EditBox*) override { calls += "end "; }
    void editBoxReturn(EditBox*) override { calls += "return"; }
    std::string calls;
};

}  // namespace

class UIScreenGL : public testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() / ("tern_ui_screen_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        FrameClock::setNowFunction([this](int64_t* microseconds) {
            *microseconds = clockMs * 1000;
            return true;
        });

        director = Director::getInstance();
        GLContextAttrs attrs{8, 8, 8, 8, 24, 8};
        GLView::setGLContextAttrs(attrs);
        view = GLViewImpl::createWithRect("ui", Rect(0, 0, kWidth, kHeight), 1.0f, false);
        ASSERT_NE(view, nullptr) << "no window: run under xvfb-run";
        pinLoadedModules();
        window = view->getWindow();
        director->setOpenGLView(view);
        view->setDesignResolutionSize(kWidth, kHeight, ResolutionPolicy::FIT);
        director->setProjection(Director::Projection::_2D);
        director->setClearColor(Color4F(0, 0, 0, 1));
        director->getEventDispatcher()->addCustomEventListener(Director::EVENT_AFTER_DRAW, [this](EventCustom*) {
            frame.assign(size_t(kWidth) * kHeight * 4, 0);
            glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, frame.data());
            layerAfterFrame = StencilStateManager::getLayer();
            glError = glGetError();
        });

        // The callbacks the window installed (taken out and put back).
        cursorPos = glfwSetCursorPosCallback(window, nullptr);
        glfwSetCursorPosCallback(window, cursorPos);
        mouseButton = glfwSetMouseButtonCallback(window, nullptr);
        glfwSetMouseButtonCallback(window, mouseButton);
        keyPressed = glfwSetKeyCallback(window, nullptr);
        glfwSetKeyCallback(window, keyPressed);
        character = glfwSetCharCallback(window, nullptr);
        glfwSetCharCallback(window, character);
        ASSERT_TRUE(cursorPos && mouseButton && keyPressed && character);
    }

    void TearDown() override {
        if (Director* d = Director::getInstanceIfCreated()) {
            d->end();
            d->mainLoop();
        }
        FrameClock::setNowFunction(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    void drawFrame() {
        clockMs += 16;
        director->drawScene();
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
    Pixel pixel(int x, int y) const {
        const unsigned char* p = &frame[(size_t(y) * kWidth + size_t(x)) * 4];
        return Pixel{p[0], p[1], p[2]};
    }
    // Points of the design resolution (origin bottom left) as window coordinates (origin top left).
    void moveMouse(float x, float y) { cursorPos(window, x, kHeight - y); }
    void mouse(int action) { mouseButton(window, GLFW_MOUSE_BUTTON_LEFT, action, 0); }
    // Pixels of the box whose colour passes the test.
    int countPixels(const Rect& box, bool (*test)(Pixel)) const {
        int count = 0;
        for (int y = int(box.getMinY()); y < int(box.getMaxY()); ++y)
            for (int x = int(box.getMinX()); x < int(box.getMaxX()); ++x) count += test(pixel(x, y)) ? 1 : 0;
        return count;
    }

    test::CountingApplication app;  // the director's animation start asks the application
    std::filesystem::path folder;
    int64_t clockMs = 1000;
    Director* director = nullptr;
    GLViewImpl* view = nullptr;
    GLFWwindow* window = nullptr;
    GLFWcursorposfun cursorPos = nullptr;
    GLFWmousebuttonfun mouseButton = nullptr;
    GLFWkeyfun keyPressed = nullptr;
    GLFWcharfun character = nullptr;
    std::vector<unsigned char> frame;
    int layerAfterFrame = 0;
    GLenum glError = GL_NO_ERROR;
};

TEST_F(UIScreenGL, OneScreenDrawsClipsAndTakesClicksDragsAndTyping) {
    const std::string blue = writeFrameImage(folder, "blue.png", {0, 0, 120}, {0, 0, 255});
    const std::string green = writeFrameImage(folder, "green.png", {0, 120, 0}, {0, 255, 0});
    const std::string grey = writeFrameImage(folder, "grey.png", {60, 60, 60}, {128, 128, 128});
    Scene* scene = Scene::create();
    StencilState beforeClipping, afterClipping;
    scene->addChild(StencilProbe::make(&beforeClipping), -1);

    // Labels: TrueType with outline, shadow and glow, and a system-font label.
    Label* outlined = Label::createWithTTF("Outline", kDejaVuBold, 24);
    outlined->enableOutline(Color4B(255, 0, 0, 255), 2);
    outlined->setPosition(Vec2(60, 300));
    Label* shadowed = Label::createWithTTF("Shadow", kDejaVu, 20);
    shadowed->enableShadow(Color4B(0, 255, 255, 255), Size(3, -3));
    shadowed->setPosition(Vec2(170, 300));
    Label* glowing = Label::createWithTTF("Glow", kDejaVu, 24);
    glowing->enableGlow(Color4B(255, 255, 0, 255));
    glowing->setPosition(Vec2(270, 300));
    Label* system = Label::createWithSystemFont("System", kDejaVu, 18);
    system->setPosition(Vec2(380, 300));
    for (Label* label : {outlined, shadowed, glowing, system}) scene->addChild(label);

    // Buttons in their three looks.
    auto makeButton = [&](const Rect& frameRect) {
        Button* button = Button::create(blue, green, grey);
        button->setScale9Enabled(true);
        button->setCapInsets(Rect(4, 4, 16, 16));
        button->setContentSize(frameRect.size);
        button->setAnchorPoint(Vec2::ZERO);
        button->setPosition(frameRect.origin);
        return button;
    };
    Button* normalButton = makeButton(Rect(10, 230, 100, 30));
    Button* pressedButton = makeButton(Rect(120, 230, 100, 30));
    pressedButton->setHighlighted(true);
    Button* disabledButton = makeButton(Rect(230, 230, 100, 30));
    disabledButton->setEnabled(false);
    for (Button* b : {normalButton, pressedButton, disabledButton}) scene->addChild(b);

    // A clipped list of 20 buttons: items 30 high with gaps of 4 in a view 150 high.
    ListView* list = ListView::create();
    list->setAnchorPoint(Vec2::ZERO);
    list->setPosition(Vec2(330, 20));
    list->setContentSize(Size(140, 150));
    list->setItemsMargin(4);
    int clicked = -1;
    for (int i = 0; i < 20; ++i) {
        Button* item = makeButton(Rect(0, 0, 140, 30));
        item->setTitleFontName(kDejaVu);
        item->setTitleFontSize(12);
        item->setTitleText("Item " + std::to_string(i));
        item->addClickEventListener([&clicked, i](Ref*) { clicked = i; });
        list->pushBackCustomItem(item);
    }
    scene->addChild(list);

    // A page view of three coloured pages with an indicator.
    PageView* pages = PageView::create();
    pages->setAnchorPoint(Vec2::ZERO);
    pages->setPosition(Vec2(10, 20));
    pages->setContentSize(Size(120, 80));
    pages->setIndicatorEnabled(true);
    pages->setIndicatorIndexNodesScale(0.25f);
    for (Color3B colour : {Color3B(255, 0, 0), Color3B(0, 255, 0), Color3B(255, 255, 0)}) {
        Layout* page = Layout::create();
        page->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
        page->setBackGroundColor(colour);
        pages->addPage(page);
    }
    scene->addChild(pages);

    // An edit box.
    EditBox* box = EditBox::create(Size(150, 30), grey);
    box->setAnchorPoint(Vec2::ZERO);
    box->setPosition(Vec2(150, 120));
    box->setFont(kDejaVu, 16);
    box->setInputMode(EditBox::InputMode::SINGLE_LINE);
    box->setPlaceHolder("type here");
    Delegate delegate;
    box->setDelegate(&delegate);
    scene->addChild(box);

    // A layout clipped by the scissor box, its child far larger than itself.
    Layout* scissored = Layout::create();
    scissored->setClippingType(Layout::ClippingType::SCISSOR);
    scissored->setClippingEnabled(true);
    scissored->setPosition(Vec2(160, 30));
    scissored->setContentSize(Size(80, 50));
    Layout* magenta = Layout::create();
    magenta->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
    magenta->setBackGroundColor(Color3B(255, 0, 255));
    magenta->setPosition(Vec2(-100, -100));
    magenta->setContentSize(Size(300, 300));
    scissored->addChild(magenta);
    scene->addChild(scissored);
    scene->addChild(StencilProbe::make(&afterClipping), 1);

    director->runWithScene(scene);
    drawFrame();
    drawFrame();
    ASSERT_FALSE(frame.empty());
    EXPECT_EQ(glError, GLenum(GL_NO_ERROR));

    // Clipping: the list's first item shows inside the view, nothing of the items below or above it.
    auto isBlue = [](Pixel p) { return p.b > 200 && p.r < 60 && p.g < 60; };
    auto isBlack = [](Pixel p) { return p.r < 10 && p.g < 10 && p.b < 10; };
    EXPECT_TRUE(isBlue(pixel(340, 160)));
    EXPECT_EQ(countPixels(
                  Rect(330, 0, 140, 20), +[](Pixel p) { return !(p.r < 10 && p.g < 10 && p.b < 10); }),
              0);
    EXPECT_TRUE(isBlack(pixel(340, 172)));
    auto isMagenta = [](Pixel p) { return p.r > 200 && p.b > 200 && p.g < 60; };
    EXPECT_TRUE(isMagenta(pixel(200, 55)));
    for (Vec2 outside : {Vec2(155, 55), Vec2(245, 55), Vec2(200, 85), Vec2(200, 25)})
        EXPECT_TRUE(isBlack(pixel(int(outside.x), int(outside.y)))) << outside.x << "," << outside.y;
    // The stencil and scissor state is as the clipping found it.
    EXPECT_TRUE(afterClipping == beforeClipping) << describe(afterClipping) << " after, " << describe(beforeClipping);
    EXPECT_EQ(layerAfterFrame, -1);
    if (std::getenv("TERN_UI_SCREEN_PNG")) {
        std::vector<unsigned char> flipped(frame.size());
        for (int y = 0; y < kHeight; ++y)
            std::copy_n(&frame[size_t(kHeight - 1 - y) * kWidth * 4], kWidth * 4, &flipped[size_t(y) * kWidth * 4]);
        test::writePng(std::getenv("TERN_UI_SCREEN_PNG"), flipped, kWidth, kHeight);
    }

    // The three looks, the page and the labels' effects.
    EXPECT_TRUE(isBlue(pixel(20, 245)));
    const Pixel pressedCentre = pixel(135, 245);
    EXPECT_TRUE(pressedCentre.g > 200 && pressedCentre.r < 60) << pressedCentre.r << "," << pressedCentre.g;
    const Pixel disabledCentre = pixel(245, 245);
    EXPECT_NEAR(disabledCentre.r, 128, 10);
    EXPECT_NEAR(disabledCentre.g, 128, 10);
    const Pixel page = pixel(70, 60);
    EXPECT_TRUE(page.r > 200 && page.g < 60) << page.r << "," << page.g;
    // The indicator's dots: white over the red page, the current one tinted.
    EXPECT_GT(countPixels(
                  Rect(10, 20, 120, 40), +[](Pixel p) { return p.r > 200 && p.g > 200 && p.b > 200; }),
              0);
    EXPECT_GT(countPixels(
                  Rect(0, 280, 120, 40), +[](Pixel p) { return p.r > 200 && p.g < 80 && p.b < 80; }),
              0);
    EXPECT_GT(countPixels(
                  Rect(110, 280, 120, 40), +[](Pixel p) { return p.g > 200 && p.b > 200 && p.r < 80; }),
              0);
    EXPECT_GT(countPixels(
                  Rect(220, 280, 100, 40), +[](Pixel p) { return p.r > 80 && p.g > 80 && p.b + 40 < p.g; }),
              0);
    EXPECT_GT(countPixels(
                  Rect(340, 285, 100, 30), +[](Pixel p) { return p.r > 200 && p.g > 200 && p.b > 200; }),
              0);

    // A click on item 1 (its centre is 30 + 4 + 15 below the list's top) presses it and calls it.
    moveMouse(400, 170 - 49);
    mouse(GLFW_PRESS);
    drawFrame();
    EXPECT_TRUE(list->getItem(1)->isHighlighted());
    mouse(GLFW_RELEASE);
    EXPECT_EQ(clicked, 1);

    // A drag past the threshold scrolls the list instead of clicking.
    clicked = -1;
    const float startY = list->getInnerContainerPosition().y;
    moveMouse(400, 60);
    mouse(GLFW_PRESS);
    for (int step = 1; step <= 5; ++step) {
        clockMs += 100;
        moveMouse(400, 60 + 10.0f * float(step));
    }
    mouse(GLFW_RELEASE);
    EXPECT_EQ(clicked, -1);
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, startY + 50);
    drawFrame();
    EXPECT_TRUE(isBlack(pixel(340, 172)));  // scrolled content stays inside the clip
    EXPECT_TRUE(afterClipping == beforeClipping);

    // A click opens the edit box; characters and keys through the window's callbacks edit it.
    moveMouse(200, 135);
    mouse(GLFW_PRESS);
    mouse(GLFW_RELEASE);
    character(window, 'h');
    character(window, 'i');
    character(window, 'x');
    keyPressed(window, GLFW_KEY_BACKSPACE, 0, GLFW_PRESS, 0);
    keyPressed(window, GLFW_KEY_BACKSPACE, 0, GLFW_RELEASE, 0);
    keyPressed(window, GLFW_KEY_ENTER, 0, GLFW_PRESS, 0);
    EXPECT_EQ(std::string(box->getText()), "hi");
    EXPECT_EQ(delegate.calls, "begin change:h change:hi change:hix change:hi end return");
    drawFrame();
    EXPECT_EQ(glError, GLenum(GL_NO_ERROR));
}

TEST_F(UIScreenGL, ClippingNestedDeeperThanTheStencilBitsKeepsTheOuterClips) {
    Scene* scene = Scene::create();
    StencilState beforeClipping, afterClipping;
    scene->addChild(StencilProbe::make(&beforeClipping), -1);
    // Ten clipping layouts inside each other, each 10 points smaller on every side; the innermost
    // holds a white square larger than the screen.
    Node* parent = scene;
    for (int depth = 0; depth < 10; ++depth) {
        Layout* layout = Layout::create();
        layout->setClippingEnabled(true);
        const float inset = depth == 0 ? 40.0f : 10.0f;
        const Size parentSize = depth == 0 ? Size(kWidth, kHeight) : parent->getContentSize();
        layout->setPosition(Vec2(inset, inset));
        layout->setContentSize(Size(parentSize.width - 2 * inset, parentSize.height - 2 * inset));
        parent->addChild(layout);
        parent = layout;
    }
    Layout* fill = Layout::create();
    fill->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
    fill->setBackGroundColor(Color3B::WHITE);
    fill->setPosition(Vec2(-1000, -1000));
    fill->setContentSize(Size(3000, 3000));
    parent->addChild(fill);

    scene->addChild(StencilProbe::make(&afterClipping), 1);

    test::LogCapture logs;
    director->runWithScene(scene);
    drawFrame();
    drawFrame();
    // Said once a process: a repeat of this test in the same process finds it said already.
    static int runs = 0;
    EXPECT_EQ(logs.count("stencil clipping nested deeper than 8"), runs++ == 0 ? 1 : 0);
    EXPECT_EQ(glError, GLenum(GL_NO_ERROR));
    EXPECT_TRUE(afterClipping == beforeClipping);
    EXPECT_EQ(layerAfterFrame, -1);
    // The eighth container (110 to 370 across, 110 to 210 up) still clips; the ninth and tenth, 10 and
    // 20 points further in, draw unclipped inside it.
    const auto white = [this](int x, int y) { return pixel(x, y).r > 200; };
    EXPECT_TRUE(white(115, 115));
    EXPECT_TRUE(white(365, 205));
    EXPECT_FALSE(white(105, 150));
    EXPECT_FALSE(white(240, 215));
}
