#include "Core/File/Archiver.h"

#include "Core/Base/FileStream.h"
#include "Core/Base/FrameStream.h"
#include "Core/Base/StreamCreator.h"
#include "Core/File/DataFile.h"

#include <memory>

#include <set>

namespace file
{
namespace
{
bool StartsWith(const std::wstring& s, const std::wstring& prefix)
{
    return s.compare(0, prefix.size(), prefix) == 0;
}

// The pack opened again for one of its entries, through the owner's guard as
// when it was mounted: a FIFO or a device put in its place since would never
// end a read. Null when it is refused (said in the log) or gone.
base::Stream* ReopenPack(FileContainer& owner, const std::wstring& packPath)
{
    return OpenDataFileIn(owner, packPath, DataKind::Pack).release();
}

class PackStreamCreator : public base::StreamCreator
{
public:
    PackStreamCreator(FileContainer& owner, const std::wstring& packPath) : mOwner(owner), mPackPath(packPath) {}
    HVResultEnum Create(base::Stream** stream) override
    {
        base::Stream* opened = ReopenPack(mOwner, mPackPath);
        if (!opened)
            return HV_FAIL;
        *stream = opened;
        return HV_OK;
    }

private:
    FileContainer& mOwner;
    std::wstring mPackPath;
};
}

Archiver::Archiver(const std::wstring& prefix, const std::wstring& packPath, FileContainer* owner)
    : FileContainer(true)
    , m_owner(owner)
    , m_prefix(prefix)
    , m_packPath(packPath)
{
    // Through the owner's guard: a FIFO or a device in place of the pack would
    // never end a read.
    const std::unique_ptr<base::Stream> stream = OpenDataFileIn(*m_owner, m_packPath, DataKind::Pack);
    if (!stream)
        return;
    m_directory.Read(*stream); // damage keeps what was read before it
    // Of two files under one name the pack cannot say which is meant: nothing in it is used.
    if (!m_directory.repeatedName.empty())
    {
        LogDamagedDataFile(m_packPath, L"it holds " + m_directory.repeatedName + L" twice");
        m_directory.entries.clear();
    }
}

std::wstring Archiver::GetRootPath()
{
    return m_owner->GetRootPath() + m_prefix;
}

base::Stream* Archiver::DoOpenStream(const std::wstring& name)
{
    const auto it = m_directory.entries.find(name);
    if (it == m_directory.entries.end())
        return nullptr;
    // Through the owner, as the pack was read: never out of its root. A pack
    // that became unreadable still gives a window, whose reads fail.
    base::Stream* inner = ReopenPack(*m_owner, m_packPath);
    if (!inner)
        inner = new base::FileStream;
    return new base::FrameStream(inner, true, it->second.offset, it->second.size);
}

base::StreamCreator* Archiver::DoOpenStreamCreator(const std::wstring& name)
{
    const auto it = m_directory.entries.find(name);
    if (it == m_directory.entries.end())
        return nullptr;
    return new base::FrameStreamCreator(new PackStreamCreator(*m_owner, m_packPath), true, it->second.offset,
                                        it->second.size);
}

bool Archiver::DoFileExists(const std::wstring& name, const wchar_t* const* extensions, int count,
                            int* foundIndex)
{
    if (!HasExtensionList(extensions, count))
        return m_directory.entries.count(name) != 0;
    for (int i = 0; i < count; ++i)
    {
        if (m_directory.entries.count(name + extensions[i]))
        {
            if (foundIndex)
                *foundIndex = i;
            return true;
        }
    }
    return false;
}

bool Archiver::DoDirectoryExists(const std::wstring& name)
{
    const std::wstring folder = name + L"/";
    // Names below the folder follow it directly in the directory order.
    const auto it = m_directory.entries.lower_bound(folder);
    return it != m_directory.entries.end() && StartsWith(it->first, folder);
}

HVResultEnum Archiver::DoListFiles(const std::wstring& full, const std::wstring& folder, const std::wstring& sub,
                                   bool recursive, std::vector<std::wstring>& out, bool relative)
{
    const std::wstring p = folder + sub;
    for (auto it = m_directory.entries.lower_bound(p); it != m_directory.entries.end(); ++it)
    {
        if (!StartsWith(it->first, p))
            break;
        const std::wstring rest = it->first.substr(p.size());
        if (recursive || rest.find(L'/') == std::wstring::npos)
            out.push_back(relative ? rest : full + rest);
    }
    return HV_OK;
}

HVResultEnum Archiver::DoListDirectories(const std::wstring& full, const std::wstring& folder,
                                         const std::wstring& sub, std::vector<std::wstring>& out, bool relative)
{
    const std::wstring p = folder + sub;
    std::set<std::wstring, PackNameLess> names;
    for (auto it = m_directory.entries.lower_bound(p); it != m_directory.entries.end(); ++it)
    {
        if (!StartsWith(it->first, p))
            break;
        const size_t slash = it->first.find(L'/', p.size());
        if (slash != std::wstring::npos)
            names.insert(it->first.substr(p.size(), slash - p.size()));
    }
    for (const std::wstring& name : names)
        out.push_back(relative ? name : full + name);
    return HV_OK;
}
}
