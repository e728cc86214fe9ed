/*
 * Sets up and tears down the level fixture, and builds the text files it loads. SetUp runs the
 * base GameTest set-up, points XDG_DATA_HOME at a temporary folder, fixes the HUD and tutorial
 * factories, starts the application and loads the particle library. BuildLevel and DestroyLevel
 * keep at most one level in map. TearDown destroys that level before the base teardown runs.
 */
#include "LevelFixture.h"

#include "Core/File/Profiles.h"
#include "Core/Render/ParticleSystem.h"
#include "Game/Game.h"
#include "Game/Level/NQMap.h"
#include "Platform/Bass/StandIn.h"

namespace gametest
{
std::string ActiveEffectsLibrary()
{
    return "<particles version=\"1\"><atlas file=\"fx_atlas0.png\"/>"
           "<emitter name=\"active\"><type rate=\"20\"/></emitter>"
           "<emitter name=\"active_btn\"><type rate=\"20\"/></emitter>"
           "</particles>";
}

std::string ProfilesXml(int mode, int gems, const std::string& extra)
{
    // For mode 1 and 5 gems, the profile holds <mode v="1"/><gems amount="5"/> followed by extra.
    return "<Profiles currentProfile=\"Tester\"><Profile name=\"Tester\"><mode v=\"" + std::to_string(mode) +
           "\"/><gems amount=\"" + std::to_string(gems) + "\"/>" + extra + "</Profile></Profiles>";
}

void LevelTest::SetUp()
{
    GameTest::SetUp();
    mXdgEnv = std::make_unique<hvtest::ScopedEnv>("XDG_DATA_HOME", mXdg.Folder().string());
    CallLog().clear();
    // Before the sound system starts: no audio device is opened.
    bass::UseManualOutput();
    sounds = std::make_unique<SoundTagRecorder>();
    levelSource = [this] { return map; };
    // The flag is copied now, so changing hudWithButtons after SetUp affects no HUD.
    const bool withButtons = hudWithButtons;
    mMakeHud = [withButtons] { return new RecordingHud(withButtons); };
    // By default the levels get the game's tutorial instance, fetched when a level asks for it.
    mMakeTutorial = [] { return NQTutorial::Instance(); };
    if (withTutorial)
    {
        RecordingTutorial* recording = tutorial = new RecordingTutorial;
        mMakeTutorial = [recording] { return recording; };
    }
    // The application must exist before Load, which uses its render object.
    StartApplication();
    data->Write("nq/fx/fx2.ptc", ActiveEffectsLibrary());
    // The root board loads the library in the game; here the fixture does.
    render::ParticleSystem* particles = render::ParticleSystem::Instance();
    particles->mFolder = "nq/fx/";
    particles->Load("fx2.ptc", application->mRender);
}

void LevelTest::TearDown()
{
    // The level goes before the base teardown, and the XDG value is restored last.
    DestroyLevel();
    sounds.reset();
    tutorial = nullptr;
    GameTest::TearDown();
    mXdgEnv.reset();
}

void LevelTest::LoadProfiles(const std::string& xml)
{
    profiles->WriteFile(xml);
    file::Profiles::Instance()->Load();
}

NQMap* LevelTest::BuildLevel()
{
    // Destroying the old level first keeps one level at a time.
    DestroyLevel();
    map = new NQMap(mMakeHud, mMakeTutorial);
    map->mEffectObserver = effectObserver;
    return map;
}

void LevelTest::DestroyLevel()
{
    if (!map)
        return;
    delete map;
    map = nullptr;
}

RecordingHud* LevelTest::Hud() const
{
    return map ? static_cast<RecordingHud*>(map->mHud) : nullptr;
}
} // namespace gametest
