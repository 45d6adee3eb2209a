#pragma once
// The one model of the game's state outside a single player: the persisted user data, level
// results, coins and window setting (in the folder "grubbleton/" below the writable path), the map
// of a new match and team labels. Its own event target for the coin events; the screen flow's events
// are ScreenFlow's, the usage log is UsageLog. Main thread only.
#include <memory>
#include <string>

#include "game/base/GameTypes.h"
#include "game/base/QVEventDispatcher.h"
#include "tern/base/Value.h"

class MapData;
class SaveFolder;

class GlobalLevelModel : public QVEventDispatcher {
public:
    // Created by the first call, which reads and writes the persisted files; never destroyed.
    static GlobalLevelModel* sharedInstance();
    // Tests: lets the shared model go, so that the next call starts anew on the writable path then
    // current, as a new process would. Nothing may hold the old one.
    static void forgetSharedInstance();

    // A model that has done the start-up work on the files: creates the game's folder and claims it
    // (another game holding it leaves this one writing nothing), records the default level result,
    // counts this start in the user data and reads the coins. Tests make their own to see a first
    // and a second start.
    GlobalLevelModel();
    ~GlobalLevelModel() override;

    // The still picture of the screen that the overlays show, which the game writes into its folder
    // (ScreenshotOverlay) and replaces as it does the saves.
    static constexpr const char* kScreenPictureFileName = "GrubbletonScreen.png";

    // The writable path, "grubbleton/", then the name; the folder itself for an empty name.
    static std::string getFileInWriteableFolder(const std::string& fileName);
    std::string getUnlockedLevelsFile() const;
    std::string getCoinsFile() const;

    // 1 full screen, 0 window, -1 no (readable) window-settings file. Read anew at each call.
    int isInFullscreen();
    // False (with a line) when the file could not be written, or may not be: one that could not be
    // read is left alone.
    bool setFullscreen(bool fullscreen);

    int getUserID() const { return _userId; }
    int getStartupCnt() const { return _startupCnt; }
    const tern::ValueVector& getUnlockedLevels() const { return _unlockedLevels; }

    // False when another game holds the data folder: this one saves nothing.
    bool isSaving() const;
    // Whether the shared model has been made and saves nothing: the game then writes nothing at all
    // into its folder, its still picture included.
    static bool isReadingOnly();
    // What the player must know about saving, for the screen: that another game holds the folder, that
    // none can be kept out (no lock to be had), or that progress (level results, coins) could not be
    // saved and why. Empty while saves go well.
    // Its changes are posted as EventNames::SAVE_WARNING.
    const std::string& getSaveWarning() const { return _saveWarning; }

    // Coins: the balance never drops below 0 after a change, and sums stop at the largest int.
    int getSavedCoins() const { return _savedCoins; }
    int getTempCoins() const { return _tempCoins; }
    void addTempCoins(int coins);
    void saveTempCoins();
    bool saveSavedCoins();
    void increaseSavedCoins(int coins);
    void spendSavedCoins(int coins);
    void addCoin(tern::Vec2* position);

    // Keeps one result per mode and level: a stored higher score wins, otherwise the result moves
    // to the end of the list and the file is rewritten.
    void unlockLevel(int mode, int level, int score);
    int getMaxLevels() const { return 6; }
    bool isLevelUnlocked(int level) const;
    bool canPlayLevel(int level) const;
    // One of the two match maps, drawn with nearly even chances; the level is not used.
    std::string getMapNameByLevel(int level) const;
    static std::string getTeamNameByStyle(CharAnimationStyle style);

private:
    // SaveFolder::save; a refusal is logged in one line, and for `progress` also shown on screen.
    bool saveFile(const tern::Value& record, const std::string& path, bool progress);
    void setSaveWarning(const std::string& warning);
    void readUnlockedLevelsFile();
    void readUserDataFile();
    void readCoinsFile();

    int _startupCnt = 0;
    int _userId = 0;
    int _savedCoins = 0;
    int _tempCoins = 0;
    tern::ValueVector _unlockedLevels;
    std::unique_ptr<SaveFolder> _folder;
    std::string _saveWarning;
};
