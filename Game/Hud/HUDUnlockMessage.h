#pragma once

// Announces what a level makes available, one id at a time: its icon and its
// localised text. "ok" steps on; after the last id the click answers "ok".
#include "Game/Hud/HUDWindow.h"

#include <cstdint>
#include <string>
#include <vector>

class HUDUnlockMessage : public HUDWindow
{
public:
    static constexpr const wchar_t* kLayout = L"nq/data/message";
    // The layers this screen's code draws or answers by name; the start
    // refuses a layout without one.
    static constexpr const wchar_t* kNeededLayers[] = {L"back", L"button/ok"};
    static constexpr const wchar_t* kIconGroup = L"icons";
    static constexpr const wchar_t* kIconPrefix = L"icons/id";
    static constexpr const wchar_t* kOkButton = L"ok";
    static constexpr const wchar_t* kCaption = L"unlock_caption";
    // Followed by an id: that id's own caption, when the strings have one.
    static constexpr const wchar_t* kOwnCaptionPrefix = L"unlock_caption_";

    explicit HUDUnlockMessage(const std::vector<int32_t>& ids);
    ~HUDUnlockMessage() override;

    void Draw(render::Graphics* graphics) override;
    int HitTest(int x, int y) override;
    std::wstring Click(int x, int y) override;

    // Shows only that id's icon, its caption and its text.
    void ShowId(int32_t id);

    std::vector<int32_t> mIds;
    int32_t mCurrent = 0;
    std::vector<NQFrameEntry*> mIcons;
};
