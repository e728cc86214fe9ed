// The bytes as "data/game.xml" up to the first zero byte, then a two-byte
// length (low byte first) and that many bytes of "anim/show.anim", then
// "anim/hide.anim", in a scratch data root: the dialog-effects table loaded as the application loads it, then
// every dialog it lists opened on a frame manager, turned, hidden, turned and
// closed, as a screen would.
#include "Core/Base/SingletoneRegistry.h"
#include "Framework/Widget/Dialog.h"
#include "Framework/Widget/DialogEffectsManager.h"
#include "Framework/Widget/FrameManager.h"

#include "support/ScratchFolder.h"
#include "support/TempFolder.h"
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>

#include <tinyxml2.h>

namespace
{
// Half a second a turn: a dialog whose animations end in time is shown and
// gone well within these.
constexpr int kTurns = 20;
constexpr float kTurnSeconds = 0.5f;

const std::string& DataRoot()
{
    static const std::string root = [] {
        const std::string folder = hvtest::MakeScratchFolder("/tmp/hvfuzz-dialogs-XXXXXX");
        if (mkdir((folder + "/anim").c_str(), 0700) != 0)
            abort();
        return folder;
    }();
    return root;
}

// The text up to the next zero byte; the position moves past it.
std::string TakePart(const uint8_t* data, size_t size, size_t& position)
{
    const size_t start = position;
    while (position < size && data[position] != 0)
        ++position;
    std::string part(reinterpret_cast<const char*>(data) + start, position - start);
    if (position < size)
        ++position;
    return part;
}

void WriteFile(const std::string& relative, const std::string& bytes)
{
    FILE* f = fopen((DataRoot() + "/" + relative).c_str(), "wb");
    if (!f)
        abort();
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

class NamedDialog : public widget::Dialog
{
public:
    explicit NamedDialog(const std::string& name) { mName = name; }
};

void Turn(widget::FrameManager& frames)
{
    for (int i = 0; i < kTurns; ++i)
        frames.Process(kTurnSeconds);
}

// One dialog at a time, as the game opens them.
void OpenEveryDialog(const std::map<std::string, std::string>& dialogs)
{
    widget::FrameManager frames;
    for (const auto& [name, effects] : dialogs)
    {
        auto* dialog = new NamedDialog(name);
        if (dialog->Load() != HV_OK || frames.PushDialog(dialog, true) != HV_OK)
        {
            delete dialog;
            continue;
        }
        Turn(frames);
        dialog->Hide(true);
        Turn(frames);
        frames.CloseAll(true, false);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    size_t position = 0;
    const std::string table = TakePart(data, size, position);
    size_t showBytes = 0;
    for (int shift = 0; shift < 16 && position < size; shift += 8)
        showBytes |= size_t(data[position++]) << shift;
    showBytes = std::min(showBytes, size - position);
    const char* animations = reinterpret_cast<const char*>(data) + position;
    WriteFile("anim/show.anim", std::string(animations, showBytes));
    WriteFile("anim/hide.anim", std::string(animations + showBytes, size - position - showBytes));
    hvtest::CurrentDirectory inRoot(DataRoot());
    {
        tinyxml2::XMLDocument document;
        if (document.Parse(table.c_str(), table.size()) == tinyxml2::XML_SUCCESS)
        {
            const tinyxml2::XMLElement* game = document.FirstChildElement("Game");
            const tinyxml2::XMLElement* effects = game ? game->FirstChildElement("DialogEffects") : nullptr;
            if (effects)
            {
                widget::DialogEffectsManager* manager = widget::DialogEffectsManager::Instance();
                manager->Load(effects);
                OpenEveryDialog(manager->GetDialogs());
                manager->Clear();
            }
        }
    }
    base::testing::TeardownSingletonsNow();
    return 0;
}
