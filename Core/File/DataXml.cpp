/*
 * Parses a data file's XML through the bounded parse and, on refusal, logs the parser's UTF-8
 * reason, widened, as damage of the file.
 */
#include "Core/File/DataXml.h"

#include "Core/Base/TextEncoding.h"
#include "Core/File/DataFile.h"
#include "Xml/BoundedParse.h"

namespace file
{
bool ParseDataXml(tinyxml2::XMLDocument& document, const std::string& text, const std::wstring& path)
{
    std::string why;
    if (xml::ParseBounded(document, text, &why))
        return true;
    LogDamagedDataFile(path, base::Utf8ToWide(why));
    return false;
}
} // namespace file
