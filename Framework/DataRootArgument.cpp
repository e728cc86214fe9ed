/*
 * Reads the "--data_path" option from the argument list and words why a data folder cannot be
 * used. ReadDataRootArgument looks only at the first argument and reports either the folder or a
 * refusal. DataRootRefusal turns the folder's file status into the reason shown.
 */
#include "Framework/DataRootArgument.h"

#include "Platform/Win32/Utf8.h"

#include <filesystem>
#include <system_error>

namespace framework
{
namespace
{
constexpr const wchar_t* kDataPath = L"--data_path";
} // namespace

DataRootArgument ReadDataRootArgument(const std::vector<std::wstring>& arguments)
{
    DataRootArgument argument;
    // An empty list, or any other first argument, leaves mGiven false with neither a folder nor a
    // refusal.
    if (arguments.empty() || arguments[0] != kDataPath)
        return argument;
    argument.mGiven = true;
    if (arguments.size() < 2 || arguments[1].empty())
        argument.mRefusal = L"\"--data_path\" needs a folder after it";
    else if (arguments.size() > 2)
        argument.mRefusal = L"\"--data_path\" takes one folder, but \"" + arguments[2] + L"\" follows it too";
    else
        argument.mFolder = arguments[1];
    return argument;
}

std::wstring DataRootRefusal(const std::wstring& folder)
{
    const std::wstring named = L"the data folder \"" + folder + L"\"";
    std::error_code error;
    // The error_code overload does not throw. A failed query yields type none, which falls through
    // to "cannot be opened", as does an existing folder.
    const std::filesystem::file_status status = std::filesystem::status(win32::PathToUtf8(folder.c_str()), error);
    if (status.type() == std::filesystem::file_type::not_found)
        return named + L" does not exist";
    if (status.type() != std::filesystem::file_type::none && status.type() != std::filesystem::file_type::directory)
        return named + L" is not a folder";
    return named + L" cannot be opened";
}
} // namespace framework
