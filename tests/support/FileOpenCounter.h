#pragma once

// Counts the opens of one file of a folder, as the kernel reports them: how
// often a program read the file, whatever way it took to it.
#include <filesystem>
#include <string>

namespace hvtest
{
class FileOpenCounter
{
public:
    FileOpenCounter(const std::filesystem::path& folder, std::string file);
    ~FileOpenCounter();
    FileOpenCounter(const FileOpenCounter&) = delete;
    FileOpenCounter& operator=(const FileOpenCounter&) = delete;

    // The opens so far (two opens of the file at once may count as one).
    int Opens();

private:
    int mWatch;
    std::string mFile;
    int mOpens = 0;
};
} // namespace hvtest
