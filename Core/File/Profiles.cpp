#include "Core/File/Profiles.h"

#include "Core/App/Win32/ApplicationWin32.h"
#include "Core/Base/FileFunctions.h"
#include "Core/Base/LogAllowance.h"
#include "Core/Base/LogMessage.h"
#include "Core/Base/Paths.h"
#include "Core/Base/TextEncoding.h"
#include "Core/File/DataXml.h"
#include "Core/File/FileManager.h"
#include "Core/File/UserDataFileContainer.h"
#include "Platform/Win32/Directories.h"
#include "Platform/Win32/FileReplace.h"
#include "Platform/Win32/Files.h"
#include "Platform/Win32/Handles.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <utility>

namespace file
{
const std::wstring Profiles::kFileName = L"profiles.xml";
const std::wstring Profiles::kDefaultProfileName = L"Player01234567890123456789";

namespace
{
const char* const kRoot = "Profiles";
const char* const kProfile = "Profile";
const char* const kName = "name";
const char* const kCurrent = "currentProfile";
const char* const kPurchases = "Purchases";
// Renamed profiles logged one by one; the rest are counted.
constexpr size_t kMaxLoggedNames = 20;

std::wstring NameOf(const tinyxml2::XMLElement* profile)
{
    const char* name = profile->Attribute(kName);
    return name ? base::ToWide(name, 1) : std::wstring();
}

// The byte length of the last UTF-8 character of a text that is valid UTF-8.
size_t LastCharacterBytes(const std::string& text)
{
    size_t bytes = 0;
    while (bytes < text.size() && (static_cast<unsigned char>(text[text.size() - 1 - bytes]) & 0xC0) == 0x80)
        ++bytes;
    return bytes < text.size() ? bytes + 1 : text.size();
}

// The numbered names of one fitted name so far: the stem as short as the
// last number needed, and the next number to try. The names only grow more
// taken, so the next profile of the same fitted name goes on from there, and
// a file of many profiles of one name is renamed in linear time.
struct Numbering
{
    std::string stem;
    size_t next = 1;
};

// A name the rule keeps and no other profile has: the fitted name, shortened
// by as much as a number after it needs. An empty name always takes a number,
// since the game reads an empty name as "no player".
std::string UniqueName(const std::string& fitted, const std::set<std::string>& taken, Profiles::NameRule rule,
                       Numbering& numbering)
{
    if (!fitted.empty() && taken.count(fitted) == 0)
        return fitted;
    std::string& stem = numbering.stem;
    for (;;)
    {
        const size_t number = numbering.next++;
        std::string candidate = stem + std::to_string(number);
        while (!stem.empty() && rule(candidate) != candidate)
        {
            stem.resize(stem.size() - LastCharacterBytes(stem));
            candidate = stem + std::to_string(number);
        }
        if (taken.count(candidate) == 0)
            return candidate;
    }
}

bool WriteAll(HANDLE file, const char* bytes, size_t size)
{
    while (size > 0)
    {
        DWORD written = 0;
        const DWORD chunk = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
        if (!::WriteFile(file, bytes, chunk, &written, nullptr) || written == 0)
            return false;
        bytes += written;
        size -= written;
    }
    return true;
}

bool IsLink(const std::wstring& path)
{
    std::error_code error;
    return std::filesystem::is_symlink(std::filesystem::symlink_status(base::WideToUtf8(path), error));
}

// The user folder's files are opened only as what they are: a link is never
// followed, and only a regular file is read.
std::wstring WhyNotOpened(const std::wstring& path)
{
    std::error_code error;
    const auto status = std::filesystem::symlink_status(base::WideToUtf8(path), error);
    if (error || !std::filesystem::exists(status))
        return L"gone";
    if (std::filesystem::is_symlink(status))
        return L"a link, which is not followed";
    return L"not a regular file";
}

void SaveStepDone()
{
    if (Profiles::sAfterSaveStep)
        Profiles::sAfterSaveStep();
}

// A new file in the name's place (never written through a link, never a
// file that has another name too), the bytes put on the disk.
bool WriteWholeFile(const std::wstring& path, const char* bytes, size_t size)
{
    HANDLE file = win32::CreateOwnFile(path.c_str(), win32::OwnFileUse::CreateNew);
    SaveStepDone();
    if (file == INVALID_HANDLE_VALUE)
        return false;
    bool ok = WriteAll(file, bytes, size);
    SaveStepDone();
    ok = FlushFileBuffers(file) && ok;
    SaveStepDone();
    ok = CloseHandle(file) && ok;
    SaveStepDone();
    return ok;
}
}

Profiles::Profiles() = default;

Profiles::~Profiles()
{
    SaveOnClose();
}

void Profiles::SaveOnClose()
{
    if (m_document && !app::ApplicationWin32::sAnotherInstance)
        Save();
}

std::vector<base::SingletoneBase*> Profiles::GetDependencies()
{
    return {UserDataFileContainer::Instance()};
}

void Profiles::StartFresh()
{
    m_document = std::make_unique<tinyxml2::XMLDocument>(true);
    m_root = m_document->NewElement(kRoot);
    m_document->InsertEndChild(m_root);
    m_current = nullptr;
}

void Profiles::StartDamaged(ResetCause cause)
{
    StartFresh();
    SelectProfile(kDefaultProfileName);
    sProfilesReset = true;
    sResetCause = cause;
    m_keepDamagedFile = true;
}

void Profiles::Load()
{
    m_document = std::make_unique<tinyxml2::XMLDocument>(true);
    m_root = nullptr;
    m_current = nullptr;
    m_keepDamagedFile = false;
    m_damagedFilesShifted = false;

    UserDataFileContainer* userData = UserDataFileContainer::Instance();
    const std::wstring path = userData->GetRootPath() + kFileName;
    // Without a user-data folder the bare name would be looked up elsewhere.
    // A link that leads nowhere (a drive not mounted) is set aside as any
    // other link, never replaced unseen.
    if (userData->GetRootPath().empty() || (!IsLink(path) && !userData->FileExists(kFileName)))
    {
        StartFresh();
        SelectProfile(kDefaultProfileName);
        return;
    }

    // A device, a FIFO or a larger file is never read: one would not end, the
    // other would only be refused after filling the memory.
    const DataFileRead read = ReadDataFileIn(*userData, kFileName, DataKind::Profiles);
    if (!read.read)
    {
        HV_LOG(L"profiles: \"%s\" cannot be read (%s); it is kept aside and a new one begins\n")
                .SetStyle(base::LogBlockStyle()) %
            kFileName % (read.refusal.empty() ? WhyNotOpened(path) : read.refusal);
        // The first save moves the link itself aside, never what it names.
        StartDamaged(IsLink(path) ? ResetCause::Link : ResetCause::Damaged);
        return;
    }
    const std::string& text = read.bytes;
    // Each tag is a node of the document: counted before it is parsed.
    const size_t tags = size_t(std::count(text.begin(), text.end(), '<'));
    if (tags > kMaxTags)
    {
        HV_LOG(L"profiles: \"%s\" has more tags than any profiles file; it is kept aside and a new one begins\n")
                .SetStyle(base::LogBlockStyle()) %
            kFileName;
        StartDamaged();
        return;
    }
    if (!ParseDataXml(*m_document, text, userData->GetRootPath() + kFileName))
    {
        StartDamaged();
        return;
    }
    m_root = m_document->FirstChildElement(kRoot);
    if (!m_root)
    {
        // Parsed, but not ours: the same as a damaged file.
        StartDamaged();
        return;
    }
    if (m_nameRule)
        FitNames();
    if (const char* current = m_root->Attribute(kCurrent))
    {
        SelectProfile(base::ToWide(current, 1));
        return;
    }
    // No current profile named: nothing was lost, take the first one.
    const tinyxml2::XMLElement* first = m_root->FirstChildElement(kProfile);
    SelectProfile(first ? NameOf(first) : kDefaultProfileName);
}

void Profiles::FitNames()
{
    // Compared as stored bytes: a name of many megabytes is never widened.
    const char* current = m_root->Attribute(kCurrent);
    tinyxml2::XMLElement* currentProfile = nullptr;
    std::set<std::string> taken;
    std::vector<std::pair<tinyxml2::XMLElement*, std::string>> renamed;
    for (tinyxml2::XMLElement* e = m_root->FirstChildElement(kProfile); e; e = e->NextSiblingElement(kProfile))
    {
        const char* stored = e->Attribute(kName);
        if (current && !currentProfile && stored && std::strcmp(stored, current) == 0)
            currentProfile = e;
        // Without a name the profile reads as the empty name, as before.
        if (!stored)
            continue;
        std::string fitted = m_nameRule(stored);
        if (fitted == stored)
            taken.insert(std::move(fitted));
        else
            renamed.emplace_back(e, std::move(fitted));
    }
    std::map<std::string, Numbering> numberings;
    base::LogAllowance lines(kMaxLoggedNames, L"profiles: %u more stored names renamed, not logged one by one\n");
    for (auto& [profile, fitted] : renamed)
    {
        const size_t storedBytes = std::strlen(profile->Attribute(kName));
        Numbering& numbering = numberings.try_emplace(fitted, Numbering{fitted}).first->second;
        const std::string name = UniqueName(fitted, taken, m_nameRule, numbering);
        taken.insert(name);
        if (lines.Take())
            HV_LOG(L"profiles: a stored name of %d bytes is not one a player can type; it is now \"%s\"\n") %
                static_cast<int32_t>(std::min<size_t>(storedBytes, INT32_MAX)) % base::ToWide(name, 1);
        profile->SetAttribute(kName, name.c_str());
    }
    if (currentProfile)
        m_root->SetAttribute(kCurrent, currentProfile->Attribute(kName));
    else if (current)
        m_root->SetAttribute(kCurrent, m_nameRule(current).c_str());
}

void Profiles::SelectProfile(const std::wstring& name)
{
    if (!m_root)
        Load();
    m_current = FindProfile(name);
    if (!m_current)
    {
        m_current = m_document->NewElement(kProfile);
        m_current->SetAttribute(kName, base::ToNarrow(name, 1).c_str());
        m_root->InsertEndChild(m_current);
    }
    const char* currentName = m_current->Attribute(kName);
    m_root->SetAttribute(kCurrent, currentName ? currentName : "");
}

tinyxml2::XMLElement* Profiles::FindProfile(const std::wstring& name)
{
    if (!m_root)
        return nullptr;
    for (tinyxml2::XMLElement* e = m_root->FirstChildElement(kProfile); e; e = e->NextSiblingElement(kProfile))
        if (NameOf(e) == name)
            return e;
    return nullptr;
}

std::vector<std::wstring> Profiles::GetProfileNames()
{
    std::vector<std::wstring> names;
    if (!m_root)
        return names;
    for (const tinyxml2::XMLElement* e = m_root->FirstChildElement(kProfile); e; e = e->NextSiblingElement(kProfile))
        names.push_back(NameOf(e));
    return names;
}

std::wstring Profiles::GetCurrentProfileName()
{
    return m_current ? NameOf(m_current) : std::wstring();
}

void Profiles::RemoveProfile(const std::wstring& name)
{
    tinyxml2::XMLElement* profile = FindProfile(name);
    const bool wasCurrent = profile == m_current;
    if (profile)
    {
        m_root->DeleteChild(profile);
        if (wasCurrent)
            m_current = nullptr;
    }
    if (wasCurrent)
    {
        const std::vector<std::wstring> names = GetProfileNames();
        SelectProfile(names.empty() ? kDefaultProfileName : names.front());
    }
}

void Profiles::RenameCurrentProfile(const std::wstring& name)
{
    if (!m_current)
        return;
    const std::string narrow = base::ToNarrow(name, 1);
    m_current->SetAttribute(kName, narrow.c_str());
    m_root->SetAttribute(kCurrent, narrow.c_str());
}

tinyxml2::XMLElement* Profiles::GetPurchasesElement()
{
    if (!m_document)
        Load();
    tinyxml2::XMLElement* purchases = m_document->FirstChildElement(kPurchases);
    if (!purchases)
    {
        purchases = m_document->NewElement(kPurchases);
        m_document->InsertEndChild(purchases);
    }
    return purchases;
}

int Profiles::Save()
{
    if (!m_document)
        return tinyxml2::XML_ERROR_FILE_COULD_NOT_BE_OPENED;
    const int result = WriteDocument();
    if (result != tinyxml2::XML_SUCCESS)
        HV_LOG(L"Could not save the profiles.\n").SetStyle(base::LogBlockStyle());
    return result;
}

void Profiles::ShiftDamagedFiles(const std::wstring& damaged)
{
    const auto numbered = [&damaged](int n) { return n == 0 ? damaged : damaged + L"." + std::to_wstring(n); };
    // A missing copy is no failure: the chain may have gaps after a crash.
    DeleteFileW(numbered(kKeptDamagedFiles - 1).c_str());
    SaveStepDone();
    for (int n = kKeptDamagedFiles - 2; n >= 0; --n)
    {
        MoveFileExW(numbered(n).c_str(), numbered(n + 1).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
        SaveStepDone();
    }
}

int Profiles::WriteDocument()
{
    tinyxml2::XMLPrinter printer(nullptr, false);
    m_document->Print(&printer);
    const size_t size = static_cast<size_t>(printer.CStrSize()) - 1; // without the terminator

    const std::wstring root = UserDataFileContainer::Instance()->GetRootPath();
    // No folder (never set, or its container already gone at exit): the bare
    // name would land in the current folder.
    if (root.empty())
        return tinyxml2::XML_ERROR_FILE_COULD_NOT_BE_OPENED;
    // The folder may have been removed while the game runs: made again, with
    // its parents, as at the start.
    if (!FileManager::Instance()->DoDirectoryExists(base::StripTrailingSeparators(root)))
    {
        HV_LOG(L"profiles: the user data folder \"%s\" was gone; it is made again\n") % root;
        base::CreateDirectories(root);
    }
    const std::wstring target = root + kFileName;
    const std::wstring temporary = target + L".tmp";
    const std::wstring damaged = target + L".corrupt";
    const DWORD replace = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;

    if (!WriteWholeFile(temporary, printer.CStr(), size))
    {
        DeleteFileW(temporary.c_str());
        return tinyxml2::XML_ERROR_FILE_COULD_NOT_BE_OPENED;
    }
    if (m_keepDamagedFile)
    {
        // What a player might still recover is copied aside while the damaged
        // file still stands: a crash before the replacement below leaves it in
        // place, so the next start notices the damage again. A file that cannot
        // be read is moved aside instead.
        // Once a load: a save that keeps failing must not push the older copies out.
        if (!m_damagedFilesShifted)
        {
            ShiftDamagedFiles(damaged);
            m_damagedFilesShifted = true;
        }
        const DataFileRead stored = ReadDataFileIn(*UserDataFileContainer::Instance(), kFileName, DataKind::Profiles);
        const bool copied = stored.read && WriteWholeFile(damaged, stored.bytes.data(), stored.bytes.size());
        if (!copied && !MoveFileExW(target.c_str(), damaged.c_str(), replace))
            HV_LOG(L"Could not keep the damaged profiles file.\n").SetStyle(base::LogBlockStyle());
        SaveStepDone();
    }
    const bool replaced = MoveFileExW(temporary.c_str(), target.c_str(), replace);
    SaveStepDone();
    if (!replaced)
    {
        DeleteFileW(temporary.c_str());
        return tinyxml2::XML_ERROR_FILE_COULD_NOT_BE_OPENED;
    }
    m_keepDamagedFile = false;
    return tinyxml2::XML_SUCCESS;
}
}
