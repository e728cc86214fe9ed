/*
 * Tests for reading the data-folder option from the command line and for the refusal message given
 * for an unusable folder. ReadDataRootArgument reports whether --data_path was given, its folder,
 * and a refusal text when the folder is empty, missing or followed by more arguments.
 * DataRootRefusal builds the message for a folder that is missing or is not a folder.
 */
#include "Framework/DataRootArgument.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
using framework::DataRootArgument;
using framework::ReadDataRootArgument;

TEST(DataRootArgument, CommandLinesTable)
{
    struct Row
    {
        const char* name;
        std::vector<std::wstring> arguments;
        bool given;
        std::wstring folder;
        std::wstring refusal;
    };
    // The option only counts as the first argument: after --pack it is ignored. An empty folder is
    // refused the same way as none. When more than one argument follows, the refusal quotes the
    // first extra one, even if it is empty.
    const Row rows[] = {
        {"none", {}, false, L"", L""},
        {"pack mode", {L"--pack", L"nq"}, false, L"", L""},
        {"not the first argument", {L"--pack", L"--data_path", L"x"}, false, L"", L""},
        {"one folder", {L"--data_path", L"../my data"}, true, L"../my data", L""},
        {"no folder", {L"--data_path"}, true, L"", L"\"--data_path\" needs a folder after it"},
        {"an empty folder", {L"--data_path", L""}, true, L"", L"\"--data_path\" needs a folder after it"},
        {"two folders", {L"--data_path", L"a", L"b"}, true, L"", L"\"--data_path\" takes one folder, but \"b\" follows it too"},
        {"three more", {L"--data_path", L"a", L"", L"c"}, true, L"", L"\"--data_path\" takes one folder, but \"\" follows it too"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        const DataRootArgument argument = ReadDataRootArgument(row.arguments);
        EXPECT_EQ(argument.mGiven, row.given);
        EXPECT_EQ(argument.mFolder, row.folder);
        EXPECT_EQ(argument.mRefusal, row.refusal);
    }
}

TEST(DataRootArgument, RefusalNamesWhatIsWrongWithTheFolder)
{
    // The temporary folder holds a single file, so each row's path is either missing, or is that
    // file, or passes through it.
    hvtest::TempFolder data;
    data.Write("file.txt", "x");
    const std::wstring root = data.Wide();
    const struct
    {
        std::wstring folder;
        const wchar_t* says;
    } rows[] = {
        {root + L"missing", L"does not exist"},
        {root + L"missing/below", L"does not exist"},
        {root + L"file.txt", L"is not a folder"},
        {L"/dev/null", L"is not a folder"},
        {root + L"file.txt/below", L"does not exist"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(framework::DataRootRefusal(row.folder), L"the data folder \"" + row.folder + L"\" " + row.says);
}
} // namespace
