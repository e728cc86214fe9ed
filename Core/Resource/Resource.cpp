/*
 * Tracks a resource's load state around the type's own DoLoad and DoUnLoad, which change the
 * loaded flag only when they return HV_OK.
 */
#include "Core/Resource/Resource.h"

#include "Core/Base/LogMessage.h"

namespace resource
{
HVResultEnum Resource::Init(const std::wstring& name)
{
    m_name = name;
    return OnInit();
}

HVResultEnum Resource::Load()
{
    if (m_loaded)
    {
        HV_LOG(L"Trying to Load already loaded resource '%s'.\n").SetStyle(base::LogBlockStyle::Block()) % m_name;
        // A repeat load counts as success.
        return HV_OK;
    }
    if (m_loading)
    {
        // Going on would recurse until the stack is gone.
        HV_LOG(L"Resource '%s' is needed by its own load (a cycle): not loaded.\n")
                .SetStyle(base::LogBlockStyle::Block()) %
            m_name;
        return HV_FAIL;
    }
    m_loading = true;
    const HVResultEnum result = DoLoad();
    // Cleared before the result is checked, so a failed load can be tried again.
    m_loading = false;
    if (result != HV_OK)
        return result;
    m_loaded = true;
    return HV_OK;
}

HVResultEnum Resource::UnLoad()
{
    if (!m_loaded)
    {
        HV_LOG(L"Trying to UnLoad already unloaded resource '%s'.\n").SetStyle(base::LogBlockStyle::Block()) %
            m_name;
        return HV_OK;
    }
    const HVResultEnum result = DoUnLoad();
    if (result != HV_OK)
        return result;
    m_loaded = false;
    return HV_OK;
}
}
