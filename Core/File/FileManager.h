#pragma once

#include "Core/Base/Singletone.h"
#include "Core/File/FileManagerWin32.h"
#include "Core/File/MountTable.h"

#include <cstdint>
#include <functional>
#include <set>
#include <string>

namespace file
{
// The data-root container.
class FileManager : public base::Singletone<FileManager>, public FileManagerWin32
{
public:
    // Filled directly by the game: "nq/" -> "data.dat".
    MountTable mountTable;
    // Multiplies the layer rectangles of "layers.xml".
    float imageScale = 1.0f;
    // Read by the bitmap-font loader.
    float fontScale = 1.0f;
    // Told of every data file read whole through the data-file guard (its
    // name and bytes) before a byte of it is read; once it answers false the
    // file is not read: a load's budget is spent. Empty for none.
    using ReadMeter = std::function<bool(const std::wstring& file, uint64_t bytes)>;
    void SetReadMeter(ReadMeter meter)
    {
        mReadMeter = std::move(meter);
        mLeftUnread.clear();
    }
    const ReadMeter& GetReadMeter() const { return mReadMeter; }
    // The files the meter left unread since it was set, by their names and
    // their player's names: nothing of them is known, damage included.
    void LeaveUnread(const std::wstring& name) { mLeftUnread.insert(name); }
    bool WasLeftUnread(const std::wstring& name) const { return mLeftUnread.count(name) != 0; }

private:
    ReadMeter mReadMeter;
    std::set<std::wstring> mLeftUnread;
};
}
