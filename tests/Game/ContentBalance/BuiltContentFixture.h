#pragma once

// The battle fixture on the data root the content build wrote
// (build/<preset>/bin) in place of the fixture's own data.
#include "BattleFixture.h"

#include <filesystem>

namespace contenttest
{
class BuiltContentTest : public gametest::BattleTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The built data root.
    static std::filesystem::path Content();
    // The fixture's own root, where the built files are linked.
    std::filesystem::path Root() const;
    // The built file at `to` by a hard link (a copy on another file system):
    // the game follows no link out of its data root.
    static void LinkFile(const std::filesystem::path& from, const std::filesystem::path& to);
};
} // namespace contenttest
