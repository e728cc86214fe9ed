/*
 * Rejects a text longer than kMaxSourceBytes, then scans it once, skipping line comments, block
 * comments and strings. A stack of open brackets, with the line each one opened on, checks that
 * every closer matches the latest opener and that the depth stays within kMaxBracketDepth. The
 * first fault found is returned as one error line, and brackets inside comments and strings are
 * not counted.
 */
#include "Platform/D3DX9/SourceLimits.h"

#include <vector>

namespace d3dx9 {

namespace {

std::string LineError(int line, const std::string& what)
{
    return "error: line " + std::to_string(line) + ": " + what + "\n";
}

char ClosingOf(char opening)
{
    // Only '(', '[' and '{' are ever pushed, so any other opener is taken as '{'.
    return opening == '(' ? ')' : opening == '[' ? ']' : '}';
}

} // namespace

std::string CheckSourceLimits(const std::string& source)
{
    if (source.size() > kMaxSourceBytes)
        return "error: shader text of " + std::to_string(source.size()) + " bytes (at most " +
               std::to_string(kMaxSourceBytes) + ")\n";
    // A text cut short leaves a bracket, a comment or a string open; the
    // front end has crashed on such texts, so they never reach it.
    std::vector<char> open;
    // Kept in step with open: the line each still-open bracket started on, used in messages.
    std::vector<int> openLines;
    int line = 1;
    const size_t size = source.size();
    for (size_t i = 0; i < size; ++i)
    {
        const char c = source[i];
        const char next = i + 1 < size ? source[i + 1] : '\0';
        if (c == '\n')
            ++line;
        else if (c == '/' && next == '/')
        {
            // Stops on the character before the newline, so the loop's ++i lands on the newline
            // and counts it.
            while (i + 1 < size && source[i + 1] != '\n')
                ++i;
        }
        else if (c == '/' && next == '*')
        {
            const int startLine = line;
            const size_t end = source.find("*/", i + 2);
            if (end == std::string::npos)
                return LineError(startLine, "comment never closed");
            for (size_t k = i; k < end; ++k)
                line += source[k] == '\n';
            i = end + 1;
        }
        else if (c == '"')
        {
            const int startLine = line;
            ++i;
            // A backslash skips the next character, so \" does not end the string. A trailing
            // backslash pushes i past size, which the test below catches. On success i rests on
            // the closing quote.
            while (i < size && source[i] != '"' && source[i] != '\n')
                i += source[i] == '\\' ? 2 : 1;
            if (i >= size || source[i] != '"')
                return LineError(startLine, "string never closed");
        }
        else if (c == '(' || c == '[' || c == '{')
        {
            // Checked before the push: with the limit 256, the 257th bracket open at once fails.
            if (open.size() >= size_t(kMaxBracketDepth))
                return LineError(line, "brackets nested more than " + std::to_string(kMaxBracketDepth) +
                                           " deep");
            open.push_back(c);
            openLines.push_back(line);
        }
        else if (c == ')' || c == ']' || c == '}')
        {
            if (open.empty())
                return LineError(line, std::string("'") + c + "' closes no bracket");
            if (ClosingOf(open.back()) != c)
                return LineError(line, std::string("'") + c + "' closes '" + open.back() + "' of line " +
                                           std::to_string(openLines.back()));
            open.pop_back();
            openLines.pop_back();
        }
    }
    // Of several unclosed brackets, the innermost, which was opened last, is reported.
    if (!open.empty())
        return LineError(openLines.back(), std::string("'") + open.back() + "' never closed");
    return std::string();
}

} // namespace d3dx9
