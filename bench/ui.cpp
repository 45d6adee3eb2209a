// The widget toolkit's frame cost on the CPU side: the scene's visit (lazy layout, letters, grids and
// render commands) with the commands dropped instead of drawn. Needs a display (the labels' glyph
// pages and the images are GL textures): run under xvfb-run with LIBGL_ALWAYS_SOFTWARE=1.
//   - 100 TrueType labels whose texts all change every frame;
//   - 20 titles that shrink to fit panels whose widths change every frame;
//   - a clipped list of 200 nine-sliced buttons with titles, dragged by one touch move per frame.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "tern/base/AutoreleasePool.h"
#include "tern/platform/Application.h"
#include "tern/platform/Image.h"
#include "tern/platform/desktop/GLViewImpl.h"
#include "tern/renderer/Renderer.h"
#include "tern/renderer/Texture2D.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/runtime/EventTouch.h"
#include "tern/runtime/Touch.h"
#include "tern/scene/Director.h"
#include "tern/scene/Scene.h"
#include "tern/scene/SpriteFrame.h"
#include "tern/text/Label.h"
#include "tern/ui/UIButton.h"
#include "tern/ui/UIListView.h"

using namespace tern;

namespace {

const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class BenchApplication : public Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

// One window for the program; false without a display.
bool ensureWindow() {
    static bool ready = [] {
        static BenchApplication app;
        GLContextAttrs attrs{8, 8, 8, 8, 24, 8};
        GLView::setGLContextAttrs(attrs);
        GLViewImpl* view = GLViewImpl::createWithRect("bench_ui", Rect(0, 0, 800, 600), 1.0f, false);
        if (!view) return false;
        Director* director = Director::getInstance();
        director->setOpenGLView(view);
        view->setDesignResolutionSize(800, 600, ResolutionPolicy::FIT);
        return true;
    }();
    return ready;
}

// The window, or the benchmark marked skipped when there is no display.
bool windowOrSkip(benchmark::State& state) {
    if (ensureWindow()) return true;
    state.SkipWithError("no display");
    return false;
}

// Runs the scene and lets the director switch to it.
void show(Scene* scene) {
    Director* director = Director::getInstance();
    if (director->getRunningScene()) {
        director->replaceScene(scene);
    } else {
        director->runWithScene(scene);
    }
    director->drawScene();
    PoolManager::getInstance()->getCurrentPool()->clear();
}

// The CPU side of one frame: the visit files the commands; they are dropped, not drawn.
void visitFrame(Scene* scene) {
    Renderer* renderer = Director::getInstance()->getRenderer();
    scene->visit(renderer, Mat4::IDENTITY, 0);
    renderer->clean();
}

void BM_LabelsChangingTextEveryFrame(benchmark::State& state) {
    if (!windowOrSkip(state)) return;
    Scene* scene = Scene::create();
    std::vector<Label*> labels;
    for (int i = 0; i < 100; ++i) {
        Label* label = Label::createWithTTF("Score 0", kDejaVu, 16);
        label->setPosition(Vec2(float(40 + (i % 10) * 75), float(30 + (i / 10) * 55)));
        scene->addChild(label);
        labels.push_back(label);
    }
    show(scene);
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (size_t i = 0; i < labels.size(); ++i)
            labels[i]->setString("Score " + std::to_string(frame * 7 + int(i)) + " / " + std::to_string(i));
        visitFrame(scene);
    }
    state.counters["labels"] = 100;
}
BENCHMARK(BM_LabelsChangingTextEveryFrame)->Unit(benchmark::kMillisecond);

// Titles that shrink to fit their panels: each frame every panel changes width, which gives the title
// its own size back, and the title shrinks again to fit.
void BM_ShrinkingTitlesRefittedEveryFrame(benchmark::State& state) {
    if (!windowOrSkip(state)) return;
    Scene* scene = Scene::create();
    std::vector<Label*> labels;
    for (int i = 0; i < 20; ++i) {
        Label* label = Label::createWithTTF("Championship round " + std::to_string(i), kDejaVu, 48);
        label->setOverflow(Label::Overflow::SHRINK);
        label->setDimensions(float(140 + i * 10), 40);
        label->setPosition(Vec2(float(100 + (i % 4) * 180), float(40 + (i / 4) * 110)));
        scene->addChild(label);
        labels.push_back(label);
    }
    show(scene);
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (size_t i = 0; i < labels.size(); ++i) labels[i]->setDimensions(float(140 + int(i) * 10 + frame % 2), 40);
        visitFrame(scene);
    }
    state.counters["labels"] = 20;
}
BENCHMARK(BM_ShrinkingTitlesRefittedEveryFrame)->Unit(benchmark::kMillisecond);

void BM_DragOfAClippedListOf200Buttons(benchmark::State& state) {
    if (!windowOrSkip(state)) return;
    // One 24 x 24 image for every button, nine-sliced by its 4-pixel border.
    std::vector<unsigned char> rgba(24 * 24 * 4, 200);
    auto* image = new Image();
    (void)image->initWithRawData(rgba.data(), ssize_t(rgba.size()), 24, 24, 8);
    auto* texture = new Texture2D();
    (void)texture->initWithImage(image);
    image->release();
    SpriteFrame* frame = SpriteFrame::createWithTexture(texture, Rect(0, 0, 24, 24));
    texture->release();

    Scene* scene = Scene::create();
    ui::ListView* list = ui::ListView::create();
    list->setAnchorPoint(Vec2::ZERO);
    list->setPosition(Vec2(200, 100));
    list->setContentSize(Size(300, 400));
    list->setItemsMargin(4);
    for (int i = 0; i < 200; ++i) {
        ui::Button* button = ui::Button::create();
        button->loadTextureNormal(frame);
        button->setScale9Enabled(true);
        button->setCapInsets(Rect(4, 4, 16, 16));
        button->setContentSize(Size(300, 40));
        button->setTitleFontName(kDejaVu);
        button->setTitleFontSize(14);
        button->setTitleText("Item " + std::to_string(i));
        list->pushBackCustomItem(button);
    }
    scene->addChild(list);
    show(scene);

    // One touch held on the list, moved 20 points per frame, back and forth over 200 points.
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    auto* touch = new Touch();
    auto send = [&](EventTouch::EventCode code, float y) {
        touch->setTouchInfo(0, 350, 600 - y);  // view coordinates: origin at the top left
        EventTouch event;
        event.setEventCode(code);
        event.setTouches({touch});
        dispatcher->dispatchEvent(&event);
    };
    float y = 150;
    float step = 20;
    send(EventTouch::EventCode::BEGAN, y);
    for (auto _ : state) {
        if (y + step > 450 || y + step < 150) step = -step;
        y += step;
        send(EventTouch::EventCode::MOVED, y);
        visitFrame(scene);
    }
    send(EventTouch::EventCode::ENDED, y);
    touch->release();
    state.counters["items"] = 200;
}
BENCHMARK(BM_DragOfAClippedListOf200Buttons)->Unit(benchmark::kMillisecond);

}  // namespace
