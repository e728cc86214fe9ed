// The bytes as the "layers.xml" of a layered image stored as a folder, and
// every layer's texture loaded through the resource manager, as a screen
// does: atlases that are missing, that name the layer itself or lead back to
// it through other layers. Every layer is held (named, in the container, not
// loaded) before the first load, so a chain may pass through any of them.
// Whatever loads, nothing is left once every image and handle is released.
#include "Core/Base/SingletoneRegistry.h"
#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/Render/Image.h"
#include "Core/Resource/ResourceManager.h"
#include "Core/Resource/ResourceTexture.h"

#include "support/ScratchFolder.h"
#include "support/TempFolder.h"
#include "tests/Core/Render/PictureFixtures.h"
#include "tests/Core/Render/RecordingRender.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{
// The pictures a layer or an atlas may find: the seeds' layer names.
const char* const kPictures[] = {"a", "b", "c", "atlas"};
constexpr int kPictureSide = 2;

void WriteFile(const std::string& path, const fixtures::Bytes& bytes)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        abort();
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

// A scratch data root with its picture folder, made once.
const std::string& ScratchRoot()
{
    static const std::string root = [] {
        const std::string folder = hvtest::MakeScratchFolder("/tmp/hvfuzz-textures-XXXXXX");
        if (mkdir((folder + "/img").c_str(), 0700) != 0)
            abort();
        const fixtures::Bytes png = fixtures::MakePng(
            kPictureSide, kPictureSide, std::vector<uint32_t>(kPictureSide * kPictureSide, 0xFFFFFFFFu));
        for (const char* name : kPictures)
            WriteFile(folder + "/img/" + name + ".png", png);
        return folder;
    }();
    return root;
}

size_t TextureResources() { return resource::ResourceManager::Instance()->GetMap<resource::ResourceTexture>().size(); }
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WriteFile(ScratchRoot() + "/img/layers.xml", fixtures::Bytes(data, data + size));
    // The container looks its folder up from the current one; libFuzzer reads
    // a relative corpus from the folder it started in, so it is given back.
    hvtest::CurrentDirectory inRoot(ScratchRoot());
    {
        std::unique_ptr<file::ImageContainer> image(file::FileManager::Instance()->OpenImageContainer(L"img"));
        if (!image)
            abort(); // the folder is there, whatever its description says
        rendertest::RecordingRender render;
        std::vector<resource::ResourceHandle<resource::ResourceTexture>> held;
        for (int i = 0; i < image->GetLayerCount(); ++i)
        {
            const std::wstring& name = image->GetLayer(i)->name;
            held.push_back(resource::ResourceManager::Instance()->Get<resource::ResourceTexture>(image->GetRootPath() + name));
            held.back()->SetRender(&render);
            held.back()->SetContainer(image.get(), name);
        }
        std::vector<render::Image*> images;
        for (int i = 0; i < image->GetLayerCount(); ++i)
        {
            render::Image* loaded = nullptr;
            if (render.LoadTexture(image->GetLayer(i)->name, image.get(), &loaded, nullptr) == HV_OK)
                images.push_back(loaded);
        }
        for (render::Image* loaded : images)
        {
            loaded->HitTest(0, 0);
            loaded->Release();
            delete loaded;
        }
        held.clear();
        if (TextureResources() != 0 || !render.GetTextures().empty())
            abort(); // a resource or texture outlived every handle
    }
    base::testing::TeardownSingletonsNow();
    return 0;
}
