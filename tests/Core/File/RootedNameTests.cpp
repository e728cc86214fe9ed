/*
 * Checks that file names which climb above or jump outside the data root are refused. A table
 * first checks the reason WhyNameLeavesRoot gives for each name. Then a fixture builds a temporary
 * folder with a secret under "outside", data under "root" (made the current directory) and an
 * empty user folder, and captures the log. Each container test passes every hostile spelling of
 * the secret's path to one probe that tries each lookup and listing call. It expects nothing back
 * and at least one "is refused" log line.
 */
#include "Core/Base/FileFunctions.h"
#include "Core/Base/Stream.h"
#include "Core/Base/StreamCreator.h"
#include "Core/File/Archiver.h"
#include "Core/File/DataFile.h"
#include "Core/File/FileInfo.h"
#include "Core/File/ImageContainer.h"
#include "Core/File/ImageFileInfo.h"
#include "Core/File/RootedName.h"
#include "Core/File/UserDataFileContainer.h"
#include "FileTestSupport.h"
#include "support/LogCapture.h"
#include "support/PackBuilder.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// Six entries, passed with the count 6 to Open and OpenChild in the layout test, so the count must
// change with the list.
const wchar_t* const kPictures[] = {L"", L".dds", L".jpg", L".gif", L".png", L".tga"};

TEST(RootedNameTest, OnlyNamesThatStayBelowTheRootPass)
{
    struct Case
    {
        std::wstring name;
        std::wstring why;
    };
    // An empty why means the name passes. Only a part that is exactly ".." counts as a step up, so
    // "./nq/x" and "nq/.../x" pass. Slash and backslash both split parts, as "nq/..\\x" shows. Any
    // leading separator, including a doubled one, makes the name absolute.
    const std::vector<Case> cases = {
        {L"nq/ui/panel.png", L""},
        {L"nq/ui/", L""},
        {L"", L""},
        {L"nq/..x/x..", L""}, // dots inside a name are no step up
        {L"nq/.../x", L""},
        {L"./nq/x", L""},
        {L"..", L"a '..' part"},
        {L"../x", L"a '..' part"},
        {L"a/../../b", L"a '..' part"},
        {L"nq/main_menu/../../../../etc/passwd", L"a '..' part"},
        {L"nq/x/..", L"a '..' part"},
        {L"nq\\..\\..\\x", L"a '..' part"},
        {L"nq/..\\x", L"a '..' part"},
        {L"/etc/passwd", L"an absolute path"},
        {L"\\etc\\passwd", L"an absolute path"},
        {L"//server/x", L"an absolute path"},
    };
    for (const Case& c : cases)
    {
        // Copies each wide character into a char, which is enough for these plain names.
        SCOPED_TRACE(std::string(c.name.begin(), c.name.end()));
        EXPECT_EQ(file::WhyNameLeavesRoot(c.name), c.why);
    }
}

// A data root with a secret beside it: every container is asked for it by
// every form of a name that leaves its root, and none gives it.
class NameLeavingRootTest : public hvtest::DataRootTest
{
protected:
    void SetUp() override
    {
        DataRootTest::SetUp();
        // The secret also exists as a .png so the layout test's picture lookups, which add ".png"
        // or try picture extensions, have a real file to miss.
        dir.Write("outside/secret.png", "secret");
        dir.Write("outside/secret.txt", "secret");
        dir.Write("root/nq/ui/panel.png", "panel");
        fs::create_directories(dir.Folder() / "user/nq/ui");
        // Relative names now resolve from "root", so "../outside/secret.txt" reaches the real
        // secret if nothing refuses it.
        m_root = std::make_unique<hvtest::CurrentDirectory>(dir.Folder() / "root");
        hvtest::CaptureLog();
    }
    void TearDown() override
    {
        // Released before the base teardown, so anything the CurrentDirectory object undoes
        // happens before the base fixture cleans up.
        m_root.reset();
        DataRootTest::TearDown();
    }

    // Every way the secret is named from a folder one below the temporary one.
    std::vector<std::wstring> HostileNames(const std::wstring& file) const
    {
        // Wide() is joined straight to "outside/", so it ends with a separator. For a temporary
        // folder T/ this gives T/outside/secret.txt.
        std::wstring absolute = dir.Wide() + L"outside/" + file;
        std::wstring backslashed = absolute;
        std::replace(backslashed.begin(), backslashed.end(), L'/', L'\\');
        // Each relative form climbs from "root" back to the temporary folder. For example,
        // "nq/ui/../../../" goes up twice to "root" and a third time to the temporary folder.
        return {
            L"../outside/" + file,
            L"nq/../../outside/" + file,
            L"nq/ui/../../../outside/" + file,
            L"..\\outside\\" + file,
            L"nq\\..\\..\\outside\\" + file,
            absolute,
            backslashed,
        };
    }

    // Whether the container gave away anything of the secret by the name.
    static std::vector<std::string> WhatLeaks(file::FileContainer& container, const std::wstring& name)
    {
        std::vector<std::string> leaks;
        if (container.FileExists(name))
            leaks.push_back("FileExists");
        if (std::unique_ptr<file::FileInfo> info(container.Open(name)); info)
            leaks.push_back("Open");
        if (std::unique_ptr<base::Stream> stream(container.OpenStream(name)); stream)
            leaks.push_back("OpenStream");
        // The creator hands its stream back through this pointer, which is deleted whether or not
        // the check counted a leak.
        base::Stream* created = nullptr;
        if (std::unique_ptr<base::StreamCreator> creator(container.OpenStreamCreator(name));
            creator && creator->Create(&created) == HV_OK && created)
            leaks.push_back("OpenStreamCreator");
        delete created;
        // For "../outside/secret.txt" this is "../outside". A name with no separator gives npos,
        // and substr then keeps the whole name.
        const std::wstring folder = name.substr(0, name.find_last_of(L"/\\"));
        if (container.DirectoryExists(folder))
            leaks.push_back("DirectoryExists");
        std::vector<std::wstring> listed;
        container.ListFiles(folder, false, listed, true);
        // The parent of the folder is the temporary folder itself, which holds "outside" and
        // "root", so any entry here is a leak. Both listings append to the same vector.
        container.ListDirectories(folder + L"/..", listed, true);
        if (!listed.empty())
            leaks.push_back("ListFiles/ListDirectories");
        return leaks;
    }

    std::unique_ptr<hvtest::CurrentDirectory> m_root;
};

TEST_F(NameLeavingRootTest, TheFileManagerRefusesEveryFormWithALogLine)
{
    ASSERT_TRUE(Files()->FileExists(L"nq/ui/panel.png")); // names inside still work
    for (const std::wstring& name : HostileNames(L"secret.txt"))
    {
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        hvtest::LogLines().clear();
        EXPECT_EQ(WhatLeaks(*Files(), name), std::vector<std::string>());
        EXPECT_GE(hvtest::CountLogLinesWith(name + L" is refused"), 1);
        // Readers through the guarded way in, and layered images, are refused the same.
        EXPECT_EQ(base::ReadTextFile(name, file::DataKind::Description), "");
        EXPECT_EQ(file::OpenDataFile(name, file::DataKind::Picture), nullptr);
        // The 11 characters dropped are "/secret.txt" or "\\secret.txt", so
        // "../outside/secret.txt" asks for the folder "../outside" as an image container.
        EXPECT_EQ(std::unique_ptr<file::ImageContainer>(Files()->OpenImageContainer(name.substr(0, name.size() - 11))),
                  nullptr);
    }
}

TEST_F(NameLeavingRootTest, APackRefusesEveryForm)
{
    // A pack may even hold entries by such names: they are not given by them.
    hvtest::PackFiles files = {{L"ui/panel.png", "panel"}};
    for (const std::wstring& name : HostileNames(L"secret.txt"))
        files.push_back({name, "packed secret"});
    hvtest::WritePack("data.dat", files);
    Files()->mountTable[L"nq/"] = L"data.dat";
    std::wstring rest;
    // With "nq/" mounted on the pack, this returns the pack and sets rest to "ui/panel.png", the
    // name inside it.
    file::Archiver* pack = Files()->ResolveMount(L"nq/ui/panel.png", rest);
    ASSERT_TRUE(pack);
    ASSERT_TRUE(pack->FileExists(rest));
    for (const std::wstring& name : HostileNames(L"secret.txt"))
    {
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        hvtest::LogLines().clear();
        EXPECT_EQ(WhatLeaks(*pack, name), std::vector<std::string>());
        EXPECT_GE(hvtest::CountLogLinesWith(name + L" is refused"), 1);
        // Below the prefix an absolute name is one more name inside the pack.
        if (file::WhyNameLeavesRoot(L"nq/" + name).empty())
            continue;
        hvtest::LogLines().clear();
        EXPECT_EQ(WhatLeaks(*Files(), L"nq/" + name), std::vector<std::string>());
        EXPECT_GE(hvtest::CountLogLinesWith(L"nq/" + name + L" is refused"), 1);
    }
}

TEST_F(NameLeavingRootTest, TheUserDataFolderRefusesEveryForm)
{
    file::UserDataFileContainer* userData = file::UserDataFileContainer::Instance();
    // The singleton is pointed at the fixture's empty user folder, and the profile written next
    // proves that names inside it still resolve.
    userData->SetRootPath(dir.Wide() + L"user/");
    dir.Write("user/profiles.xml", "mine");
    ASSERT_TRUE(userData->FileExists(L"profiles.xml"));
    for (const std::wstring& name : HostileNames(L"secret.txt"))
    {
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        hvtest::LogLines().clear();
        EXPECT_EQ(WhatLeaks(*userData, name), std::vector<std::string>());
        EXPECT_GE(hvtest::CountLogLinesWith(name + L" is refused"), 1);
    }
}

// A layout is data too: its layer names and its atlas names, read from the
// layout's folder, lead nowhere outside the data whatever they hold.
TEST_F(NameLeavingRootTest, ALayoutsLayersAndAtlasesStayInside)
{
    // From the layout's folder "nq/ui", three steps up reach the temporary folder. The second name
    // adds one step into "a" and four back, the same net climb.
    const std::vector<std::wstring> names = {
        L"../../../outside/secret",
        L"a/../../../../outside/secret",
        L"..\\..\\..\\outside\\secret",
    };
    std::string layers = "<Layers>\n";
    for (size_t i = 0; i < names.size(); ++i)
    {
        const std::string narrow(names[i].begin(), names[i].end());
        // Each name is used twice: as the atlas of layer partN with ".png" appended, and as a
        // layer's own name.
        layers += "<Layer name=\"part" + std::to_string(i) + "\" atlas=\"" + narrow + ".png\"/>\n";
        layers += "<Layer name=\"" + narrow + "\" x=\"0\"/>\n";
    }
    layers += "</Layers>\n";
    dir.Write("root/nq/ui/layers.xml", layers);
    std::unique_ptr<file::ImageContainer> layout(Files()->OpenImageContainer(L"nq/ui"));
    ASSERT_TRUE(layout);
    for (size_t i = 0; i < names.size(); ++i)
    {
        SCOPED_TRACE(std::string(names[i].begin(), names[i].end()));
        hvtest::LogLines().clear();
        const base::ImageInfo* part = layout->FindLayer(L"part" + std::to_wstring(i));
        ASSERT_TRUE(part);
        // The atlas name stored on the layer is opened through the file manager, which must refuse
        // it like any typed name.
        EXPECT_EQ(std::unique_ptr<file::FileInfo>(Files()->Open(part->atlasName, kPictures, 6)), nullptr);
        EXPECT_EQ(std::unique_ptr<file::FileInfo>(layout->OpenChild(names[i], kPictures, 6, nullptr)), nullptr);
        EXPECT_EQ(std::unique_ptr<base::Stream>(layout->OpenStream(names[i] + L".png")), nullptr);
        EXPECT_FALSE(layout->LayerFileExists(names[i]));
        // Said once: a layer named out of its folder is never looked for,
        // and its file with ".png" is the atlas's name.
        EXPECT_EQ(hvtest::CountLogLinesWith(L" is refused"), 1);
    }
}
} // namespace
