/*
 * Writes a show and a hide animation into the data root, then loads a dialog effects table naming
 * both into the running game's effects manager. Each animation has one layer whose x, three scales
 * and dissolve run from a key at time 0 to a key at kPopSeconds; show moves x from 60 to 0 with
 * the dissolve going 1 to 0, hide runs the reverse. Every dialog in the list gets an element
 * carrying effects='pop'.
 */
#include "DialogPop.h"

#include "AnimWriter.h"
#include "DataRootFixture.h"

#include "Framework/Widget/DialogEffectsManager.h"

#include <tinyxml2.h>

namespace gametest
{
namespace
{
constexpr const char* kShowAnim = "nq/data/anim/dlg_show.anim";
constexpr const char* kHideAnim = "nq/data/anim/dlg_hide.anim";
// Channels of an animation layer: position x, the three scales, the dissolve.
constexpr int kPositionX = 0;
constexpr int kFirstScale = 6;
constexpr int kLastScale = 8;
constexpr int kDissolve = 9;
// How far the dialog moves while it pops.
constexpr float kTravel = 60.0f;

animfile::EnvelopeDesc Ramp(float from, float to)
{
    animfile::EnvelopeDesc envelope;
    envelope.keys = {animfile::KeyDesc{from, 0.0f}, animfile::KeyDesc{to, kPopSeconds}};
    return envelope;
}

// Over kPopSeconds: x from -> to at full scale, the dissolve from -> to.
std::string Pop(float fromX, float toX, float dissolveFrom, float dissolveTo)
{
    animfile::AnimDesc anim;
    anim.name = "pop";
    anim.end = kPopSeconds;
    animfile::LayerDesc layer;
    layer.motion[kPositionX] = Ramp(fromX, toX);
    for (int i = kFirstScale; i <= kLastScale; ++i)
        layer.motion[i] = Ramp(1.0f, 1.0f);
    layer.motion[kDissolve] = Ramp(dissolveFrom, dissolveTo);
    anim.layers.push_back(layer);
    return animfile::WriteAnim(anim);
}
} // namespace

bool LoadDialogPop(const DataRoot& data, const std::vector<std::string>& dialogs)
{
    data.Write(kShowAnim, Pop(kTravel, 0.0f, 1.0f, 0.0f));
    data.Write(kHideAnim, Pop(0.0f, kTravel, 0.0f, 1.0f));
    std::string table = "<Game><DialogEffects><Data><Anim name='pop' show_anim_data='" + std::string(kShowAnim) +
                        "' hide_anim_data='" + kHideAnim + "'/></Data><Dialogs>";
    // Dialog names become element names as given, so a name that is not a valid XML name fails the
    // parse and the call returns false.
    for (const std::string& dialog : dialogs)
        table += "<" + dialog + " effects='pop'/>";
    table += "</Dialogs></DialogEffects></Game>";
    tinyxml2::XMLDocument document;
    if (document.Parse(table.c_str()) != tinyxml2::XML_SUCCESS)
        return false;
    // Only the DialogEffects element, not the Game root, is handed to the manager.
    const tinyxml2::XMLElement* effects = document.RootElement()->FirstChildElement("DialogEffects");
    return widget::DialogEffectsManager::Instance()->Load(effects) == HV_OK;
}
} // namespace gametest
