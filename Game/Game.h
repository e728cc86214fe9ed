#pragma once

#include "Core/Resource/ResourceHandle.h"
#include "Framework/GameApplication.h"
#include "Game/Hud/LevelHud.h"
#include "Game/Units/TMobShader.h"

#include <functional>
#include <memory>

namespace render
{
class BMFont;
class PictureDecodePool;
}

namespace widget
{
class WidgetListener;
}

class GameWindow;
class NQMap;
class NQProgress;
class StartBudget;
class NQSplashScreens;
class NQPlayerVolumes;

// The game's application object: fills the framework's hooks, owns the
// pictures of the side bars and the loading screen and the enemy shader, and
// is everyone's way to the running level.
class Game : public framework::GameApplication
{
public:
    // The enemy shader's folder.
    static constexpr const wchar_t* kMobShaderName = L"nq/Shaders/MobShader/DX/";

    // Where the running level comes from.
    using LevelSource = std::function<NQMap*()>;

    // With the real HUD; the running level is the root board's.
    Game();
    // With the HUD that `makeHud` makes for the level.
    explicit Game(LevelHudFactory makeHud);
    // The running level is what `level` answers (a level built without a root board).
    explicit Game(LevelSource level);
    // Both choices; an empty `level` means the root board's.
    Game(LevelHudFactory makeHud, LevelSource level);
    // The HUD, the tutorial and the level: every choice.
    Game(LevelHudFactory makeHud, LevelTutorialFactory makeTutorial, LevelSource level);
    ~Game() override;

    // The one game, null when none exists.
    static Game* Get() { return sGame; }
    // The running level: null without a game, before InitGame, while the
    // level is being built, and after the root board is gone.
    static NQMap* GetMap();
    // The running level's progress: null when there is no running level.
    static NQProgress* GetProgress();
    // The one game's root board: null without a game or before it made the board.
    static GameWindow* GetBoard();
    // One of the root board's fonts (GameWindow::kFont...): empty without a root board.
    static resource::ResourceHandle<render::BMFont> GetBoardFont(int index);

    HVResultEnum Configure() override;
    unsigned StartHelperThreads() const override;
    HVResultEnum InitGame() override;
    HVResultEnum UpdateGame(float dt) override;
    // A frame, then its picture on the screen: what it shows on top is in
    // sight from then on, however long it took to draw.
    HVResultEnum Frame(float dt) override;
    HVResultEnum DrawBars(render::Graphics* graphics) override;
    void OnActivate() override;
    void OnDeactivate() override;
    HVResultEnum SwitchScreenMode() override;
    HVResultEnum OnScreenModeKey() override;

    // While the start loads, a press on the shown screen moves past the
    // logo shown and every other input waits for the game.
    HVResultEnum OnMouseDown(const input::Point& position, int button) override;
    HVResultEnum OnMouseUp(const input::Point& position, int button) override;
    HVResultEnum OnDoubleClick(const input::Point& position, int button) override;
    HVResultEnum OnKeyDown(int key) override;
    HVResultEnum OnKeyUp(int key) override;
    HVResultEnum OnChar(char32_t character) override;

    // The side pictures beside the 1024-wide play area.
    void DrawSideImages(render::Graphics* graphics);
    // How the logical screen stands on a draw context: screen = logical * scale + offset.
    struct SideView
    {
        float scaleX = 1.0f;
        float scaleY = 1.0f;
        float offsetX = 0.0f;
        float offsetY = 0.0f;
    };
    // Draws and presents the loading picture at once, as a whole frame.
    HVResultEnum ShowLoadingScreen();
    // The logos shown while the start-up loaded, for the HUD to go on with; null once taken.
    std::unique_ptr<NQSplashScreens> TakeStartupSplash();

    GameWindow* GetRootBoard() const { return mGameWindow; }
    // Null when the shader did not load.
    TMobShader* GetMobShader() const { return mMobShader.Get(); }
    // InitGame is loading: the window is answered between its steps, but no
    // frame of the game runs.
    bool IsStarting() const { return mStartBudget != nullptr; }
    // Loads the enemy shader unless it is loaded. A try that failed without
    // waiting for the compiler (its files missing) is tried again as each
    // level loads; one whose compile was given up on (the compiler held back
    // past its wait, or hung) is not: each level start would wait as long.
    void LoadMobShader();
    // The root board tells the game it is going, after it deleted its level.
    void OnRootBoardDeleted(GameWindow* board);
    // A file a screen cannot be drawn without is damaged: the player is told
    // and the game stops; only the first report of a run is shown.
    void ReportDamagedData(const std::wstring& name) override;
    void ReportLayerPictureRefused(const std::wstring& layer, file::ImageContainer* container) override;
    // A start held back past its wait: told as StopOnSlowStart tells it,
    // naming what cost the most.
    void ReportSlowStart(const std::wstring& costliest) override;

    render::Image* mLeftSide = nullptr;
    render::Image* mRightSide = nullptr;
    resource::ResourceHandle<TMobShader> mMobShader;
    // Its compile was given up on: not tried again for the run.
    bool mMobShaderGivenUp = false;
    render::Image* mLoading = nullptr;
    GameWindow* mGameWindow = nullptr;
    LevelHudFactory mMakeHud;
    LevelTutorialFactory mMakeTutorial;

private:
    // The listener a key reaches on the frame manager's top dialog, or null
    // when no dialog stands over the board.
    widget::WidgetListener* TopDialogKeys() const;
    // Records the press for the press settle; false when the top dialog
    // holds it back (then the press reaches nothing).
    bool TakePress(const input::Point& position);

    // One placement for both sides, wherever on the screen they are drawn;
    // only what lies between clipLeft and clipRight (the view's units).
    void DrawSidePictures(render::Graphics* graphics, const SideView& view, float clipLeft, float clipRight);
    // What InitGame loads, the logos kept going meanwhile.
    HVResultEnum LoadGame();
    // Tells the player which data file is damaged (the log, and a message box
    // where a screen can show one), then stops the game with exit code 1.
    HVResultEnum StopOnDamagedData(const std::wstring& name);
    // Tells the player the start took too long, naming the picture that cost
    // the most (the log, and a message box), then stops the game with exit
    // code 1. Nothing of it is damage.
    HVResultEnum StopOnSlowStart();
    HVResultEnum StopOnSlowStart(const std::wstring& costliest);
    // The message box of a stop, with the data folder the message ends with.
    HVResultEnum StopWithMessage(const std::function<std::wstring(const std::wstring& folder)>& message);

    // The start-up's sprite sheets, decoding from the configuration until the level object is built.
    std::unique_ptr<render::PictureDecodePool> mStartupPictures;
    // The logos, advanced by dt and presented as a whole frame while the start-up loads.
    // False when nothing could be shown (no logos yet, no device).
    bool ShowStartupFrame(float dt);
    // Between the start's loading steps: taps reach the logos, and a close
    // gives the rest of the load up so the game ends at once.
    void AnswerWindowDuringStart();
    std::unique_ptr<NQSplashScreens> mStartupSplash;
    // Reads the running level's progress record for the sound tags.
    NQPlayerVolumes* mVolumes = nullptr;
    LevelSource mLevelSource;
    bool mDamagedDataReported = false;
    // The window was closed while the start loaded: what is left unloaded is
    // no damage, and the game ends as at any close.
    bool mStartAbandoned = false;
    // While the start loads: what its pictures may still cost. Not owned.
    const StartBudget* mStartBudget = nullptr;

    static inline Game* sGame = nullptr;
};

