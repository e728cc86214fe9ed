#pragma once

// The one way into a data file: it is opened through the file manager (loose
// or inside a pack) and refused, before a byte of it is read or allocated,
// when it is not a regular file (a folder, a FIFO, a device) or holds more
// than the cap of its kind. A refusal logs one line naming the file as the
// player has it and why.
#include <cstdint>
#include <memory>
#include <string>

namespace base
{
class Stream;
}

namespace file
{
class FileContainer;

// What a data file holds. Each kind has its cap, far above the largest
// shipped file of the kind, small enough that a damaged file of that size
// costs little.
enum class DataKind
{
    Level,          // a level's description
    Sheet,          // a table: a balance or setup sheet (.csv), the unlocks, the upgrades
    Strings,        // the strings file
    Description,    // an XML description: layers.xml, game.xml, tutorial
    Font,           // a bitmap font's .fnt text
    ParticleLibrary,
    Shader,         // one shader source
    PathCache,
    Animation,      // an animation or mesh library
    Sound,          // a whole sound sample
    Music,          // a streamed music file
    Video,          // the streamed intro video
    LogoList,
    Picture,
    LayeredImage,   // a layered-image (.psd) document
    Pack,           // data.dat
    Profiles,       // the players' saved progress
};

constexpr uint64_t kKiB = 1024;
constexpr uint64_t kMiB = 1024 * kKiB;

constexpr uint64_t kMaxLevelFileBytes = 128 * kKiB;
constexpr uint64_t kMaxSheetBytes = 1 * kMiB;
constexpr uint64_t kMaxStringsBytes = 1 * kMiB;
constexpr uint64_t kMaxDescriptionBytes = 8 * kMiB;
constexpr uint64_t kMaxFontBytes = 4 * kMiB;
constexpr uint64_t kMaxParticleLibraryBytes = 8 * kMiB;
// A source far longer than any shader the compiler is meant to see: a large
// one costs the compiler a hundred times its size.
constexpr uint64_t kMaxShaderBytes = 256 * kKiB;
constexpr uint64_t kMaxPathCacheBytes = 4 * kMiB;
constexpr uint64_t kMaxAnimationBytes = 8 * kMiB;
constexpr uint64_t kMaxSoundBytes = 16 * kMiB;
constexpr uint64_t kMaxMusicBytes = 64 * kMiB;
constexpr uint64_t kMaxVideoBytes = 128 * kMiB;
constexpr uint64_t kMaxLogoListBytes = 64 * kKiB;
constexpr uint64_t kMaxPictureBytes = 32 * kMiB;
constexpr uint64_t kMaxLayeredImageBytes = 256 * kMiB;
// A pack's entries are read through a signed 32-bit offset.
constexpr uint64_t kMaxPackBytes = 0x7FFFFFFF;
constexpr uint64_t kMaxProfilesBytes = 16 * kMiB;

constexpr uint64_t DataCap(DataKind kind)
{
    switch (kind)
    {
    case DataKind::Level: return kMaxLevelFileBytes;
    case DataKind::Sheet: return kMaxSheetBytes;
    case DataKind::Strings: return kMaxStringsBytes;
    case DataKind::Description: return kMaxDescriptionBytes;
    case DataKind::Font: return kMaxFontBytes;
    case DataKind::ParticleLibrary: return kMaxParticleLibraryBytes;
    case DataKind::Shader: return kMaxShaderBytes;
    case DataKind::PathCache: return kMaxPathCacheBytes;
    case DataKind::Animation: return kMaxAnimationBytes;
    case DataKind::Sound: return kMaxSoundBytes;
    case DataKind::Music: return kMaxMusicBytes;
    case DataKind::Video: return kMaxVideoBytes;
    case DataKind::LogoList: return kMaxLogoListBytes;
    case DataKind::Picture: return kMaxPictureBytes;
    case DataKind::LayeredImage: return kMaxLayeredImageBytes;
    case DataKind::Pack: return kMaxPackBytes;
    case DataKind::Profiles: return kMaxProfilesBytes;
    }
    return 0;
}

// The file's name as the player has it: a path answered by a mounted pack
// becomes "data.dat (nq/strings_en.csv)", any other path stays as it is.
std::wstring PlayerFileName(const std::wstring& path);

// Why the opened stream may not be read as a file of the kind, or "" when it
// may: not a regular file, empty, or above the cap.
std::wstring RefusalOf(const base::Stream& stream, DataKind kind);

// What a file the data name and the data root lacks is said to be.
inline constexpr const wchar_t* kMissingFile = L"missing";
// Logs "<file> is damaged: <why>" for the file named as the player has it
// ("<file> is empty" for an empty one, "<file> is missing" for kMissingFile).
void LogDamagedDataFile(const std::wstring& path, const std::wstring& why);
// For a name the file manager could not open with any of the extensions: logs
// it as damaged when something stands in its place (a folder, a link that
// leads to no file: dangling, a loop, a chain longer than is followed); a
// name simply missing is not said.
void LogUnopenedDataFile(const std::wstring& path, const wchar_t* const* extensions = nullptr, int count = 0);

// A stream on the file of the data root (or its pack) when it may be read as
// the kind; otherwise null, and a log line unless the file is simply missing.
// The extensions are tried in order, as FileContainer::Open does.
std::unique_ptr<base::Stream> OpenDataFile(const std::wstring& path, DataKind kind,
                                           const wchar_t* const* extensions = nullptr, int count = 0,
                                           int* foundIndex = nullptr);
// The same for a file the data or the code names and the game plays on
// without (a sound of a sound tag, an animation, the intro video): a missing
// one is logged too, as what is skipped always is.
std::unique_ptr<base::Stream> OpenNamedDataFile(const std::wstring& path, DataKind kind,
                                                const wchar_t* const* extensions = nullptr, int count = 0,
                                                int* foundIndex = nullptr);
// The same through another container (a pack, the user-data folder).
std::unique_ptr<base::Stream> OpenDataFileIn(FileContainer& container, const std::wstring& path, DataKind kind);
// The same for a loose file of the data root, even under a mounted prefix.
std::unique_ptr<base::Stream> OpenLooseDataFile(const std::wstring& path, DataKind kind);
// The same for a stream opened otherwise (a layer of a layered image), named path.
std::unique_ptr<base::Stream> AcceptDataStream(base::Stream* opened, const std::wstring& path, DataKind kind);

// The whole of a stream one of the above gave: false, bytes empty and a log
// line naming the path when a read falls short.
bool ReadDataStream(base::Stream& stream, const std::wstring& path, std::string& bytes);

// A data file read whole, or why it was not.
struct DataFileRead
{
    // The file's bytes; empty unless it was read (an empty file is read).
    std::string bytes;
    // Why the file was refused or not read whole, as logged; empty when it
    // was read or is missing.
    std::wstring refusal;
    // Whether the bytes are the whole file.
    bool read = false;
};

// The file, opened and checked once. An empty file is read (with a log line):
// its reader says whether that is damage.
DataFileRead ReadDataFile(const std::wstring& path, DataKind kind, const wchar_t* const* extensions = nullptr,
                          int count = 0, int* foundIndex = nullptr);
// The same through another container (a pack, the user-data folder).
DataFileRead ReadDataFileIn(FileContainer& container, const std::wstring& path, DataKind kind);
// The same, but a refusal is only handed back: its reader reports it, with
// whatever else it finds wrong in the file, in one line.
DataFileRead ReadDataFileForItsReader(const std::wstring& path, DataKind kind);
} // namespace file
