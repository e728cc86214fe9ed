/*
 * Gives text layers one of the root board's fonts, chosen by index, as a counted handle: it finds
 * the resource manager's entry holding the same font pointer and raises that entry's count for the
 * new handle. MakeCentredText wraps such a font in a centred, wrapped text layer.
 */
#include "Game/Hud/LayerFonts.h"

#include "Core/Render/BMFont.h"
#include "Core/Resource/ResourceManager.h"
#include "Game/Game.h"
#include "Game/GameWindow.h"
#include "Game/TextLayout.h"

layer::TextLayer::FontHandle LayerFont(int index)
{
    Game* game = Game::Get();
    if (!game || !game->GetRootBoard() || index < 0 || index >= GameWindow::kFontCount)
        return {};
    const render::BMFont* font = game->GetRootBoard()->GetFont(index).Get();
    if (!font)
        return {};
    // The board gives a bare pointer, so the map is searched for the entry holding it; a font
    // missing from the map yields an empty handle.
    for (auto& [name, entry] : resource::ResourceManager::Instance()->GetMap<render::BMFont>())
    {
        if (entry.first != font)
            continue;
        ++*entry.second;
        return layer::TextLayer::FontHandle(entry.first, entry.second);
    }
    return {};
}

layer::TextLayer* MakeCentredText(int font, const std::wstring& text, float wrapWidth)
{
    auto* label = new layer::TextLayer(LayerFont(font), text, wrapWidth, 0.0f, textlayout::kCentredBox, true);
    label->SetAlignment(textlayout::kAlignCentre, textlayout::kAlignCentre);
    return label;
}
