/*
 * Tests how AnimData reads and loads animation records. Test descriptions are built from AnimDesc
 * and LayerDesc values and turned into bytes with animfile::WriteAnim. Those bytes go to
 * AnimData::Read through an in-memory stream, which checks which fields survive, that truncated or
 * oversized input fails, and a table of bounds on times, keys and layers. The AnimDataLoad tests
 * instead write files under a temporary data root and load them through the ResourceManager
 * singleton. They check that a failed load keeps no layers or mesh libraries and logs exactly one
 * line naming the file.
 */
#include "Framework/Animation/AnimData.h"

#include "AnimWriter.h"
#include "Core/Base/MemoryStream.h"
#include "Core/File/FileTestSupport.h"
#include "Core/Resource/ResourceManager.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>

namespace
{
using animation::AnimData;
using animation::EnvelopeKey;
using animfile::AnimDesc;
using animfile::EnvelopeDesc;
using animfile::KeyDesc;
using animfile::LayerDesc;

// Two-key envelope going from the value from at time 0 to the value to at time 1; KeyDesc takes
// the value first and the time second.
EnvelopeDesc Ramp(float from, float to)
{
    EnvelopeDesc envelope;
    envelope.keys = {KeyDesc{from, 0}, KeyDesc{to, 1}};
    return envelope;
}

// Every field differs from a default layer, so a field that Read drops or swaps shows up in
// KeysEveryFieldOfTheRecord. Motion slots 0 and 9 are read back there as kPositionX and kDissolve.
LayerDesc ColouredLayer()
{
    LayerDesc layer;
    layer.layerName = "panel";
    layer.parent = 3;
    layer.flagA = 1;
    layer.flagB = 7;
    layer.hasColour = true;
    layer.colour = {Ramp(0, 2), Ramp(1, -1), Ramp(0.5f, 0.5f), Ramp(0, 1)};
    layer.motion[0] = Ramp(10, 20);
    layer.motion[9] = Ramp(1, 0);
    return layer;
}

// With start 0 and end 1 the times are well inside the bounds tested below, so the other tests can
// reuse this record as a valid base.
AnimDesc ColouredAnim()
{
    AnimDesc anim;
    anim.name = "anim/coloured.anim";
    anim.start = 0;
    anim.end = 1;
    anim.layers = {ColouredLayer()};
    return anim;
}

// Reads from the given bytes alone, with no file and no resource manager, so each test controls
// exactly what Read sees.
HVResultEnum ReadBytes(AnimData& data, const std::string& bytes)
{
    base::MemoryStream stream(bytes.data(), bytes.size());
    return data.Read(stream);
}

TEST(AnimDataRead, KeepsEveryFieldOfTheRecord)
{
    AnimData data;
    ASSERT_EQ(ReadBytes(data, animfile::WriteAnim(ColouredAnim())), HV_OK);
    EXPECT_EQ(data.mName, "anim/coloured.anim");
    EXPECT_EQ(data.mEndTime, 1.0f);
    ASSERT_EQ(data.mLayers.size(), 1u);
    // The layer must point back at the AnimData that read it.
    const animation::AnimLayer& layer = *data.mLayers[0];
    EXPECT_EQ(layer.mOwner, &data);
    EXPECT_EQ(layer.mLayerName, "panel");
    EXPECT_EQ(layer.mHasParent, 1);
    // The record's parent 3 is expected back as index 2, with mHasParent set.
    EXPECT_EQ(layer.mParentIndex, 2);
    EXPECT_EQ(layer.mFlagA, 1);
    EXPECT_EQ(layer.mFlagB, 0); // only 1 sets a flag
    ASSERT_TRUE(layer.mColour);
    EXPECT_EQ((*layer.mColour)[animation::kRed].keys[1].value, 2.0f);
    EXPECT_EQ(layer.mMotion[animation::kPositionX].keys[1].value, 20.0f);
    EXPECT_EQ(layer.mMotion[animation::kDissolve].keys[0].value, 1.0f);
}

TEST(AnimDataRead, EveryCutOfAValidFileFails)
{
    const std::string bytes = animfile::WriteAnim(ColouredAnim());
    // Every prefix is tried, from the empty string (cut 0) up to one byte short. Streaming cut
    // into the message names the length that did not fail.
    for (size_t cut = 0; cut < bytes.size(); ++cut)
    {
        AnimData data;
        EXPECT_EQ(ReadBytes(data, bytes.substr(0, cut)), HV_FAIL) << cut;
    }
}

TEST(AnimDataRead, HugeCountsFailBeforeAnythingIsSized)
{
    AnimDesc anim;
    anim.name = "a";
    anim.layers = {LayerDesc{}};
    // One default layer keeps the offsets below fixed: the layer names and the first envelope sit
    // at known places.
    const std::string good = animfile::WriteAnim(anim);
    // Layer count after the name (4 + 1 bytes) and the two times.
    std::string layers = good;
    // Offset 13 is the 4-byte name length plus the name "a" (5 bytes), then two 4-byte times (8
    // bytes).
    layers.replace(13, 4, "\xFF\xFF\xFF\xFF");
    // The first key count: after the layer count, the three names
    // ("layer", "screen_res", "null") and four words.
    std::string keys = good;
    // Offset 17 is the layer count's 13 + 4. Adding 9, 14, 8 and 16 puts the first key count at
    // byte 64.
    const size_t firstEnvelope = 17 + (4 + 5) + (4 + 10) + (4 + 4) + 16;
    keys.replace(firstEnvelope, 4, "\xFF\xFF\xFF\xFF");
    for (const std::string& bytes : {layers, keys})
    {
        AnimData data;
        // Sizing from the count would ask for gigabytes: bad_alloc here,
        // an allocation report under ASan.
        EXPECT_EQ(ReadBytes(data, bytes), HV_FAIL);
    }
    // The unpatched bytes still read, so the two failures come from the patched counts alone.
    AnimData data;
    EXPECT_EQ(ReadBytes(data, good), HV_OK);
}

// One row of the bounds table; what becomes the generated test's name.
struct BoundCase
{
    const char* what;
    AnimDesc anim;
    HVResultEnum expected;
};

AnimDesc Timed(float start, float end)
{
    AnimDesc anim = ColouredAnim();
    anim.start = start;
    anim.end = end;
    return anim;
}

// Motion slot 3 of the coloured layer gets count copies of key; the default KeyDesc is used when
// no key is given.
AnimDesc WithKeys(size_t count, KeyDesc key = KeyDesc{})
{
    AnimDesc anim = ColouredAnim();
    anim.layers[0].motion[3].keys.assign(count, key);
    return anim;
}

// Replaces the coloured layer with count default layers.
AnimDesc WithLayers(size_t count)
{
    AnimDesc anim = ColouredAnim();
    anim.layers.assign(count, LayerDesc{});
    return anim;
}

class AnimDataBounds : public ::testing::TestWithParam<BoundCase>
{
};

TEST_P(AnimDataBounds, TimesAndCountsAreBoundedWhenRead)
{
    AnimData data;
    EXPECT_EQ(ReadBytes(data, animfile::WriteAnim(GetParam().anim)), GetParam().expected);
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The time rows set the longest accepted span at 10: -5 to 5 reads, 0 to 10.5 fails. The span 1e8
// to 1e8 + 8 is short enough but still fails for being far out. Key times, values and handles pass
// at the negative limit and fail at 1.01 times it. Key and layer counts pass at their maximum and
// fail one above it.
INSTANTIATE_TEST_SUITE_P(
    Table, AnimDataBounds,
    ::testing::Values(BoundCase{"EndAtTheLongestLength", Timed(-5, 5), HV_OK},
                      BoundCase{"EndFarAway", Timed(0, 1e30f), HV_FAIL},
                      BoundCase{"EndPastTheLongestLength", Timed(0, 10.5f), HV_FAIL},
                      // A frame's step would not move a clock this far out.
                      BoundCase{"ShortButFarOut", Timed(1e8f, 1e8f + 8), HV_FAIL},
                      BoundCase{"EndBeforeStart", Timed(1, 0.5f), HV_FAIL},
                      BoundCase{"StartNaN", Timed(kNaN, 1), HV_FAIL},
                      BoundCase{"EndInfinite", Timed(0, kInf), HV_FAIL},
                      BoundCase{"MostKeys", WithKeys(animation::Envelope::kMaxKeys), HV_OK},
                      BoundCase{"TooManyKeys", WithKeys(animation::Envelope::kMaxKeys + 1), HV_FAIL},
                      BoundCase{"KeyValueInfinite", WithKeys(2, KeyDesc{kInf, 0}), HV_FAIL},
                      BoundCase{"KeyTimeNaN", WithKeys(2, KeyDesc{0, kNaN}), HV_FAIL},
                      BoundCase{"KeyTimesAtTheLimit", WithKeys(2, KeyDesc{0, -EnvelopeKey::kMaxTime}), HV_OK},
                      BoundCase{"KeyTimeFarOut", WithKeys(2, KeyDesc{0, 1e30f}), HV_FAIL},
                      BoundCase{"KeyTimeJustPastTheLimit", WithKeys(2, KeyDesc{0, EnvelopeKey::kMaxTime * 1.01f}),
                                HV_FAIL},
                      BoundCase{"KeyValuesAtTheLimit", WithKeys(2, KeyDesc{-EnvelopeKey::kMaxValue, 0}), HV_OK},
                      BoundCase{"KeyValueFarOut", WithKeys(2, KeyDesc{1e30f, 0}), HV_FAIL},
                      BoundCase{"KeyTangentFarOut", WithKeys(2, KeyDesc{0, 0, 1, {0, -1e30f, 0, 0}}), HV_FAIL},
                      BoundCase{"KeyHandleJustPastTheLimit",
                                WithKeys(2, KeyDesc{0, 0, 5, {0, 0, 0, EnvelopeKey::kMaxValue * 1.01f}}), HV_FAIL},
                      BoundCase{"MostLayers", WithLayers(AnimData::kMaxLayers), HV_OK},
                      BoundCase{"TooManyLayers", WithLayers(AnimData::kMaxLayers + 1), HV_FAIL}),
    [](const auto& info) { return std::string(info.param.what); });

// Loading through the resource manager from a temporary data root.
class AnimDataLoad : public hvtest::DataRootTest
{
protected:
    // Returns the manager's handle for name; nothing is read until Load is called on it.
    resource::ResourceHandle<AnimData> Get(const std::wstring& name)
    {
        return resource::ResourceManager::Instance()->Get<AnimData>(name);
    }
    // Number of MeshLibrary resources the manager holds. Zero after a failed load shows that any
    // library taken during the load was let go.
    static size_t LibrariesHeld()
    {
        return resource::ResourceManager::Instance()->GetMap<lightwave::MeshLibrary>().size();
    }
};

// The name stored inside the record differs from the file's path, and the load still succeeds from
// anim/pop.anim. A layer with no library gets no object, and no library is taken.
TEST_F(AnimDataLoad, ScreenRecordLoadsWithoutAnyLibrary)
{
    AnimDesc anim;
    anim.name = "exported/elsewhere/pop.anim";
    anim.layers = {LayerDesc{}};
    dir.Write("anim/pop.anim", animfile::WriteAnim(anim));
    auto data = Get(L"anim/pop.anim");
    ASSERT_TRUE(data);
    ASSERT_EQ(data->Load(), HV_OK);
    EXPECT_TRUE(data->mLibraries.empty());
    EXPECT_EQ(data->mLayers[0]->mObject, nullptr);
    EXPECT_EQ(LibrariesHeld(), 0u);
}

TEST_F(AnimDataLoad, MissingFileFails)
{
    // Get still hands back a handle for a file that does not exist; the failure comes only at
    // Load.
    auto data = Get(L"anim/none.anim");
    ASSERT_TRUE(data);
    EXPECT_EQ(data->Load(), HV_FAIL);
    EXPECT_FALSE(data->IsLoaded());
}

// A dialog plays on without its animation, but the file it went without is
// named once per load: missing, cut short, or a library it names gone.
TEST_F(AnimDataLoad, AFailedLoadNamesTheFileItWentWithout)
{
    // Log capture must start before any load so every line of the cases below is recorded.
    hvtest::CaptureLog();
    AnimDesc show;
    show.name = "x";
    show.layers = {LayerDesc{}};
    const std::string whole = animfile::WriteAnim(show);
    AnimDesc farKey = show;
    // Fading in over an age.
    farKey.layers[0].motion[animation::kDissolve].keys = {KeyDesc{1, 0}, KeyDesc{0, 1e30f}};
    AnimDesc prop = show;
    prop.layers[0].library = "props";
    prop.layers[0].object = "door";
    animfile::MeshLibraryDesc library;
    library.vertices = {{0, 0, 0, 0, 0}};
    const std::string wholeLibrary = animfile::WriteMeshLibrary(library);
    // The prop cases need the record to read correctly, so a failure can only come from the
    // library file or its absence.
    const struct
    {
        const char* what;
        std::string anim;    // of anim/dlg_show.anim; none when empty
        std::string library; // of anim/props.lib; none when empty
        const wchar_t* logged;
    } cases[] = {
        {"missing", "", "", L"anim/dlg_show.anim is missing"},
        {"cut short", whole.substr(0, whole.size() - 1), "", L"anim/dlg_show.anim is damaged: cut short"},
        {"a key an age away", animfile::WriteAnim(farKey), "", L"anim/dlg_show.anim is damaged: "},
        {"its library missing", animfile::WriteAnim(prop), "", L"anim/props.lib is missing"},
        {"its library cut short", animfile::WriteAnim(prop), wholeLibrary.substr(0, wholeLibrary.size() / 2),
         L"anim/props.lib is damaged: cut short"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The anim folder is wiped before each case, so files from one case never carry over to
        // the next.
        std::filesystem::remove_all(dir.Folder() / "anim");
        if (!c.anim.empty())
            dir.Write("anim/dlg_show.anim", c.anim);
        if (!c.library.empty())
            dir.Write("anim/props.lib", c.library);
        // Log lines are cleared before the load, so the two checks below count only this case's
        // output.
        hvtest::LogLines().clear();
        auto data = Get(L"anim/dlg_show.anim");
        ASSERT_TRUE(data);
        EXPECT_EQ(data->Load(), HV_FAIL);
        // The expected text must appear in exactly one line, and that must be the only line
        // logged.
        EXPECT_EQ(hvtest::CountLogLinesWith(c.logged), 1);
        EXPECT_EQ(hvtest::LogLines().size(), 1u);
    }
}

TEST_F(AnimDataLoad, MissingLibraryFailsAndReleasesWhatItTook)
{
    AnimDesc anim;
    anim.name = "x";
    LayerDesc layer;
    layer.library = "props";
    layer.object = "door";
    // The first layer needs no library, and the second names "props", which is never written. The
    // checks below show that a failed load also clears the first layer it had already read.
    anim.layers = {LayerDesc{}, layer};
    dir.Write("anim/door.anim", animfile::WriteAnim(anim));
    auto data = Get(L"anim/door.anim");
    EXPECT_EQ(data->Load(), HV_FAIL);
    EXPECT_TRUE(data->mLayers.empty());
    EXPECT_TRUE(data->mLibraries.empty());
    EXPECT_EQ(LibrariesHeld(), 0u);
}

// Here the library file exists and loads, but has no object called "door".
TEST_F(AnimDataLoad, ObjectMissingFromAPresentLibraryFails)
{
    // A library without objects needs no pictures and loads.
    animfile::MeshLibraryDesc library;
    library.vertices = {{0, 0, 0, 0, 0}};
    dir.Write("anim/props.lib", animfile::WriteMeshLibrary(library));
    AnimDesc anim;
    anim.name = "x";
    LayerDesc layer;
    layer.library = "props";
    layer.object = "door";
    anim.layers = {layer};
    dir.Write("anim/door.anim", animfile::WriteAnim(anim));
    auto data = Get(L"anim/door.anim");
    EXPECT_EQ(data->Load(), HV_FAIL);
    EXPECT_TRUE(data->mLibraries.empty());
    EXPECT_EQ(LibrariesHeld(), 0u);
}
} // namespace
