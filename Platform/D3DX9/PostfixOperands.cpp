/*
 * Splits the text into tokens with their line numbers, then walks them once, keeping a set of
 * names seen right after a word or a comma. The first '++' or '--' that follows a number, or
 * follows a name that is not in that set and not after a dot, returns an error line with its line
 * number. Whether a name is declared is judged only from the token before it: the set has no
 * scopes and never loses a name.
 */
#include "Platform/D3DX9/PostfixOperands.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <vector>

namespace d3dx9 {

namespace {

// One token's text and the line it starts on, counted from 1.
struct Token
{
    std::string text;
    int line;
};

bool IsWordStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsWordPart(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The text's tokens without comments and strings; "++" and "--" are one token.
std::vector<Token> Tokens(const std::string& source)
{
    std::vector<Token> tokens;
    int line = 1;
    const size_t size = source.size();
    for (size_t i = 0; i < size;)
    {
        const char c = source[i];
        const char next = i + 1 < size ? source[i + 1] : '\0';
        if (c == '\n')
        {
            ++line;
            ++i;
        }
        else if (std::isspace(static_cast<unsigned char>(c)))
            ++i;
        else if (c == '/' && next == '/')
            i = std::min(source.find('\n', i), size);
        else if (c == '/' && next == '*')
        {
            // An unclosed comment runs to the end of the text: min turns find's npos into size,
            // and newlines inside the comment still count toward the lines of later tokens.
            const size_t end = std::min(source.find("*/", i + 2), size);
            for (size_t k = i; k < end; ++k)
                line += source[k] == '\n';
            i = std::min(end + 2, size);
        }
        else if (c == '"')
        {
            size_t k = i + 1;
            // A backslash skips the escaped character, and a newline also stops the string; k may
            // pass size, which the min below caps. A string yields no token.
            while (k < size && source[k] != '"' && source[k] != '\n')
                k += source[k] == '\\' ? 2 : 1;
            i = std::min(k + 1, size);
        }
        else if (IsWordStart(c) || std::isdigit(static_cast<unsigned char>(c)))
        {
            size_t k = i + 1;
            // A token that starts with a digit may hold dots, so "1.5f" stays one token. A word
            // stops at a dot, so "a.x" gives "a", ".", "x".
            while (k < size && (IsWordPart(source[k]) || (source[k] == '.' && !IsWordStart(c))))
                ++k;
            tokens.push_back({source.substr(i, k - i), line});
            i = k;
        }
        else if ((c == '+' || c == '-') && next == c)
        {
            tokens.push_back({source.substr(i, 2), line});
            i += 2;
        }
        else
        {
            tokens.push_back({std::string(1, c), line});
            ++i;
        }
    }
    return tokens;
}

// Words after which a name is used, not declared.
bool IsStatementWord(const std::string& word)
{
    return word == "return" || word == "else" || word == "do" || word == "case";
}

} // namespace

std::string CheckPostfixOperands(const std::string& source)
{
    const std::vector<Token> tokens = Tokens(source);
    // A name counts as declared once it follows a type (any word) or a comma.
    std::set<std::string> declared;
    for (size_t k = 0; k < tokens.size(); ++k)
    {
        const std::string& word = tokens[k].text;
        const bool postfix = k + 1 < tokens.size() && (tokens[k + 1].text == "++" || tokens[k + 1].text == "--");
        // A number is no variable: its postfix crashes the front end the same way.
        if (postfix && std::isdigit(static_cast<unsigned char>(word[0])))
            return "error: line " + std::to_string(tokens[k].line) + ": '" + tokens[k + 1].text + "' of the number " +
                   word + "\n";
        // Every token has at least one character, so word[0] exists; punctuation and "++" tokens
        // go no further.
        if (!IsWordStart(word[0]))
            continue;
        // The first token has nothing before it: the empty string passes neither test below.
        const std::string& before = k > 0 ? tokens[k - 1].text : std::string();
        // For "float x; return x++;" the first x follows "float" and is declared, so the second
        // passes. In "return y++;" with y never declared before, y follows "return" and is not
        // added, so it fails. The name is added before the check, so "int i++" passes.
        if (before == "," || (!before.empty() && IsWordStart(before[0]) && !IsStatementWord(before)))
            declared.insert(word);
        // A member or a swizzle belongs to the name before the dot.
        if (postfix && before != "." && declared.count(word) == 0)
            return "error: line " + std::to_string(tokens[k].line) + ": '" + tokens[k + 1].text + "' of '" + word +
                   "', which is not declared before\n";
    }
    return std::string();
}

} // namespace d3dx9
