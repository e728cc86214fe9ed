// The music switch, playlists and volumes on the manual mixer, with files
// read through the file manager from a temporary data root.
#include "AudioFixtures.h"
#include "ManualBass.h"
#include "SoundTestSupport.h"
#include "Core/Sound/Sound.h"
#include "Core/Sound/SoundSystem.h"
#include "Platform/Bass/StandIn.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace soundtest;
using audiotest::OggTone;

namespace
{
// Each test writes the same four music files. damaged.ogg starts with the Ogg page marker "OggS"
// followed by random bytes, so it looks like Ogg but cannot be decoded.
class Music : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_world.Write("music/a.ogg", OggTone({440, 0.5, 2, 44100, 2.0}));
        m_world.Write("music/b.ogg", OggTone({880, 0.5, 2, 44100, 2.0}));
        m_world.Write("music/c.ogg", OggTone({660, 0.5, 1, 22050, 2.0}));
        m_world.Write("music/damaged.ogg", "OggS" + audiotest::RandomBytes(3000));
    }
    SoundSystem* Sound() { return SoundSystem::Instance(); }
    // In BASS, 1 means the channel is playing and 0 that it is stopped; the tests compare against
    // these values.
    DWORD Active() { return BASS_ChannelIsActive(Sound()->GetMusicStream()); }

    SoundWorld m_world;
};

struct SwitchCase
{
    const char* name;
    // The before function sets up the starting state.
    std::function<void(SoundSystem*)> before; // the starting state
    std::function<void(SoundSystem*)> call;
    double thenMs;       // mixed with deliveries after the call
    const char* current; // expected afterwards
    const char* next;
    DWORD active;
    // An empty string means nothing is expected to be heard.
    const char* audible; // in the last 100 ms
};
} // namespace

TEST(MusicSwitch, Table)
{
    // The later cases reuse the earlier ones' shape. Mixing 2100 ms runs past a.ogg's end (the
    // "after it ended" cases). The 1300 ms after a switch is longer than the one-second fade timed
    // in the next test, so the new track has started or failed by then.
    const SwitchCase cases[] = {
        {"same track while it plays does not restart",
         [](SoundSystem* s) { s->PlayMusic(std::string("music/a.ogg")); Mix(1500); },
         [](SoundSystem* s) { s->SwitchMusic("music/a.ogg"); }, 600, "music/a.ogg", "", 0, ""},
        {"same track after it ended restarts",
         [](SoundSystem* s) { s->PlayMusic(std::string("music/a.ogg")); Mix(2100); },
         [](SoundSystem* s) { s->SwitchMusic("music/a.ogg"); }, 300, "music/a.ogg", "", 1, "a"},
        {"another track fades the old one out, then plays",
         [](SoundSystem* s) { s->PlayMusic(std::string("music/a.ogg")); Mix(100); },
         [](SoundSystem* s) { s->PlayMusic(std::string("music/b.ogg")); }, 1300, "music/b.ogg", "music/b.ogg", 1, "b"},
        {"a missing track after the fade leaves the music off",
         [](SoundSystem* s) { s->PlayMusic(std::string("music/a.ogg")); Mix(100); },
         [](SoundSystem* s) { s->PlayMusic(std::string("music/missing.ogg")); }, 1300, "", "music/missing.ogg", 0, ""},
        {"the empty name stops at once",
         [](SoundSystem* s) { s->PlayMusic(std::string("music/a.ogg")); Mix(100); },
         [](SoundSystem* s) { s->PlayMusic(std::string()); }, 100, "", "", 0, ""},
        {"after an ended track a missing one clears the name, so the old one plays again",
         [](SoundSystem* s) { s->PlayMusic(std::string("music/a.ogg")); Mix(2100); s->SwitchMusic("music/missing.ogg"); },
         [](SoundSystem* s) { s->SwitchMusic("music/a.ogg"); }, 300, "music/a.ogg", "", 1, "a"},
        {"a damaged file leaves the music off and leaks nothing",
         [](SoundSystem*) {},
         [](SoundSystem* s) { s->PlayMusic(std::string("music/damaged.ogg")); }, 300, "", "", 0, ""},
        {"a damaged file after a fade leaves the music off",
         [](SoundSystem* s) { s->PlayMusic(std::string("music/a.ogg")); Mix(100); },
         [](SoundSystem* s) { s->PlayMusic(std::string("music/damaged.ogg")); }, 1300, "", "music/damaged.ogg", 0, ""},
    };
    for (const SwitchCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        {
            // Each case builds its own world inside this block, so no stream or file survives into
            // the next case. c.ogg is not written because no case uses it.
            SoundWorld world;
            world.Write("music/a.ogg", OggTone({440, 0.5, 2, 44100, 2.0}));
            world.Write("music/b.ogg", OggTone({880, 0.5, 2, 44100, 2.0}));
            world.Write("music/damaged.ogg", "OggS" + audiotest::RandomBytes(3000));
            SoundSystem* s = SoundSystem::Instance();
            c.before(s);
            c.call(s);
            std::vector<float> out = Mix(c.thenMs);
            // This keeps only the final Frames(100) * 2 samples, i.e. two samples per frame over
            // the last 100 ms.
            std::vector<float> last(out.end() - audiotest::Frames(100) * 2, out.end());
            EXPECT_EQ(s->GetCurrentMusicName(), c.current);
            EXPECT_EQ(s->GetNextMusicName(), c.next);
            EXPECT_EQ(BASS_ChannelIsActive(s->GetMusicStream()), c.active);
            EXPECT_EQ(Audible(last), c.audible);
        }
    }
}

TEST_F(Music, FadeTakesOneSecondAndTheNewTrackStartsAtTheStoredVolume)
{
    Sound()->SetMusicVolume(0.5f);
    Sound()->PlayMusic(std::string("music/a.ogg"));
    // At music volume 0.5 the measured level is 0.25. The new track after the fade is expected at
    // that same level.
    EXPECT_NEAR(Level(Mix(100)), 0.25, 0.02);
    Sound()->PlayMusic(std::string("music/b.ogg"));
    Mix(450);
    // This 100 ms window spans 450 to 550 ms into the fade, where the level has halved.
    std::vector<float> mid = Mix(100);
    EXPECT_EQ(Audible(mid), "a");
    EXPECT_NEAR(Level(mid), 0.125, 0.02) << "half-way through the fade";
    // At 950 ms the old track is still current; by 1050 ms b has taken over.
    Mix(400);
    EXPECT_EQ(Sound()->GetCurrentMusicName(), "music/a.ogg") << "switched before the fade ended";
    Mix(100);
    std::vector<float> after = Mix(200);
    EXPECT_EQ(Audible(after), "b");
    EXPECT_NEAR(Level(after), 0.25, 0.02);
}

TEST_F(Music, TwoSwitchesWithinOneFadeStartOnlyTheLastOnce)
{
    Sound()->PlayMusic(std::string("music/a.ogg"));
    Mix(100);
    Sound()->PlayMusic(std::string("music/b.ogg"));
    // c is requested 300 ms after b, while a's fade is still running. Only c must start, and only
    // once.
    Mix(300);
    Sound()->PlayMusic(std::string("music/c.ogg"));
    Mix(1100);
    HSTREAM started = Sound()->GetMusicStream();
    EXPECT_EQ(Sound()->GetCurrentMusicName(), "music/c.ogg");
    EXPECT_EQ(Audible(Mix(200)), "c");
    // Nothing queued from the old stream stops or replaces it later.
    std::vector<float> later = Mix(500);
    EXPECT_EQ(Sound()->GetMusicStream(), started);
    EXPECT_EQ(Audible(later), "c");
}

TEST_F(Music, PlaylistCyclesThroughEndSyncs)
{
    m_world.Write("music/p1.ogg", OggTone({440, 0.5, 1, 44100, 0.3}));
    m_world.Write("music/p2.ogg", OggTone({880, 0.5, 1, 44100, 0.3}));
    m_world.Write("music/p3.ogg", OggTone({660, 0.5, 1, 44100, 0.3}));
    Sound()->SetPlaylist({"music/p1.ogg", "music/p2.ogg", "music/p3.ogg"});
    std::vector<std::string> heard, tones;
    for (int i = 0; i < 4; ++i)
    {
        heard.push_back(Sound()->GetCurrentMusicName());
        tones.push_back(Audible(Mix(150, 3)));
        // On to the next track: its end sync, delivered, opens a new stream.
        HSTREAM playing = Sound()->GetMusicStream();
        // This mixes in 10 ms steps, at most 40 of them (400 ms), until the music stream handle
        // changes. A change means the end sync opened the next track. The fourth round wraps back
        // to p1.
        for (int n = 0; n < 40 && Sound()->GetMusicStream() == playing; ++n)
            Mix(10, 1);
    }
    EXPECT_EQ(tones, (std::vector<std::string>{"a", "b", "c", "a"}));
    EXPECT_EQ(heard, (std::vector<std::string>{"music/p1.ogg", "music/p2.ogg", "music/p3.ogg", "music/p1.ogg"}));
}

TEST_F(Music, OneEntryPlaylistRepeats)
{
    m_world.Write("music/p1.ogg", OggTone({440, 0.5, 1, 44100, 0.3}));
    Sound()->SetPlaylist({"music/p1.ogg"});
    // The first track is named as next as soon as the playlist is set.
    EXPECT_EQ(Sound()->GetNextMusicName(), "music/p1.ogg");
    // 350 ms runs past the 0.3 s track's end, so the audible tone and the current name come from
    // its restart.
    Mix(350, 7);
    EXPECT_EQ(Audible(Mix(200, 4)), "a");
    EXPECT_EQ(Sound()->GetCurrentMusicName(), "music/p1.ogg");
}

TEST_F(Music, ZeroMusicVolumeSilencesThisAndLaterStreams)
{
    Sound()->PlayMusic(std::string("music/a.ogg"));
    Mix(100);
    Sound()->SetMusicVolume(0.0f);
    EXPECT_EQ(Level(Mix(100)), 0.0);
    // The fade from silence still completes, and the next track stays silent.
    Sound()->PlayMusic(std::string("music/b.ogg"));
    // After 1100 ms, b is current and playing yet silent, and the stored volume is still 0.
    Mix(1100);
    EXPECT_EQ(Sound()->GetCurrentMusicName(), "music/b.ogg");
    EXPECT_EQ(BASS_ChannelIsActive(Sound()->GetMusicStream()), 1u);
    EXPECT_EQ(Level(Mix(100)), 0.0);
    EXPECT_EQ(Sound()->GetMusicVolume(), 0.0f);
}

TEST_F(Music, WideNameAndStoredVolumes)
{
    EXPECT_EQ(Sound()->GetMusicVolume(), 1.0f);
    EXPECT_EQ(Sound()->GetSoundVolume(), 1.0f);
    Sound()->SetSoundVolume(0.25f);
    EXPECT_EQ(Sound()->GetSoundVolume(), 0.25f);
    // A wide name is reported back as the narrow name.
    Sound()->PlayMusic(std::wstring(L"music/a.ogg"));
    EXPECT_EQ(Sound()->GetCurrentMusicName(), "music/a.ogg");
    EXPECT_EQ(Audible(Mix(100)), "a");
}

TEST_F(Music, PauseAndResumeAll)
{
    Sound()->PlayMusic(std::string("music/a.ogg"));
    Mix(100);
    Sound()->PauseAll();
    // Even over 3000 ms of mixing the music is silent, yet the channel still reports 1. Resuming
    // carries on with a.
    EXPECT_EQ(Level(Mix(3000)), 0.0);
    EXPECT_EQ(Active(), 1u);
    Sound()->ResumeAll();
    EXPECT_EQ(Audible(Mix(100)), "a");
}

// Music that is no regular file never gets a stream: a FIFO would hold the
// decoder's first read for good, /dev/zero would feed it for ever.
TEST_F(Music, MusicThatIsNoRegularFileIsNotPlayed)
{
    const std::filesystem::path fifo = m_world.Root() / "music/fifo.ogg";
    // Both names exist in the folder but are not regular files.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", m_world.Root() / "music/zero.ogg");
    for (const char* name : {"music/fifo.ogg", "music/zero.ogg"})
    {
        SCOPED_TRACE(name);
        Sound()->PlayMusic(std::string(name));
        // No stream is opened and no name is kept.
        EXPECT_EQ(Sound()->GetMusicStream(), 0u);
        EXPECT_EQ(Sound()->GetCurrentMusicName(), "");
    }
}

// A sound or a piece of music the game goes on without, or plays only in
// part, is named in the log with what is wrong with it; a whole one says
// nothing.
TEST(DamagedSoundFiles, AreNamedInTheLog)
{
    struct Case
    {
        const char* file;
        std::function<std::string()> bytes; // null: a folder in the file's place
        bool music;
        std::wstring line; // "" for none
    };
    // This keeps the first half of the bytes, so the file is cut short.
    const auto cut = [](std::string bytes) { return bytes.substr(0, bytes.size() / 2); };
    const audiotest::ToneSpec tone{440, 0.5, 2, 44100, 1.0};
    const std::vector<Case> cases = {
        {"music/whole.ogg", [&] { return OggTone(tone); }, true, L""},
        // Vorbis refuses some cuts outright, plays others in part: named either way.
        {"music/cut.ogg", [&] { return cut(OggTone(tone)); }, true, L"music/cut.ogg is damaged: "},
        {"music/garbage.ogg", [] { return "OggS" + audiotest::RandomBytes(3000); }, true,
         L"music/garbage.ogg is damaged: not music the game can play"},
        {"sound/whole.wav", [&] { return audiotest::WavTone(tone, 16); }, false, L""},
        {"sound/whole.ogg", [&] { return OggTone(tone); }, false, L""},
        {"sound/cut.wav", [&] { return cut(audiotest::WavTone(tone, 16)); }, false,
         L"sound/cut.wav is damaged: cut short: only what it holds is played"},
        {"sound/cut.ogg", [&] { return cut(OggTone(tone)); }, false, L"sound/cut.ogg is damaged: "},
        {"sound/garbage.ogg", [] { return audiotest::RandomBytes(3000); }, false,
         L"sound/garbage.ogg is damaged: not a sound the game can play"},
        {"sound/folder.ogg", nullptr, false, L"sound/folder.ogg is damaged: a folder, not a file"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        SoundWorld world;
        if (c.bytes)
            world.Write(c.file, c.bytes());
        else
            std::filesystem::create_directories(world.Root() / c.file / "inside");
        // Only log lines written after this call are counted.
        hvtest::CaptureLog();
        if (c.music)
        {
            SoundSystem::Instance()->PlayMusic(std::string(c.file));
        }
        else
        {
            // Sounds are created by name without extension, so "sound/cut.wav" becomes
            // "sound/cut".
            const std::string name = std::filesystem::path(c.file).replace_extension().string();
            // Only the log matters, so the result is deleted at once. Deleting a null pointer does
            // nothing.
            delete SoundSystem::Instance()->CreateSound(name);
        }
        // A damaged file must give exactly one "is damaged" line and a whole file none. The line
        // check below matches the expected text within that one line; entries ending in ": " fix
        // only the name and prefix.
        EXPECT_EQ(hvtest::CountLogLinesWith(L"is damaged"), c.line.empty() ? 0 : 1);
        if (!c.line.empty())
        {
            EXPECT_EQ(hvtest::CountLogLinesWith(c.line), 1);
        }
    }
}
