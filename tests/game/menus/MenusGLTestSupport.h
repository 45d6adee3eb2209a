#pragma once
// The menus on a running scene under Xvfb: a hidden 1600 x 900 window, or the size a fixture sets
// (drawn into a frame buffer with a stencil; the design size follows it), the main screen on it,
// the platform played by a loopback stand-in, frames of the director and the network play, and the
// match container made by a recording stand-in.
#include "action/WindowGLTestSupport.h"  // epoxy and GLFW first

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/bridge/BridgeMessages.h"
#include "game/menus/MainScreen.h"
#include "game/menus/MatchContainerCreators.h"
#include "game/models/GamepadModel.h"
#include "game/models/GlobalLevelModel.h"
#include "game/models/LevelModel.h"
#include "game/net/HostCommands.h"
#include "game/net/MapData.h"
#include "game/net/MatchData.h"
#include "game/widgets/ButtonContainer.h"
#include "game/widgets/QVGamepadButton.h"
#include "support/LogCapture.h"
#include "support/game/EventRecorder.h"
#include "support/game/HandedRoles.h"
#include "support/game/LoopbackPlatform.h"
#include "support/game/NetTestSupport.h"
#include "support/game/TempFolder.h"
#include "tern/audio/SimpleAudioEngine.h"
#include "tern/platform/FileUtils.h"
#include "tern/platform/Image.h"
#include "tern/scene/Layer.h"
#include "tern/text/Label.h"

namespace menus::test {

constexpr int kWidth = 1600;
constexpr int kHeight = 900;

// The host's match record in that state, as its server delivers it to this client.
inline void hostSendsMatch(MatchData* match, int state) {
    match->updateState(state);
    MatchCommand* command = MatchCommand::create();
    command->setData(match);
    game::test::LoopbackPlatform::inject(bridge::kNativeClientReceiveMessage,
                                         {{"message", tern::Value(command->toString())}});
}

// The host's map record of that map, as its server delivers it to this client.
inline void hostSendsMap(const std::string& mapName) {
    MapData* map = MapData::create();
    map->mapName = mapName;
    MapCommand* command = MapCommand::create();
    command->setData(map);
    game::test::LoopbackPlatform::inject(bridge::kNativeClientReceiveMessage,
                                         {{"message", tern::Value(command->toString())}});
}

// What the hand-over asked the match container for.
struct ContainerRequest {
    tern::Size size;
    std::string mapName;  // empty for a new map
    bool predefined = false;
};

class MenusGLTest : public tern::test::WindowGLTest {
protected:
    void SetUp() override {
        // The hidden window is small: the frames are drawn into a frame buffer of the full size, which
        // the director takes for the window's when its view is made.
        ASSERT_TRUE(tern::test::ensureGLContext()) << "no GL context: run under xvfb-run";
        glGenRenderbuffers(1, &_colour);
        glBindRenderbuffer(GL_RENDERBUFFER, _colour);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, int(window.width), int(window.height));
        glGenFramebuffers(1, &_frameBuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, _frameBuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _colour);
        // A stencil as the window has one: list views clip their rows with it.
        glGenRenderbuffers(1, &_depthStencil);
        glBindRenderbuffer(GL_RENDERBUFFER, _depthStencil);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, int(window.width), int(window.height));
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _depthStencil);
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
        WindowGLTest::SetUp();
        glBindFramebuffer(GL_FRAMEBUFFER, _frameBuffer);
        tern::GLView* view = director->getOpenGLView();
        view->setFrameSize(window.width, window.height);
        view->setDesignResolutionSize(window.width, window.height, tern::ResolutionPolicy::FIT);
        tern::FileUtils* files = tern::FileUtils::getInstance();
        files->setDefaultResourceRootPath(TERN_RESOURCES_DIR);
        files->setSearchPaths({"ipadhd", "common"});
        // The game's model makes its folder on its first use in the process; this test's writable
        // folder gets one too.
        files->createDirectory(GlobalLevelModel::getFileInWriteableFolder(""));
        game::test::netModel();
        MatchContainerCreators::install({[this](const tern::Size& size) {
                                             return madeContainer({size, "", false});
                                         },
                                         [this](const tern::Size& size, MapData* map) {
                                             return madeContainer({size, map ? map->mapName : "?", true});
                                         }});
        scene = tern::Scene::create();
        show(scene);
        frame(0);
    }
    void TearDown() override {
        MatchContainerCreators::install({});
        if (!scene) return;  // set-up found no GL context
        if (_discoveryOffSaid) {
            // The menus keep the platform's last word for the process: the next test starts with
            // discovery on, as a new process does.
            sayDiscoveryOff("");
            run(0.05f);
            _discoveryOffSaid = false;
        }
        scene->removeAllChildren();
        // The next test starts without models, as after a match.
        LevelModel::removeAllModels();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &_frameBuffer);
        glDeleteRenderbuffers(1, &_colour);
        glDeleteRenderbuffers(1, &_depthStencil);
        // The audio device is closed before the process ends, not by the library's exit handler.
        TernAudio::SimpleAudioEngine::end();
        WindowGLTest::TearDown();
    }

    MainScreen* addMainScreen() {
        main = MainScreen::createWithSize(game::test::sharedModels(), window);
        main->setPosition(tern::Vec2(window.width / 2, window.height / 2));
        scene->addChild(main);
        return main;
    }

    // Frames of 50 ms for that long: the director's frame, then the platform's queue and the network play.
    void run(float seconds) {
        for (float t = 0; t < seconds; t += 0.05f) {
            frame(0.05f);
            game::test::netFrame(0.05f);
        }
    }

    template <class T>
    T* current() const {
        return dynamic_cast<T*>(main->getCurrentLayer());
    }

    // Every focusable button below the node, in drawing-tree order.
    static std::vector<QVGamepadButton*> buttonsUnder(tern::Node* node) {
        std::vector<QVGamepadButton*> found;
        std::function<void(tern::Node*)> walk = [&](tern::Node* n) {
            if (auto* button = dynamic_cast<QVGamepadButton*>(n)) found.push_back(button);
            for (tern::Node* child : n->getChildren()) walk(child);
        };
        walk(node);
        return found;
    }
    static QVGamepadButton* buttonTitled(tern::Node* node, const std::string& title) {
        for (QVGamepadButton* button : buttonsUnder(node))
            if (button->getTitleText() == title) return button;
        return nullptr;
    }
    // The button a player reads that text on: its title, or a label beside it in its panel (the hub's
    // and the mode selection's picture buttons); null when there is none.
    static QVGamepadButton* buttonNamed(tern::Node* node, const std::string& text) {
        if (QVGamepadButton* titled = buttonTitled(node, text)) return titled;
        for (QVGamepadButton* button : buttonsUnder(node)) {
            if (!button->getParent()) continue;
            for (tern::Node* sibling : button->getParent()->getChildren()) {
                auto* label = dynamic_cast<tern::Label*>(sibling);
                if (label && label->getString() == text) return button;
            }
        }
        return nullptr;
    }
    // A complete press as the keyboard's pseudo gamepad makes it.
    static void press(QVGamepadButton* button) {
        ASSERT_NE(button, nullptr);
        button->press(GamepadModel::getTouchScreenGamepadName());
    }
    static std::string keyboard() { return GamepadModel::getTouchScreenGamepadName(); }

    // The platform says why LAN discovery is off ("" when it is on again); the next frames take it in.
    void sayDiscoveryOff(const char* reason) {
        game::test::LoopbackPlatform::inject(bridge::kNativeClientReceiveDiscoveryState,
                                             {{bridge::param::kReason, tern::Value(reason)}});
        _discoveryOffSaid = _discoveryOffSaid || *reason;
    }

    // The window's pixel at (x, y) from its lower left, after one more frame.
    tern::Color4B pixelAt(int x, int y) {
        frame(0);
        return readPixel(x, y);
    }
    // The pixel of the image file at (x, y) from its upper left.
    static tern::Color4B imagePixel(const std::string& file, int x, int y) {
        tern::Image image;
        if (!image.initWithImageFile(tern::FileUtils::getInstance()->fullPathForFilename(file))) return {};
        const unsigned char* p = image.getData() + (size_t(y) * image.getWidth() + x) * (image.hasAlpha() ? 4 : 3);
        return tern::Color4B(p[0], p[1], p[2], 255);
    }

    tern::Node* madeContainer(const ContainerRequest& request) {
        containers.push_back(request);
        auto* container = tern::Layer::create();
        container->setName("recorded container");
        return container;
    }

    // The window's size, which the design size follows as in the game; a fixture may choose another
    // before set-up.
    tern::Size window{float(kWidth), float(kHeight)};
    game::test::TempFolder folder;
    tern::test::LogCapture log;
    tern::Scene* scene = nullptr;
    MainScreen* main = nullptr;
    std::vector<ContainerRequest> containers;

private:
    GLuint _frameBuffer = 0;
    GLuint _colour = 0;
    GLuint _depthStencil = 0;
    bool _discoveryOffSaid = false;
};

}  // namespace menus::test
