#pragma once

// A modal dialog whose pictures, controls and texts come from the named
// layers of one layered image. Its controls take nothing while it plays its
// show effect; after that the press settle decides, as for every window.
#include "Framework/Gui/GameControlHelper.h"
#include "Core/Render/Font.h"
#include "Core/Resource/ResourceHandle.h"
#include "Framework/Widget/Dialog.h"
#include "Game/Hud/PressSettle.h"

#include <string>

namespace layer
{
class TextLayer;
}
namespace widget
{
class Button;
}

class VessikDialog : public widget::Dialog, public gui::GameControlHelper
{
public:
    static constexpr float kTextLetterSpacing = 2.0f;
    static constexpr int kTextLayoutOption = 2;

    VessikDialog();

    HVResultEnum OnShown() override;
    HVResultEnum Hide(bool deleteOnClose) override;
    // Escape answers as the closing button would, Enter as the confirming one.
    HVResultEnum OnKeyDown(int key) override;
    // Whether the press being handled acts on the dialog (the press settle).
    bool TakesPress() const;
    // A dialog whose Load failed closes itself on its first update once shown.
    HVResultEnum Update(float dt) override;

    // 1 when the image has no such layer; otherwise the localised key,
    // centred on the layer's rectangle.
    int AddText(const std::wstring& layerName, const std::wstring& key,
                const resource::ResourceHandle<render::Font>& font, layer::TextLayer** out);

    // A failed Load: the dialog would take every pointer event without a
    // button to close it, so it closes itself once shown (on the next update,
    // so that its opener still finds it open after the frame that opened it).
    // The file it lacked is reported as damaged data.
    void MarkLoadFailed(const std::wstring& what);
    // The file behind what (a layer, or the layout's path when none opened):
    // the layer's picture, else the layout's own file.
    std::wstring DamagedFileOf(const std::wstring& what) const;
    bool mLoadFailed = false;
    bool mShown = false;
    // For the press settle: it joins the screen as its top.
    presssettle::Arrival mArrival;

protected:
    // The button a key stands for: the closing one (Escape) or the
    // confirming one (Enter); null for none.
    virtual widget::Button* KeyButton(bool confirm);
};
