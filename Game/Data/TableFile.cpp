#include "Game/Data/TableFile.h"

#include "Core/Base/FileFunctions.h"
#include "Core/File/DataFile.h"

#include <utility>

TableFile ReadTableFile(const std::wstring& path)
{
    // The refusal is only handed back: the table logs it with its own damage, once.
    file::DataFileRead read = file::ReadDataFileForItsReader(path, file::DataKind::Sheet);
    TableFile table;
    table.refusal = std::move(read.refusal);
    if (read.read)
        table.text = base::WithoutByteOrderMark(std::move(read.bytes));
    return table;
}
