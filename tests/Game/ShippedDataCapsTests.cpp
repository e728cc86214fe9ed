// Every file of the built data root within the cap of its kind, so the caps
// refuse only damaged files, never what the game ships.
#include "Core/File/DataFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace
{
namespace fs = std::filesystem;
using file::DataKind;

// The kind the game reads the file as; none for files it never reads.
std::optional<DataKind> KindOf(const fs::path& relative)
{
    const std::string name = relative.filename().string();
    const std::string extension = relative.extension().string();
    const std::string path = relative.generic_string();
    if (extension == ".txt")
        return std::nullopt; // licences beside the fonts
    // Read as a table, with the sheets' cap.
    if (path == "nq/upgrades.xml")
        return DataKind::Sheet;
    if (extension == ".xml")
        return path.find("/levels_") != std::string::npos ? DataKind::Level : DataKind::Description;
    if (extension == ".csv")
        return name.rfind("strings_", 0) == 0 ? DataKind::Strings : DataKind::Sheet;
    if (extension == ".ogg")
        return path.find("/music/") != std::string::npos ? DataKind::Music : DataKind::Sound;
    const std::map<std::string, DataKind> byExtension = {
        {".fnt", DataKind::Font},       {".ptc", DataKind::ParticleLibrary}, {".hlsl", DataKind::Shader},
        {".cache", DataKind::PathCache}, {".anim", DataKind::Animation},      {".lwo", DataKind::Animation},
        {".wav", DataKind::Sound},      {".ogv", DataKind::Video},           {".ini", DataKind::LogoList},
        {".png", DataKind::Picture},    {".jpg", DataKind::Picture},         {".dds", DataKind::Picture},
        {".psd", DataKind::LayeredImage}, {".dat", DataKind::Pack},
    };
    const auto it = byExtension.find(extension);
    if (it == byExtension.end())
        ADD_FAILURE() << path << ": a file of no known kind; give its kind a cap";
    return it == byExtension.end() ? std::nullopt : std::optional<DataKind>(it->second);
}

TEST(ShippedData, EveryFileIsWithinTheCapOfItsKind)
{
    const fs::path root = fs::path(GAME_PROGRAM).parent_path();
    std::map<DataKind, uint64_t> largest;
    for (const char* folder : {"data", "logo", "nq"})
        for (const auto& entry : fs::recursive_directory_iterator(root / folder))
        {
            if (!entry.is_regular_file())
                continue;
            const fs::path relative = fs::relative(entry.path(), root);
            const std::optional<DataKind> kind = KindOf(relative);
            if (!kind)
                continue;
            const uint64_t size = entry.file_size();
            EXPECT_LE(size, file::DataCap(*kind)) << relative;
            // Far above, not just within: a tenth of the cap at most.
            EXPECT_LE(size * 10, file::DataCap(*kind)) << relative;
            largest[*kind] = std::max(largest[*kind], size);
        }
    // The walk found the kinds the game cannot start without.
    for (const DataKind kind : {DataKind::Level, DataKind::Sheet, DataKind::Strings, DataKind::Description,
                                DataKind::Font, DataKind::ParticleLibrary, DataKind::Shader, DataKind::Picture})
        EXPECT_GT(largest[kind], 0u) << int(kind);
}
} // namespace
