/*
 * Tests the configuration singleton from three sides: its built-in values, property-list files
 * loaded over them, and values probed from a live GL context. Most file tests write a small list
 * to a temporary directory, load it, and check both the log text and the stored values. The
 * singleton is destroyed around each test because stored keys are not overwritten by later files.
 * The GL test needs a display and skips itself without one.
 */
#include "tern/platform/Configuration.h"

#include <gtest/gtest.h>

#include <GLFW/glfw3.h>

#include <cstdlib>
#include <string>

#include "platform/FileTestSupport.h"
#include "tern/platform/desktop/GLFWStart.h"
#include "tern/platform/linux/LoadedModules.h"
#include "tern/runtime/EventCustom.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/runtime/EventListenerCustom.h"

using namespace tern;

namespace {

// Counts each line break followed by a tab, which is how entries appear in the description.
// Comparing i + 1 with the size, rather than i with size - 1, keeps an empty text from wrapping
// around.
int countEntries(const std::string& description) {
    int entries = 0;
    for (size_t i = 0; i + 1 < description.size(); ++i)
        if (description[i] == '\n' && description[i + 1] == '\t') ++entries;
    return entries;
}

// Both arguments are raw key and value XML placed in the top dictionary, so a test can leave a
// section out or give it the wrong type.
std::string plist(const std::string& metadata, const std::string& data) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + metadata + data +
           "</dict></plist>\n";
}
const std::string kFormat1 = "<key>metadata</key><dict><key>format</key><integer>1</integer></dict>";

// Destroys the singleton before and after each test, so neither earlier tests nor later ones share
// its values. config() fetches it anew on each call instead of keeping a pointer.
struct ConfigurationTest : ::testing::Test {
    ConfigurationTest() { Configuration::destroyInstance(); }
    ~ConfigurationTest() override { Configuration::destroyInstance(); }
    Configuration* config() { return Configuration::getInstance(); }

    // Loads a file with the given text, returning what was logged.
    std::string load(const std::string& text) {
        // The running number gives each load its own file, so a second load in one test cannot
        // overwrite the first.
        const std::string path = dir / ("config" + std::to_string(++files) + ".plist");
        test::writeFile(path, text);
        // Capturing starts after the file is written, so the returned text covers the load and not
        // the preparation.
        testing::internal::CaptureStdout();
        config()->loadConfigFile(path);
        return testing::internal::GetCapturedStdout();
    }
    test::TempDir dir;
    int files = 0;
};

}  // namespace

TEST_F(ConfigurationTest, StartsWithTheBuildValuesOnly) {
    EXPECT_EQ(countEntries(config()->getInfo()), 4);
    EXPECT_EQ(config()->getValue("tern.version").asString(), "tern-1.0.0");
#ifdef NDEBUG
    // The expected text follows the flags this test is compiled with, so the library has to be
    // built in the same mode.
    EXPECT_EQ(config()->getValue("tern.build_type").asString(), "RELEASE");
#else
    EXPECT_EQ(config()->getValue("tern.build_type").asString(), "DEBUG");
#endif
    EXPECT_TRUE(config()->getValue("tern.compiled_with_gl_state_cache").asBool());
    EXPECT_EQ(config()->getMaxTextureSize(), 0);
    EXPECT_FALSE(config()->supportsNPOT());
    EXPECT_FALSE(config()->checkForGLExtension("GL_ARB_vertex_array_object"));
    EXPECT_EQ(config()->getMaxSupportPointLightInShader(), 1);
}

TEST_F(ConfigurationTest, GetValueFallsBackToTheDefaultButKeepsEmptyValues) {
    EXPECT_EQ(config()->getValue("tern.fps", Value(60)).asInt(), 60);
    // The default stands in for a missing key only. A key stored with a null value counts as
    // present, so the 5 offered below is not returned.
    config()->setValue("empty", Value());
    EXPECT_TRUE(config()->getValue("empty", Value(5)).isNull());
}

TEST_F(ConfigurationTest, LoadingFiles) {
    struct Case {
        const char* what;
        std::string text;
        const char* logged;
    };
    const Case rejected[] = {
        {"missing file", "", "cannot create dictionary; file ignored"},
        {"format 2",
         plist("<key>metadata</key><dict><key>format</key><integer>2</integer></dict>",
               "<key>data</key><dict><key>x</key><integer>1</integer></dict>"),
         "Invalid config format for file: "},
        {"metadata not a dictionary", plist("<key>metadata</key><string>1</string>", ""),
         "Invalid config format for file: "},
        {"format a dictionary", plist("<key>metadata</key><dict><key>format</key><dict/></dict>", ""),
         "Invalid config format for file: "},
        {"no data", plist(kFormat1, ""), "Expected 'data' dict, but not found. Config file: "},
        {"data not a dictionary", plist(kFormat1, "<key>data</key><array/>"),
         "Expected 'data' dict, but not found. Config file: "},
    };
    // All cases load into the same instance, so a rejected file that stored even one key would
    // raise the count above the four starting entries.
    for (const Case& c : rejected) {
        SCOPED_TRACE(c.what);
        const std::string logged = load(c.text);
        EXPECT_NE(logged.find(c.logged), std::string::npos) << logged;
        // The first line break must be the last character, meaning exactly one line. With no
        // output both sides would be npos and match, but the check above has already ruled that
        // out.
        EXPECT_EQ(logged.find('\n'), logged.size() - 1) << "one line: " << logged;
        EXPECT_EQ(countEntries(config()->getInfo()), 4);
    }
}

TEST_F(ConfigurationTest, AFileAddsKeysButNeverReplacesOne) {
    std::string logged = load(plist(kFormat1,
                                    "<key>data</key><dict>"
                                    "<key>tern.version</key><string>forged</string>"
                                    "<key>tern.3d.max_point_light_in_shader</key><integer>4</integer>"
                                    "<key>game.setting</key><real>2.5</real>"
                                    "</dict>"));
    EXPECT_NE(logged.find("Key already present. Ignoring 'tern.version'"), std::string::npos);
    EXPECT_EQ(config()->getValue("tern.version").asString(), "tern-1.0.0");
    // The light limits and quality are not stored keys at the start, so a file can set them once.
    // After a load they are stored, including those the file did not name.
    EXPECT_EQ(config()->getMaxSupportPointLightInShader(), 4);
    EXPECT_EQ(config()->getValue("tern.3d.max_dir_light_in_shader").asInt(), 1);  // added with the current value
    EXPECT_FLOAT_EQ(config()->getValue("game.setting").asFloat(), 2.5f);

    // The point light limit was fixed at 4 by the first file. The animation quality was not named
    // there but was stored at its current value, so the 3 given here comes too late as well.
    logged = load(plist(kFormat1,
                        "<key>data</key><dict><key>tern.3d.max_point_light_in_shader</key><integer>8</integer>"
                        "<key>tern.3d.animate_quality</key><integer>3</integer></dict>"));
    EXPECT_NE(logged.find("Key already present. Ignoring 'tern.3d.max_point_light_in_shader'"), std::string::npos);
    EXPECT_EQ(config()->getMaxSupportPointLightInShader(), 4);
    EXPECT_EQ(config()->getAnimate3DQuality(), 1);
}

TEST_F(ConfigurationTest, ALightLimitThatIsNoNumberKeepsTheDefault) {
    const std::string logged =
        load(plist(kFormat1, "<key>data</key><dict><key>tern.3d.max_spot_light_in_shader</key><dict/></dict>"));
    EXPECT_NE(logged.find("'tern.3d.max_spot_light_in_shader' is not a number"), std::string::npos);
    EXPECT_EQ(config()->getMaxSupportSpotLightInShader(), 1);
    // The key ends up holding the default number, not the dictionary from the file.
    EXPECT_EQ(config()->getValue("tern.3d.max_spot_light_in_shader").asInt(), 1);
}

TEST_F(ConfigurationTest, LoadedEventReachesItsListeners) {
    auto* dispatcher = new EventDispatcher();
    dispatcher->setEnabled(true);
    int loaded = 0;
    dispatcher->addCustomEventListener(Configuration::CONFIG_FILE_LOADED, [&](EventCustom* event) {
        EXPECT_EQ(event->getEventName(), "config_file_loaded");
        ++loaded;
    });
    config()->setEventDispatcher(dispatcher);
    // An empty data dictionary is enough for a successful load and its event. The third load is
    // rejected and sends none, hence a count of 2.
    load(plist(kFormat1, "<key>data</key><dict/>"));
    load(plist(kFormat1, "<key>data</key><dict/>"));
    load("not a property list");
    EXPECT_EQ(loaded, 2);
    // The configuration is detached before the test gives up its reference to the dispatcher,
    // because the singleton outlives the test body.
    config()->setEventDispatcher(nullptr);
    dispatcher->release();
}

// Needs a display (run under Xvfb): probes a real GL context.
using ConfigurationGL = ConfigurationTest;
TEST_F(ConfigurationGL, ProbeFillsTheDriverValues) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    ASSERT_TRUE(initGLFW());
    // The window only carries a context, so it stays hidden. That context must be current before
    // gatherGPUInfo(), since GL queries answer for the current context.
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    GLFWwindow* window = glfwCreateWindow(64, 64, "probe", nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    glfwMakeContextCurrent(window);
    pinLoadedModules();  // the driver stays loaded past glfwTerminate, as the other window tests keep it

    config()->gatherGPUInfo();
    // The four build values plus fifteen from the driver.
    EXPECT_EQ(countEntries(config()->getInfo()), 19);
    EXPECT_FALSE(config()->getValue("gl.vendor").asString().empty());
    EXPECT_TRUE(config()->getValue("gl.supports_NPOT").asBool());
    EXPECT_GT(config()->getMaxTextureSize(), 0);
    EXPECT_EQ(config()->getValue("gl.max_texture_size").asInt(), config()->getMaxTextureSize());
    EXPECT_FALSE(config()->supportsETC());
    // llvmpipe lists GL_ARB_vertex_array_object.
    EXPECT_EQ(config()->supportsShareableVAO(), config()->checkForGLExtension("vertex_array_object"));

    glfwDestroyWindow(window);
    glfwTerminate();
    // Read after the window and GLFW are gone, so the answer has to come from the stored value and
    // not from a new GL query.
    EXPECT_EQ(config()->getValue("gl.supports_NPOT").asBool(), true);  // the copy outlives the context
}
