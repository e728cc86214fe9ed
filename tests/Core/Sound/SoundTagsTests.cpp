// Sound effects as resources and the sound tags, on the manual mixer.
#include "AudioFixtures.h"
#include "SoundTestSupport.h"
#include "Core/Base/SingletoneRegistry.h"
#include "Core/File/FileManager.h"
#include "Core/Resource/ResourceManager.h"
#include "Core/Sound/PlayerVolumes.h"
#include "Core/Sound/ResourceSound.h"
#include "Core/Sound/Sound.h"
#include "Core/Sound/SoundSystem.h"
#include "Core/Sound/SoundTags.h"

#include "support/LogCapture.h"
#include "support/PackBuilder.h"

#include <gtest/gtest.h>

#include <memory>

using namespace soundtest;
using audiotest::OggTone;
using audiotest::WavTone;

namespace
{
// Tone used as the click sample in every format; it differs from the a, b and c tones only in its
// first field, which is how Audible tells "click" apart in a mix.
const audiotest::ToneSpec kClick{1320, 0.5, 1, 44100, 0.3};

// Volumes the test controls. Both start at 1.0. The tests show that effects scale with sound and
// the music track with music.
class FixedVolumes : public k2::PlayerVolumes
{
public:
    float sound = 1.0f;
    float music = 1.0f;
    float GetSoundVolume() const override { return sound; }
    float GetMusicVolume() const override { return music; }
};
} // namespace

// A name given without extension finds a file with no extension, with .ogg or with .wav. Each case
// builds a fresh SoundWorld, so only that case's file exists when CreateSound looks the name up.
TEST(SoundResources, ExtensionTable)
{
    struct Case
    {
        const char* file;
        std::string bytes;
    };
    const Case cases[] = {
        {"nq/data/sound/click", WavTone(kClick, 16)},
        {"nq/data/sound/click.ogg", OggTone(kClick)},
        {"nq/data/sound/click.wav", WavTone(kClick, 16)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        SoundWorld world;
        world.Write(c.file, c.bytes);
        std::unique_ptr<Sound> sound(SoundSystem::Instance()->CreateSound("nq/data/sound/click"));
        // A nonzero channel means the file was found and decoded; the ASSERT ends the case before
        // Play is tried on a sound that could only stay silent.
        ASSERT_NE(sound->GetChannel(), 0u);
        sound->Play();
        EXPECT_TRUE(sound->IsPlaying());
        EXPECT_EQ(Audible(Mix(200)), "click");
    }
}

// Neither a missing name nor an .ogg full of random bytes makes CreateSound fail. Both give a
// Sound with channel 0, on which Play and SetVolume change nothing and the mix stays silent.
TEST(SoundResources, MissingOrRefusedFilesGiveSoundsThatPlayNothing)
{
    SoundWorld world;
    world.Write("nq/data/sound/noise.ogg", audiotest::RandomBytes(2000));
    for (const char* name : {"nq/data/sound/none", "nq/data/sound/noise"})
    {
        SCOPED_TRACE(name);
        std::unique_ptr<Sound> sound(SoundSystem::Instance()->CreateSound(name));
        EXPECT_EQ(sound->GetChannel(), 0u);
        sound->Play();
        sound->SetVolume(0.5f, 1.0f);
        EXPECT_FALSE(sound->IsPlaying());
        EXPECT_EQ(Level(Mix(100)), 0.0);
    }
}

// Two sounds made from one name share the loaded sample but each gets its own channel, so both
// play at once.
TEST(SoundResources, OneResourcePerNameOneChannelPerSound)
{
    SoundWorld world;
    world.Write("nq/data/sound/click.ogg", OggTone(kClick));
    std::unique_ptr<Sound> first(SoundSystem::Instance()->CreateSound("nq/data/sound/click"));
    std::unique_ptr<Sound> second(SoundSystem::Instance()->CreateSound("nq/data/sound/click"));
    ASSERT_NE(first->GetChannel(), 0u);
    ASSERT_NE(second->GetChannel(), 0u);
    EXPECT_NE(first->GetChannel(), second->GetChannel());
    first->Play();
    second->Play();
    // One click at full volume measures about 0.5 in the volume test below, so two channels
    // together come to about 1.0.
    EXPECT_NEAR(Level(Mix(100)), 1.0, 0.05) << "two channels of one sample sum";

    // The handle is kept so it can still be probed once both sounds are destroyed.
    HCHANNEL secondChannel = second->GetChannel();
    first.reset();
    EXPECT_TRUE(second->IsPlaying()) << "the shared sample outlives one of its sounds";
    second.reset();
    // The last sound unloaded the resource: its sample and channels are gone.
    EXPECT_FALSE(BASS_ChannelPlay(secondChannel, TRUE));
}

namespace
{
// Writes four tone files and a tag sheet into the world, then hooks m_volumes into the SoundTags
// singleton. TearDown unhooks it because the singleton outlives this fixture and its member.
class SoundTagsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each file its own tone, so the mix tells which row played.
        m_world.Write("nq/data/sound/click.ogg", OggTone(kClick));
        m_world.Write("nq/data/sound/a.wav", WavTone({440, 0.5, 1, 44100, 0.3}, 16));
        m_world.Write("nq/data/sound/b.ogg", OggTone({880, 0.5, 1, 44100, 0.3}));
        m_world.Write("nq/data/sound/c.ogg", OggTone({660, 0.5, 1, 44100, 0.3}));
        // Cells are separated by semicolons: tag, file, volume, group and a last field. The sheet
        // has one row for each parser case: a # comment, an empty line, an empty file cell, blanks
        // inside cells, a row with only tag and file, a row with only a tag, and a hidden # row.
        m_world.Write("nq/sounds_sheet.csv",
                     "#comment;a;1;1;0\n"
                     "simple;click;1;2;0\n"
                     "\n"
                     "twice;;0.5;3;0\n"
                     "twice;b;0.5;3;0\n"
                     "twice;c;0.5;3;0\n"
                     "cli ck; c ;1;4;0\n"
                     "short;a\n"
                     "nofile\n"
                     "#hidden;c;0.3;9;0\n");
        Tags().SetPlayerVolumes(&m_volumes);
    }
    void TearDown() override { Tags().SetPlayerVolumes(nullptr); }
    k2::SoundTags& Tags() { return *k2::SoundTags::Instance(); }

    SoundWorld m_world;
    FixedVolumes m_volumes;
};
} // namespace

// Play returns whether the tag exists; for a tag on several rows, the tone heard shows which row
// played.
TEST_F(SoundTagsTest, PlayTable)
{
    ASSERT_TRUE(Tags().Load(L"nq/sounds_sheet.csv"));
    struct Case
    {
        const wchar_t* tag;
        bool found;
        const char* audible;
    };
    // Lookup is by exact, case-sensitive tag, never by file name, and the empty tag matches
    // nothing.
    const Case cases[] = {
        {L"simple", true, "click"},
        {L"twice", true, "b"},  // the row with an empty file is passed over
        {L"click", true, "c"},  // blanks are removed from the whole line
        {L"cli ck", false, ""},
        {L"short", true, "a"},
        {L"nofile", false, ""},
        {L"#comment", false, ""},
        {L"#hidden", false, ""},
        {L"a", false, ""},
        {L"Simple", false, ""},
        {L"", false, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.tag)));
        EXPECT_EQ(Tags().Play(c.tag), c.found);
        EXPECT_EQ(Audible(Mix(200)), c.audible);
        // Drains what is left of the sound so it cannot leak into the next case's mix.
        Mix(200);
    }
}

// A row missing volume or group takes them from the row before. short and nofile get 1.0 and group
// 4 from the cli ck row. A row with no usable file still becomes an entry, with a null sound.
TEST_F(SoundTagsTest, RowsKeepThePreviousVolumeAndGroupWhenCellsAreMissing)
{
    Tags().Load(L"nq/sounds_sheet.csv");
    const auto& entries = Tags().GetEntries();
    // The sheet has 10 lines; minus two # rows and one empty line that leaves 7 entries.
    ASSERT_EQ(entries.size(), 7u) << "comment lines and empty lines define nothing";
    struct Expected
    {
        const wchar_t* tag;
        const wchar_t* file;
        float volume;
        int group;
        bool hasSound;
    };
    const Expected expected[] = {
        {L"simple", L"click", 1.0f, 2, true}, {L"twice", L"", 0.5f, 3, false}, {L"twice", L"b", 0.5f, 3, true},
        {L"twice", L"c", 0.5f, 3, true},      {L"click", L"c", 1.0f, 4, true}, {L"short", L"a", 1.0f, 4, true},
        {L"nofile", L"", 1.0f, 4, false},
    };
    for (size_t i = 0; i < entries.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(entries[i]->tag, expected[i].tag);
        EXPECT_EQ(entries[i]->file, expected[i].file);
        EXPECT_EQ(entries[i]->volume, expected[i].volume);
        EXPECT_EQ(entries[i]->group, expected[i].group);
        EXPECT_EQ(entries[i]->sound != nullptr, expected[i].hasSound);
    }
}

// With no earlier row to inherit from, a missing volume becomes 1.0 and a missing group becomes 0.
TEST_F(SoundTagsTest, FirstLineWithoutVolumeAndGroupGetsFullVolumeAndGroupZero)
{
    m_world.Write("nq/other.csv", "solo;click\n");
    Tags().Load(L"nq/other.csv");
    ASSERT_EQ(Tags().GetEntries().size(), 1u);
    EXPECT_EQ(Tags().GetEntries()[0]->volume, 1.0f);
    EXPECT_EQ(Tags().GetEntries()[0]->group, 0);
}

// A missing sheet still loads with true, but it clears the entries from the earlier load, so
// simple is no longer found.
TEST_F(SoundTagsTest, MissingSheetDefinesNothing)
{
    Tags().Load(L"nq/sounds_sheet.csv");
    EXPECT_TRUE(Tags().Load(L"nq/none.csv"));
    EXPECT_TRUE(Tags().GetEntries().empty());
    EXPECT_FALSE(Tags().Play(L"simple"));
    EXPECT_EQ(Level(Mix(100)), 0.0);
}

// Random bytes would make a tag and a sound of every line: the sheet is
// named as damaged and defines nothing.
TEST_F(SoundTagsTest, ASheetOfRandomBytesDefinesNothingAndIsNamed)
{
    hvtest::CaptureLog();
    const char bytes[] = "\xd3\x1f;\x87\x9c\n\x02\xfe;click;1;0;0\n\x00\x7f;a\n";
    m_world.Write("nq/sounds_sheet.csv", std::string(bytes, sizeof bytes - 1));
    // A damaged sheet makes Load return false and leaves no entries from any of its lines.
    EXPECT_FALSE(Tags().Load(L"nq/sounds_sheet.csv"));
    EXPECT_TRUE(Tags().GetEntries().empty());
    EXPECT_EQ(hvtest::CountLogLinesWith(L"nq/sounds_sheet.csv is damaged: byte 31 at offset 1 is not text"), 1);
}

// A tag whose file is missing plays nothing, as a refused one does, and the
// file it went without is named once.
TEST_F(SoundTagsTest, ATagNamingAMissingFilePlaysNothingAndNamesTheFile)
{
    hvtest::CaptureLog();
    m_world.Write("nq/sounds_sheet.csv", "gone;gone.wav;1;0;0\nsimple;click;1;2;0\nagain;gone.wav;1;0;0\n");
    ASSERT_TRUE(Tags().Load(L"nq/sounds_sheet.csv"));
    EXPECT_EQ(hvtest::CountLogLinesWith(L"nq/data/sound/gone.wav is missing"), 1);
    EXPECT_EQ(hvtest::CountLogLinesWith(L"is missing"), 1);
    // The tag exists even though its file does not, so Play reports true while the mix stays
    // silent.
    EXPECT_TRUE(Tags().Play(L"gone"));
    EXPECT_EQ(Level(Mix(100)), 0.0);
}

// The player's sound volume is read at each Play. simple at full volume measures 0.5, so level =
// 0.5 × v, taken at once after Play, which shows there is no fade-in. Mix(300) lets each sound end
// before the next case.
TEST_F(SoundTagsTest, PlayUsesThePlayersSoundVolumeWithoutFade)
{
    Tags().Load(L"nq/sounds_sheet.csv");
    for (float v : {0.0f, 0.5f, 1.0f})
    {
        SCOPED_TRACE(v);
        m_volumes.sound = v;
        Tags().Play(L"simple");
        EXPECT_NEAR(Level(Mix(50)), 0.5 * v, 0.02);
        Mix(300);
    }
    // With no provider, effects play at full volume.
    Tags().SetPlayerVolumes(nullptr);
    Tags().Play(L"simple");
    EXPECT_NEAR(Level(Mix(50)), 0.5, 0.02) << "full volume without a provider";
}

// A second Play of the same tag right after the first adds no copy; the level stays 0.5 instead of
// the 1.0 two channels gave above.
TEST_F(SoundTagsTest, PlayingATagTwiceQuicklyGivesOneCopy)
{
    Tags().Load(L"nq/sounds_sheet.csv");
    Tags().Play(L"simple");
    Mix(20);
    Tags().Play(L"simple");
    EXPECT_NEAR(Level(Mix(100)), 0.5, 0.02);
}

// PlayMusic applies only the music volume: 0.5 gives a level of 0.5 × 0.5 = 0.25. Setting current
// and next track to the same name makes it loop.
TEST_F(SoundTagsTest, PlayMusicLoopsOneTrackAtTheMusicVolumeOnly)
{
    m_world.Write("nq/data/music/menu.ogg", OggTone({440, 0.5, 1, 44100, 0.3}));
    Tags().Load(L"nq/sounds_sheet.csv");
    m_volumes.music = 0.5f;
    m_volumes.sound = 1.0f;
    Tags().PlayMusic(L"nq/data/music/menu.ogg");
    SoundSystem* s = SoundSystem::Instance();
    EXPECT_EQ(s->GetMusicVolume(), 0.5f);
    EXPECT_EQ(s->GetCurrentMusicName(), "nq/data/music/menu.ogg");
    EXPECT_EQ(s->GetNextMusicName(), "nq/data/music/menu.ogg");
    std::vector<float> music = Mix(100);
    EXPECT_EQ(Audible(music), "a");
    EXPECT_NEAR(Level(music), 0.25, 0.02);
    // It repeats past its end.
    Mix(300);
    EXPECT_EQ(Audible(Mix(100)), "a");
    // The music volume leaves sound effects alone.
    Mix(200, 10);
    // Music is stopped with an empty name so the effect is measured alone; it plays at full 0.5
    // though the music volume is 0.5.
    s->PlayMusic(std::string());
    Tags().Play(L"simple");
    EXPECT_NEAR(Level(Mix(50)), 0.5, 0.02);
}

TEST_F(SoundTagsTest, LoadingAgainReplacesEntriesAndSounds)
{
    Tags().Load(L"nq/sounds_sheet.csv");
    // Entry 0 is simple, whose click sound has a live channel.
    HCHANNEL old = Tags().GetEntries()[0]->sound->GetChannel();
    m_world.Write("nq/sounds_sheet.csv", "simple;c;1;1;0\n");
    Tags().Load(L"nq/sounds_sheet.csv");
    ASSERT_EQ(Tags().GetEntries().size(), 1u);
    // After a reload the old handle no longer plays, so the earlier sounds and their samples were
    // released.
    EXPECT_FALSE(BASS_ChannelPlay(old, TRUE)) << "the old sounds were deleted and their samples freed";
    Tags().Play(L"simple");
    EXPECT_EQ(Audible(Mix(100)), "c");
}

// The sheet, effects and music are all read through the pack. The loose click uses the b tone, so
// hearing "click" shows the pack version was the one loaded.
TEST(SoundFromPack, TagsAndMusicReadFromAMountedPack)
{
    SoundWorld world;
    hvtest::WritePack((world.Root() / "data.dat").string(),
                      {{L"sounds_sheet.csv", "simple;click;1;0;0\n"},
                       {L"data/sound/click.ogg", OggTone(kClick)},
                       {L"data/music/menu.ogg", OggTone({440, 0.5, 2, 44100, 0.3})}});
    // A loose copy under the prefix is hidden by the pack.
    world.Write("nq/data/sound/click.ogg", OggTone({880, 0.5, 1, 44100, 0.3}));
    // Files under the nq/ prefix now resolve into data.dat, which was written in the world root.
    file::FileManager::Instance()->mountTable[L"nq/"] = L"data.dat";

    k2::SoundTags* tags = k2::SoundTags::Instance();
    tags->Load(L"nq/sounds_sheet.csv");
    ASSERT_TRUE(tags->Play(L"simple"));
    EXPECT_EQ(Audible(Mix(200)), "click");
    Mix(200);
    tags->PlayMusic(L"nq/data/music/menu.ogg");
    EXPECT_EQ(Audible(Mix(200)), "a");
    // Past its end it starts again, read from the pack from its start.
    Mix(200);
    EXPECT_EQ(Audible(Mix(200)), "a");
}

// The singletons are created manager first. After SortByDependencies the order must list tags and
// sound before the manager, which the test name takes as teardown order.
TEST(SoundTeardown, TagsAndSoundSystemGoBeforeTheResourceManager)
{
    SoundWorld world;
    // Made in the worst order: the manager first would be deleted first
    // unless its users declare it.
    resource::ResourceManager* manager = resource::ResourceManager::Instance();
    SoundSystem* sound = SoundSystem::Instance();
    k2::SoundTags* tags = k2::SoundTags::Instance();
    base::SingletoneRegistry& registry = base::SingletoneRegistry::Process();
    registry.SortByDependencies();
    const auto& order = registry.Singletons();
    // Position in the sorted list. A singleton that is missing gets the list's size, so any check
    // that expects it first fails.
    auto at = [&](base::SingletoneBase* s) { return std::find(order.begin(), order.end(), s) - order.begin(); };
    EXPECT_LT(at(tags), at(manager));
    EXPECT_LT(at(sound), at(manager));
}
