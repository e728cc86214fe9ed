/*
 * Plays the listed logos one after another over black. The constructor reads the list and loads
 * each picture. Each logo's timer steps it through fade-in, hold and fade-out. Update moves to the
 * next logo when one is done and clears mAlive after the last. Draw centres the current picture
 * and lays a black cover whose alpha follows the phase, while Click skips ahead.
 */
#include "Game/Hud/NQSplashScreens.h"

#include "Core/Base/DeleteAll.h"
#include "Core/Base/FileFunctions.h"
#include "Core/Base/LogMessage.h"
#include "Core/Base/StringTokenizer.h"
#include "Core/Base/TextEncoding.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/Image.h"
#include "Framework/GameApplication.h"
#include "Game/Colours.h"
#include "Game/Data/ContainerImages.h"
#include "Game/Game.h"
#include "Game/Hud/HUD.h"
#include "Game/Level/NQMap.h"

namespace
{
// The black cover reaches well past any logical screen.
constexpr float kCoverOrigin = -512.0f;
constexpr float kCoverSize = 2048.0f;
constexpr float kSplashFadeRate = 2.0f;

// Every field between the delimiters, the empty ones too.
std::vector<std::string> SplitKeepingEmpty(const std::string& text, char delimiter)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;)
    {
        const size_t end = text.find(delimiter, start);
        if (end == std::string::npos)
        {
            fields.push_back(text.substr(start));
            return fields;
        }
        fields.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

framework::GameApplication::Rect LogicalScreen()
{
    const framework::GameApplication* application = framework::GameApplication::Current();
    return application ? application->GetLogicalScreenRect() : framework::GameApplication::Rect{};
}
} // namespace

// The timer restarts at 0 on each switch, so a dt of 0.6 in fade-in lands in hold at 0, not 0.1;
// kDone never changes.
void NQSplashScreens::Logo::Update(float dt)
{
    timer += dt;
    switch (phase)
    {
    case kFadeIn:
        if (timer > kFadeInTime)
        {
            phase = kHold;
            timer = 0.0f;
        }
        break;
    case kHold:
        if (timer > kHoldTime)
        {
            phase = kFadeOut;
            timer = 0.0f;
        }
        break;
    case kFadeOut:
        if (timer > kFadeOutTime)
        {
            phase = kDone;
            timer = 0.0f;
        }
        break;
    default:
        break;
    }
}

std::vector<std::string> NQSplashScreens::ParseLogoList(const std::string& text)
{
    std::vector<std::string> names;
    base::StringTokenizer lines(text, '\n', true);
    std::string line;
    while (lines.Next(line))
    {
        std::string packed;
        base::RemoveChar(line, ' ', packed);
        // Only the second ';' field is read, as a comma list: "x;studio,engine" gives "studio" and
        // "engine"; any later fields are ignored.
        const std::vector<std::string> fields = SplitKeepingEmpty(packed, ';');
        // A line without ';' lists one empty item.
        if (fields.size() < 2)
            HV_LOG(L"%s is damaged: a line without ';' names no logo\n") % std::wstring(kListFile);
        const std::string list = fields.size() > 1 ? fields[1] : std::string();
        for (std::string item : SplitKeepingEmpty(list, ','))
        {
            // Checked before adding, so at most kMaxLogos names come back and later lines go
            // unread.
            if (names.size() == kMaxLogos)
            {
                HV_LOG(L"%s lists more than %d logos: the rest are skipped\n") % std::wstring(kListFile) %
                    int32_t(kMaxLogos);
                return names;
            }
            // Lines split on '\n' keep a trailing '\r', which ends up on a line's last item.
            if (!item.empty() && item.back() == '\r')
                item.pop_back();
            names.push_back(item);
        }
    }
    return names;
}

NQSplashScreens::NQSplashScreens()
{
    // Every parsed name gets a Logo, even when its picture fails to load, so taps and timing count
    // the listed entries.
    for (const std::string& name : ParseLogoList(base::ReadTextFile(kListFile, file::DataKind::LogoList)))
    {
        auto* logo = new Logo;
        // An empty item names the bare folder: no picture, only the fades.
        if (!name.empty())
        {
            const std::wstring picture = kFolder + base::Utf8ToWide(name);
            logo->picture = LoadGamePicture(picture, nullptr);
            // Without a renderer no picture loads: nothing to say about the list.
            const framework::GameApplication* application = framework::GameApplication::Current();
            if (!logo->picture && application && application->mRender)
                HV_LOG(L"%s names the logo %s, which cannot be shown: only its fades are\n") %
                    std::wstring(kListFile) % picture;
        }
        mLogos.push_back(logo);
    }
}

NQSplashScreens::~NQSplashScreens()
{
    for (Logo* logo : mLogos)
    {
        if (logo->picture)
        {
            logo->picture->Release();
            delete logo->picture;
        }
    }
    base::DeleteAll(mLogos);
}

void NQSplashScreens::Update(float dt)
{
    if (!mAlive)
        return;
    // A press may have moved current past the last logo.
    if (mCurrent >= 0 && size_t(mCurrent) < mLogos.size())
    {
        Logo* logo = mLogos[size_t(mCurrent)];
        logo->Update(dt);
        if (logo->phase != Logo::kDone)
            return;
        ++mCurrent;
        if (size_t(mCurrent) < mLogos.size())
            return;
    }
    mAlive = 0;
}

void NQSplashScreens::UpdateWhileLoading(float dt)
{
    if (mCurrent < 0 || IsPastLastLogo())
        return;
    Logo* logo = mLogos[size_t(mCurrent)];
    // Only a logo still fading in advances; once it reaches kHold it stops here, so the hold lasts
    // for the load.
    if (logo->phase == Logo::kFadeIn)
        logo->Update(dt);
}

void NQSplashScreens::Draw(render::Graphics* graphics)
{
    // No current logo (none listed, or a press went past the last): nothing to show.
    if (!graphics || mCurrent < 0 || size_t(mCurrent) >= mLogos.size())
        return;
    const Logo& logo = *mLogos[size_t(mCurrent)];
    const framework::GameApplication::Rect screen = LogicalScreen();
    const float centreX = screen.x + screen.width * 0.5f;
    const float centreY = screen.y + screen.height * 0.5f;
    if (logo.picture)
    {
        // On an 800 by 600 screen at the origin, a 200 by 100 picture gets its corner at (300,
        // 250).
        const float corner[2] = {centreX - float(logo.picture->GetWidth()) * 0.5f,
                                 centreY - float(logo.picture->GetHeight()) * 0.5f};
        auto record = graphics->DrawImage(*logo.picture).Translate(corner);
    }
    // Timers never pass 0.5 in these phases, so fade-in's alpha runs from 1 (black) down to 0 and
    // fade-out's from 0 up to 1; the hold keeps -1 and draws no cover.
    float alpha = -1.0f;
    if (logo.phase == Logo::kFadeIn)
        alpha = 1.0f - kSplashFadeRate * logo.timer;
    else if (logo.phase == Logo::kFadeOut)
        alpha = kSplashFadeRate * logo.timer;
    if (alpha >= 0.0f)
    {
        graphics->SetColor(0.0f, 0.0f, 0.0f, alpha);
        auto cover = graphics->FillRect(kCoverOrigin, kCoverOrigin, kCoverSize, kCoverSize);
    }
    // Resets the colour so the cover's translucent black does not tint later drawing.
    graphics->SetColor(colours::kWhite);
}

void NQSplashScreens::OnClose()
{
    if (NQMap* map = Game::GetMap(); map && map->mHud)
        map->mHud->ShowVideoIntro();
}

std::wstring NQSplashScreens::Click(int, int)
{
    // Each tap moves on a logo; "done" comes only from the tap that passes the last one: with two
    // logos, the first tap gives "" and the second "done".
    ++mCurrent;
    return size_t(mCurrent) == mLogos.size() ? L"done" : L"";
}

int NQSplashScreens::PartAt(int, int)
{
    // Every point counts as a picture, so a press anywhere acts on the screen.
    return kPicturePart;
}
