#include "BuiltContentFixture.h"

#include "Core/Render/ParticleSystem.h"

#include <gtest/gtest.h>

namespace contenttest
{
namespace fs = std::filesystem;

fs::path BuiltContentTest::Content() { return fs::path(HV_CONTENT_ROOT); }

fs::path BuiltContentTest::Root() const { return data->Folder().Folder(); }

void BuiltContentTest::LinkFile(const fs::path& from, const fs::path& to)
{
    std::error_code error;
    fs::create_hard_link(from, to, error);
    if (error)
        fs::copy_file(from, to);
}

// The fixture's data make way for the built data root: its files are hard
// linked, the strings file copied (a missing key is appended to it).
void BuiltContentTest::SetUp()
{
    BattleTest::SetUp();
    ASSERT_TRUE(fs::exists(Content() / "nq" / "towers_sheet.csv")) << "no built content in " << Content();
    const fs::path root = Root();
    for (const char* folder : {"nq", "data"})
    {
        fs::remove_all(root / folder);
        fs::create_directory(root / folder);
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(Content() / folder))
        {
            const fs::path target = root / fs::relative(entry.path(), Content());
            if (entry.is_directory())
                fs::create_directories(target);
            else if (entry.path() == Content() / "nq" / "strings_en.csv")
                fs::copy_file(entry.path(), target);
            else
                LinkFile(entry.path(), target);
        }
    }
    render::ParticleSystem::Instance()->Load("fx2.ptc", application->mRender);
}

void BuiltContentTest::TearDown()
{
    // The real library's atlases are pictures of the application's renderer.
    render::ParticleSystem::Instance()->ReleaseTextures();
    BattleTest::TearDown();
}
} // namespace contenttest
