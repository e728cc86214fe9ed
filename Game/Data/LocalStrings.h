#pragma once

// The localised texts by key, from "nq/strings_en.csv". A key the table lacks
// is appended as a placeholder line to the loose strings file of the data root.
#include "Core/Base/Singletone.h"
#include "Core/File/DataFile.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

class LocalStrings : public base::Singletone<LocalStrings>
{
public:
    using Table = std::map<std::wstring, std::wstring>;

    // Loads kFileName.
    LocalStrings();

    // Adds and overwrites; never removes.
    void Load(const std::wstring& path);
    // Whether a strings file gave any text and none was refused; the
    // placeholders of missing keys do not count.
    bool IsLoaded() const { return mLoaded && !mDamaged; }
    // The text with "\n" pairs turned into line feeds; a missing key is
    // reported once and answers with itself.
    std::wstring Get(const std::wstring& key);

    const Table& GetTable() const { return mTable; }

    // Enters every line of a strings file's text into the table; why the
    // text is damaged when a key or text is longer than kMaxTextBytes or a
    // line holds a zero byte (that line is left out), or a key is held twice
    // (the last line wins); empty when it is sound.
    static std::wstring Parse(const std::string& text, Table& table);
    // Appends "key;???" CR LF to the existing loose file at path; creates nothing.
    static void AppendPlaceholder(const std::wstring& path, const std::wstring& key);

    static const std::wstring kFileName;
    // Far above the shipped file (7 KB, texts of at most 52 bytes): a larger
    // file or text is damaged, and would cost seconds and hundreds of
    // megabytes at every label that shows it.
    static constexpr uint64_t kMaxFileBytes = file::kMaxStringsBytes;
    static constexpr size_t kMaxTextBytes = 4096;

private:
    Table mTable;
    bool mLoaded = false;
    bool mDamaged = false;
};

// The localised text of the key.
std::wstring LocalText(const std::wstring& key);
