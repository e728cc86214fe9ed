/*
 * Builds each style's opening div from its class name. The two shared styles are function-local
 * statics, made on first use.
 */
#include "Core/Base/LogBlockStyle.h"

namespace base
{
LogBlockStyle::LogBlockStyle() : LogBlockStyle(std::wstring()) {}

// An empty class name gives <div class=""> for the default style.
LogBlockStyle::LogBlockStyle(const std::wstring& className)
    : mPrefix(L"<div class=\"" + className + L"\">"), mSuffix(L"</div>")
{
}

const LogBlockStyle& LogBlockStyle::Default()
{
    static const LogBlockStyle plain;
    return plain;
}

const LogBlockStyle& LogBlockStyle::Block()
{
    static const LogBlockStyle block(L"block");
    return block;
}
} // namespace base
