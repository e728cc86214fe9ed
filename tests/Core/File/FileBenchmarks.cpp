#include "Core/Base/SingletoneRegistry.h"
#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/File/PsdFolder.h"
#include "Core/File/Profiles.h"
#include "Core/File/UserDataFileContainer.h"
#include "support/PackBuilder.h"
#include "support/TempFolder.h"

#include <benchmark/benchmark.h>
#include <tinyxml2.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A lookup through the "nq/" mount: the pack's existence is tested every time.
void FileExistsThroughMount(benchmark::State& state)
{
    hvtest::TempFolder dir;
    hvtest::CurrentDirectory cd(dir.Folder());
    hvtest::PackFiles files;
    std::vector<std::wstring> paths;
    for (int i = 0; i < 5000; ++i)
    {
        const std::wstring name = L"data/group" + std::to_wstring(i % 50) + L"/file" + std::to_wstring(i) + L".png";
        files.emplace_back(name, "x");
        paths.push_back(L"nq/" + name);
    }
    hvtest::WritePack(dir.Folder() / "data.dat", files);
    file::FileManager* manager = file::FileManager::Instance();
    manager->mountTable[L"nq/"] = L"data.dat";
    size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(manager->FileExists(paths[i]));
        i = (i + 7919) % paths.size();
    }
    base::testing::TeardownSingletonsNow();
}
BENCHMARK(FileExistsThroughMount)->Unit(benchmark::kMicrosecond);

// A layout of as many layers as a list may hold, in groups of a few, none
// with a picture of its own: each one's picture looked for under every
// extension, as a start looks for a sprite set's frames.
void LayerPicturesLookedFor(benchmark::State& state)
{
    hvtest::TempFolder dir;
    hvtest::CurrentDirectory cd(dir.Folder());
    std::string xml = "<Layers>";
    std::vector<std::wstring> names;
    for (size_t i = 0; i < file::PsdFolder::kMaxLayers; ++i)
    {
        const std::string name = "kind" + std::to_string(i / 16) + "/f" + std::to_string(i % 16);
        xml += "<Layer name=\"" + name + "\" width=\"4\" height=\"4\"/>";
        names.emplace_back(name.begin(), name.end());
    }
    std::filesystem::create_directories(dir.Folder() / "nq/units/set");
    std::ofstream(dir.Folder() / "nq/units/set/layers.xml") << xml << "</Layers>";
    std::ofstream(dir.Folder() / "nq/units/set/atlas0.png") << "png";
    const wchar_t* const extensions[] = {L"", L".dds", L".jpg", L".gif", L".png", L".tga"};
    for (auto _ : state)
    {
        std::unique_ptr<file::ImageContainer> set(file::FileManager::Instance()->OpenImageContainer(L"nq/units/set"));
        for (const std::wstring& name : names)
            benchmark::DoNotOptimize(set->OpenChild(name, extensions, 6, nullptr));
    }
    base::testing::TeardownSingletonsNow();
}
BENCHMARK(LayerPicturesLookedFor)->Unit(benchmark::kMillisecond);

// One save of a player's profiles, flushed to the disk.
void ProfilesSave(benchmark::State& state)
{
    hvtest::TempFolder dir;
    file::UserDataFileContainer::Instance()->SetRootPath(dir.Wide());
    file::Profiles* profiles = file::Profiles::Instance();
    profiles->Load();
    for (int level = 0; level < 60; ++level)
    {
        tinyxml2::XMLElement* e = profiles->GetDocument()->NewElement("level");
        e->SetAttribute("id", level);
        e->SetAttribute("stars", level % 4);
        profiles->GetCurrentProfile()->InsertEndChild(e);
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(profiles->Save());
    base::testing::TeardownSingletonsNow();
}
BENCHMARK(ProfilesSave)->Unit(benchmark::kMillisecond);
}
