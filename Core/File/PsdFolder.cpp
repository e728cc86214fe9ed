#include "Core/File/PsdFolder.h"

#include "Core/App/Application.h"
#include "Core/Base/DecimalNumber.h"
#include "Core/Base/LogMessage.h"
#include "Core/Base/LookupMiss.h"
#include "Core/Base/NormalizePath.h"
#include "Core/Base/Paths.h"
#include "Core/Base/Stream.h"
#include "Core/Base/TextEncoding.h"
#include "Core/Base/WholeNumber.h"
#include "Core/File/FileContainer.h"
#include "Core/File/FileInfo.h"
#include "Core/File/FileManager.h"
#include "Core/File/ImageFileInfo.h"
#include "Core/File/DataFile.h"
#include "Core/File/DataXml.h"
#include "Core/Math/MathFunctions.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string_view>
#include <tinyxml2.h>

namespace file
{
namespace
{
constexpr const wchar_t* kLayerListName = L"/layers.xml";
const wchar_t* const kPictureExtensions[] = {L"", L".dds", L".jpg", L".gif", L".png", L".tga"};
constexpr int kPictureExtensionCount = 6;
// Floats in [low, high) truncate to an int; others saturate.
constexpr float kIntRangeLow = -2147483648.0f;
constexpr float kIntRangeHigh = 2147483648.0f;

// The runtime's single-byte lower-casing: only A to Z change.
std::wstring LowerAscii(std::wstring s)
{
    for (wchar_t& c : s)
        if (c >= L'A' && c <= L'Z')
            c = c - L'A' + L'a';
    return s;
}

std::wstring GroupPrefix(const std::wstring& group)
{
    return LowerAscii(base::NormalizePath(group));
}

bool StartsWith(const std::wstring& s, const std::wstring& prefix)
{
    return s.compare(0, prefix.size(), prefix) == 0;
}

// Names of parts split by single '/', none of them "." or "..": a layer's
// picture lies in its folder, named as the layer is.
bool IsPlainName(const std::wstring& name)
{
    if (name.find(L'\\') != std::wstring::npos)
        return false;
    for (size_t begin = 0;;)
    {
        const size_t end = std::min(name.find(L'/', begin), name.size());
        const std::wstring_view part(name.data() + begin, end - begin);
        if (part.empty() || part == L"." || part == L"..")
            return false;
        if (end == name.size())
            return true;
        begin = end + 1;
    }
}

// An absent attribute reads `absent`; a written one is a whole number of the
// int range, else `why` says so (a lenient read takes "nan" as 0 and wraps
// 2147483648 round to a negative side).
int IntAttribute(const tinyxml2::XMLElement* e, const char* name, int absent, std::wstring& why)
{
    const char* text = e->Attribute(name);
    if (text == nullptr)
        return absent;
    int64_t value = 0;
    if (ParseWholeNumber(text, value) && value >= std::numeric_limits<int32_t>::min() &&
        value <= std::numeric_limits<int32_t>::max())
        return static_cast<int>(value);
    if (why.empty())
        why = base::ToWide(name, 1) + L" \"" + base::ToWide(text, 1) + L"\" is no whole number of the int range";
    return absent;
}

// "marker" says a layer has no picture by design (a point, a place for a
// text): "1" so, "0" or absent a layer drawn from its picture.
bool MarkerAttribute(const tinyxml2::XMLElement* e, std::wstring& why)
{
    const char* text = e->Attribute("marker");
    if (text == nullptr)
        return false;
    if (std::string_view(text) == "1")
        return true;
    if (std::string_view(text) != "0" && why.empty())
        why = L"marker \"" + base::ToWide(text, 1) + L"\" is neither 0 nor 1";
    return false;
}

// The application's image scale, 1 before the application exists. Not checked
// by the sanitizer's type test, which would link the whole application into
// every program that reads a layered image.
__attribute__((no_sanitize("vptr"))) float ApplicationImageScale()
{
    const app::Application* application = app::Application::Existing();
    return application ? application->mImageScale : 1.0f;
}

// An absent attribute reads `absent`; a written one is a decimal number, else
// `why` says so. nan and the infinities read as themselves: no part of any
// atlas, they are left to the sprite sets' check and the texture's clamp.
double DoubleAttribute(const tinyxml2::XMLElement* e, const char* name, double absent, std::wstring& why)
{
    const char* text = e->Attribute(name);
    if (text == nullptr)
        return absent;
    double value = 0.0;
    if (ParseDecimalNumber(text, value))
        return value;
    if (e->QueryDoubleAttribute(name, &value) == tinyxml2::XML_SUCCESS && !std::isfinite(value))
        return value;
    if (why.empty())
        why = base::ToWide(name, 1) + L" \"" + base::ToWide(text, 1) + L"\" is no number";
    return absent;
}
}

PsdFolder::PsdFolder(const std::wstring& path, FileContainer* owner)
    : ImageContainer(path, owner)
{
    ReadLayers();
}

void PsdFolder::ReadLayers()
{
    const std::wstring path = m_path + kLayerListName;
    const DataFileRead read = ReadDataFileIn(*m_owner, path, DataKind::Description);
    const std::string& text = read.bytes;
    if (!read.read || text.empty())
        return;
    tinyxml2::XMLDocument doc(true);
    if (!ParseDataXml(doc, text, m_owner->CallerPath(path)))
        return;
    const tinyxml2::XMLElement* root = doc.FirstChildElement("Layers");
    if (!root)
        return;

    const float fileScale = FileManager::Instance()->imageScale;
    const float appScale = ApplicationImageScale();
    bool clamped = false;
    // The first number that does not read: the list is damaged and gives no layer.
    std::wstring why;
    for (const tinyxml2::XMLElement* e = root->FirstChildElement("Layer"); e; e = e->NextSiblingElement("Layer"))
    {
        const char* name = e->Attribute("name");
        if (!name)
            break;
        if (m_order.size() == kMaxLayers)
        {
            why = L"more than " + std::to_wstring(kMaxLayers) + L" layers";
            break;
        }
        // A damaged or hand-edited layout may hold coordinates whose scaled value
        // leaves the int range; they saturate and the layer stays.
        auto scaled = [&](const char* attribute) {
            const float value = static_cast<float>(IntAttribute(e, attribute, 0, why)) * fileScale;
            if (!(value >= kIntRangeLow && value < kIntRangeHigh))
                clamped = true;
            return math::TruncateToInt32(value);
        };
        // Absent opacity, index and atlas corners mean an opaque layer at index 0
        // covering the whole atlas.
        const bool marker = MarkerAttribute(e, why);
        base::ImageInfo layer(base::ToWide(name, 1), scaled("x"), scaled("y"), scaled("width"), scaled("height"),
                              IntAttribute(e, "opacity", 255, why), IntAttribute(e, "ind", 0, why), !marker, false,
                              appScale);
        if (const char* atlas = e->Attribute("atlas"))
        {
            if (marker && why.empty())
                why = L"a marker has no picture, in an atlas or not";
            const double tu1 = DoubleAttribute(e, "tu1", 0.0, why);
            const double tv1 = DoubleAttribute(e, "tv1", 0.0, why);
            const double tu2 = DoubleAttribute(e, "tu2", 1.0, why);
            const double tv2 = DoubleAttribute(e, "tv2", 1.0, why);
            layer.fromAtlas = true;
            layer.atlasName = GetChildPath() + base::ToWide(atlas, 1);
            layer.u = static_cast<float>(tu1);
            layer.v = static_cast<float>(1.0 - tv2);
            layer.du = static_cast<float>(tu2 - tu1);
            layer.dv = static_cast<float>(tv2 - tv1);
        }
        if (!why.empty())
        {
            why = L"layer " + layer.name + L": " + why;
            break;
        }
        const auto it = m_layers.emplace(layer.name, layer).first;
        m_order.push_back(&it->second);
    }
    if (!why.empty())
    {
        LogDamagedDataFile(m_owner->CallerPath(path), why);
        m_layers.clear();
        m_order.clear();
        return;
    }
    m_byName.clear();
    m_byName.reserve(m_order.size());
    for (size_t i = 0; i < m_order.size(); ++i)
        m_byName.push_back({&m_order[i]->name, uint32_t(i)});
    std::stable_sort(m_byName.begin(), m_byName.end(),
                     [](const Placed& a, const Placed& b) { return *a.name < *b.name; });
    if (clamped)
        HV_LOG(L"Layer rectangles out of range were clamped in '%s'\n") % (m_path + L"/layers.xml");
    m_listRead = true;
}

base::Stream* PsdFolder::OpenStream(const std::wstring& name)
{
    return m_owner->OpenStream(m_path + L"/" + name);
}

base::StreamCreator* PsdFolder::OpenStreamCreator(const std::wstring& name)
{
    return m_owner->OpenStreamCreator(m_path + L"/" + name);
}

ImageFileInfo* PsdFolder::OpenChild(const std::wstring& name, const wchar_t* const* extensions, int count,
                                    int* foundIndex)
{
    const auto it = m_layers.find(name);
    if (it == m_layers.end())
    {
        base::ReportLookupMiss(base::LookupMissKind::Layer, CallerLayerPath(name));
        return nullptr;
    }
    std::wstring path = name;
    if (!it->second.fromAtlas && HasExtensionList(extensions, count))
    {
        // A marker's picture is looked for nowhere: it has none.
        if (!it->second.hasImage)
            return nullptr;
        int found = 0;
        if (!FindPicture(name, extensions, count, &found))
            return nullptr;
        if (foundIndex)
            *foundIndex = found;
        path += extensions[found];
    }
    return new ImageFileInfo(base::GetBaseName(path), path, this, m_owner->IsPacked(), it->second);
}

bool PsdFolder::FindPicture(const std::wstring& name, const wchar_t* const* extensions, int count, int* found)
{
    // Asked of the disk each time: a picture written since the last look is
    // found, one removed since is missing. Names of odd parts would leave the
    // folder or name one picture twice: they name none.
    return IsPlainName(name) && m_owner->FileExists(m_path + L"/" + name, extensions, count, found);
}

base::ImageInfo* PsdFolder::LookUpLayer(const std::wstring& name)
{
    const auto it = m_layers.find(name);
    return it == m_layers.end() ? nullptr : &it->second;
}

base::ImageInfo* PsdFolder::GetLayer(int index)
{
    if (index < 0 || index >= static_cast<int>(m_order.size()))
        return nullptr;
    return m_order[index];
}

int PsdFolder::GetLayerCount()
{
    return static_cast<int>(m_order.size());
}

HVResultEnum PsdFolder::ListLayers(const std::wstring& group, bool recursive, std::vector<std::wstring>& out,
                                   bool strip)
{
    if (!m_listRead)
        return HV_FAIL;
    const std::wstring g = GroupPrefix(group);
    // The names that start with the prefix lie together in name order; they
    // are given in reading order.
    std::vector<uint32_t> places;
    auto it = std::lower_bound(m_byName.begin(), m_byName.end(), g,
                               [](const Placed& placed, const std::wstring& prefix) { return *placed.name < prefix; });
    for (; it != m_byName.end() && StartsWith(*it->name, g); ++it)
    {
        if (!recursive && it->name->find(L'/', g.size()) != std::wstring::npos)
            continue;
        places.push_back(it->place);
    }
    std::sort(places.begin(), places.end());
    for (const uint32_t place : places)
    {
        const std::wstring& name = m_order[place]->name;
        out.push_back(strip ? name.substr(g.size()) : name);
    }
    return HV_OK;
}

HVResultEnum PsdFolder::ListGroups(const std::wstring& group, std::vector<std::wstring>& out, bool strip)
{
    if (!m_listRead)
        return HV_FAIL;
    const std::wstring g = GroupPrefix(group);
    std::wstring last;
    bool any = false;
    // Names of one subgroup are adjacent in name order.
    for (auto it = m_layers.lower_bound(g); it != m_layers.end() && StartsWith(it->first, g); ++it)
    {
        const size_t slash = it->first.find(L'/', g.size());
        if (slash == std::wstring::npos)
            continue;
        std::wstring sub = it->first.substr(g.size(), slash - g.size());
        if (any && sub == last)
            continue;
        out.push_back(strip ? sub : g + sub);
        last = std::move(sub);
        any = true;
    }
    return HV_OK;
}

bool PsdFolder::HasLayer(const std::wstring& name)
{
    return m_layers.count(LowerAscii(name)) != 0;
}

bool PsdFolder::LayerFileExists(const std::wstring& name)
{
    return FindPicture(name, kPictureExtensions, kPictureExtensionCount, nullptr);
}

namespace
{
// Whether anything, a link included, stands at the data-root path on the disk.
bool StandsOnDisk(const std::wstring& path)
{
    std::error_code error;
    return std::filesystem::symlink_status(base::WideToUtf8(path), error).type() != std::filesystem::file_type::not_found &&
           !error;
}
} // namespace

std::wstring PsdFolder::LayerFileName(const std::wstring& name)
{
    if (!IsPlainName(name))
        return std::wstring();
    const std::wstring path = m_path + L"/" + name;
    for (int i = 0; i < kPictureExtensionCount; ++i)
    {
        const std::wstring file = path + kPictureExtensions[i];
        // The first of the names a picture is looked for by, whatever stands
        // there: a link refused as leaving the data is named as the player has it.
        if (m_owner->FileExists(file) || m_owner->DirectoryExists(file) || StandsOnDisk(file))
            return m_owner->CallerPath(file);
    }
    return std::wstring();
}

std::wstring PsdFolder::ListFileName() const
{
    return m_owner->CallerPath(m_path + kLayerListName);
}

bool PsdFolder::HasGroup(const std::wstring& group)
{
    const std::wstring g = GroupPrefix(group);
    for (auto it = m_layers.lower_bound(g); it != m_layers.end() && StartsWith(it->first, g); ++it)
        if (it->first.find(L'/', g.size()) != std::wstring::npos)
            return true;
    return false;
}
}
