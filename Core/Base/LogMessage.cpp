/*
 * Gathers one entry's arguments into one formatter per output, with HTML outputs first. When the
 * message is destroyed, it writes each output's finished text wrapped in that record's prefix and
 * suffix. Styles touch only the HTML records, and mHtmlCount marks where the plain ones begin. The
 * macro's constructor sets a starting style that the first SetStyle replaces.
 */
#include "Core/Base/LogMessage.h"

#include "Core/Base/HtmlEscape.h"

#include <cstring>

namespace base
{
namespace
{
// Cut to the buffer and always terminated.
template <size_t N>
void CopyCut(char (&buffer)[N], const char* text)
{
    if (text == nullptr)
        text = "";
    std::strncpy(buffer, text, N - 1);
    // strncpy writes no terminator when the text fills N-1 bytes or more, so the last byte is set
    // by hand. A 300-byte file name keeps its first 255 bytes.
    buffer[N - 1] = '\0';
}
} // namespace

LogMessage::LogMessage(Log& log, const wchar_t* format, const char* file, const char* timestamp,
                       const char* function, int line)
    : LogMessage(log, std::wstring(format != nullptr ? format : L""), file, timestamp, function, line)
{
}

LogMessage::LogMessage(Log& log, const std::wstring& format, const char* file, const char* timestamp,
                       const char* function, int line)
    : mLine(line)
{
    CopyCut(mFile, file);
    CopyCut(mTimestamp, timestamp);
    CopyCut(mFunction, function);
    mRecords.reserve(log.HtmlOutputs().size() + log.TextOutputs().size());
    for (LogOutput* output : log.HtmlOutputs())
        mRecords.push_back(std::make_unique<Record>(format, output));
    // The count taken between the two loops is where the plain records start. SetStyle and the
    // destructor both depend on this order.
    mHtmlCount = mRecords.size();
    for (LogOutput* output : log.TextOutputs())
        mRecords.push_back(std::make_unique<Record>(format, output));
}

LogMessage::LogMessage(Log& log, const std::wstring& format, const char* file, const char* timestamp,
                       const char* function, int line, const LogBlockStyle& initialStyle)
    : LogMessage(log, format, file, timestamp, function, line)
{
    SetStyle(initialStyle);
    mStyleReplaceable = true;
}

LogMessage::~LogMessage()
{
    for (size_t i = 0; i < mRecords.size(); ++i)
    {
        Record& record = *mRecords[i];
        record.mFormat.Finish();
        // The page's own markup is the style's; the text is only ever text.
        const std::wstring& text = record.mFormat.GetText();
        // Only the first mHtmlCount records are escaped. Plain records keep the formatted text
        // with an empty prefix and suffix, since SetStyle never touches them.
        record.mOutput->Write(record.mPrefix + (i < mHtmlCount ? EscapeHtml(text) : text) + record.mSuffix);
    }
}

LogMessage& LogMessage::SetStyle(const LogBlockStyle& style)
{
    for (size_t i = 0; i < mHtmlCount; ++i)
    {
        Record& record = *mRecords[i];
        // Trace: the macro's constructor sets the default div and marks it replaceable. A
        // following SetStyle(Block) first clears that </div>, so the entry ends as a single block
        // div.
        if (mStyleReplaceable)
            record.mSuffix.clear();
        record.mPrefix = style.mPrefix;
        record.mSuffix = style.mSuffix + record.mSuffix;
    }
    mStyleReplaceable = false;
    return *this;
}

template <class T>
LogMessage& LogMessage::Bind(const T& value)
{
    // The records run the very formatter base::Format is.
    for (const auto& record : mRecords)
        record->mFormat % value;
    return *this;
}

LogMessage& LogMessage::operator%(int32_t value) { return Bind(value); }
LogMessage& LogMessage::operator%(uint32_t value) { return Bind(value); }
LogMessage& LogMessage::operator%(float value) { return Bind(value); }
LogMessage& LogMessage::operator%(const std::wstring& text) { return Bind(text); }
} // namespace base
