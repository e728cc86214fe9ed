#pragma once

// The data root "--data_path" names. A folder that cannot be used stops the
// start: the game would otherwise run on whatever folder it was started in.
#include <string>
#include <vector>

namespace framework
{
struct DataRootArgument
{
    // The first argument is "--data_path".
    bool mGiven = false;
    std::wstring mFolder;
    // Why the command line names no folder; empty when it names one.
    std::wstring mRefusal;
};

DataRootArgument ReadDataRootArgument(const std::vector<std::wstring>& arguments);

// Why a folder the program could not enter is no data root.
std::wstring DataRootRefusal(const std::wstring& folder);
} // namespace framework
