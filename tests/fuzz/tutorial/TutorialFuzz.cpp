// The bytes as the tutorial script: parsed and every step read as the
// tutorial reads its steps, commands and texts included. The texts are looked
// up in a scratch data root whose strings file is new for every input.
#include "Core/Base/SingletoneRegistry.h"
#include "Game/Hud/NQTutorialCommand.h"
#include "Game/Hud/NQTutorialStep.h"

#include "support/ScratchFolder.h"
#include "support/TempFolder.h"
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

#include <tinyxml2.h>

namespace
{
// A fresh data root with its "nq" folder, made once.
const std::string& DataRoot()
{
    static const std::string root = [] {
        const std::string folder = hvtest::MakeScratchFolder("/tmp/hvfuzz-tutorial-XXXXXX");
        if (mkdir((folder + "/nq").c_str(), 0700) != 0)
            abort();
        return folder;
    }();
    return root;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A missing text is written to the strings file: each input starts without one.
    std::remove((DataRoot() + "/nq/strings_en.csv").c_str());
    hvtest::CurrentDirectory inRoot(DataRoot());
    {
        tinyxml2::XMLDocument document;
        if (document.Parse(reinterpret_cast<const char*>(data), size) == tinyxml2::XML_SUCCESS)
        {
            if (const tinyxml2::XMLElement* root = document.FirstChildElement("tutorial"))
            {
                for (const tinyxml2::XMLElement* element = root->FirstChildElement("step"); element;
                     element = element->NextSiblingElement("step"))
                {
                    NQTutorialStep step(nullptr, nullptr);
                    if (!step.Load(element))
                        continue;
                    for (const auto* commands : {step.mOnActivate, step.mOnComplete})
                        if (commands)
                            for (const NQTutorialCommand* command : *commands)
                                if (!command)
                                    abort(); // every command read is there
                }
            }
        }
    }
    base::testing::TeardownSingletonsNow();
    return 0;
}
