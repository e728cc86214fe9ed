#pragma once

// The pictures the game cannot play without, decided here and nowhere else. A
// picture of these that does not load, or loads with no pixel to show where
// its layers place frames, would be drawn as nothing: enemies that never
// show, invisible darts, a bare build ring, blank spell sockets, a black
// battlefield. That is damage, named to the player as its file.
#include <optional>
#include <string>
#include <vector>

class CheckedPictures;
namespace file
{
class ImageContainer;
}
class NQSpellTable;
class NQUnitDatabase;

// A picture by its path (no container) or a layer of a layered image. A
// layered image with no name stands for its layer list, which must be read:
// one that could not be would give no layer to check, and nothing to draw.
struct NeededPicture
{
    std::wstring container;
    std::wstring name;
    // The frames drawn one after another (a unit kind's animation, that may
    // fade to nothing), whose pixels count together; empty for a picture that
    // shows on its own. Frames cut from one atlas count by their animation,
    // never by the atlas: a kind clear in a shared atlas walks unseen.
    std::wstring frames;
    // For a layer list: the layered image is a ground, to be drawn whole. It
    // must open, and its top level hold a picture.
    bool ground = false;
    // For a layer: the game draws it as a picture, so a mark as a marker (no
    // picture) is damage; otherwise a marker is a point, and not drawn.
    bool drawn = false;
    // The layered image as its user read it (null: it did not open), judged
    // as read; unset, it is opened here by its name.
    std::optional<file::ImageContainer*> read = std::nullopt;
};

// What every battle draws: the sprite sets of the units, the towers and the
// battle HUD's parts, the sets the sheets name (the ammunition's), and the
// spells' buttons.
std::vector<NeededPicture> PlayPictures(const NQUnitDatabase* units, const NQSpellTable* spells);
// A level's own scenery: its picture folder, a ground, and every layer of it,
// as the level read its list (scenery; null when it did not open), those of
// its top level drawn.
std::vector<NeededPicture> SceneryPictures(const std::wstring& folder, file::ImageContainer* scenery);

// The file of the first layer list that could not be read (or of a ground
// missing or of markers alone), or of the first picture that is missing, does
// not load, or whose frames all show nothing (every frame of
// one animation counted together), logged with why; empty when every one
// shows. Nothing is checked without a renderer. A picture or list a load's
// spent budget left unread is returned unlogged: it is not known damaged.
// What it finds undrawable the renderer refuses for the rest of the run. With
// kept, the pictures stay loaded there when every one shows (for the drawing
// that follows); on damage none is kept.
std::wstring FindUndrawnPicture(const std::vector<NeededPicture>& pictures, CheckedPictures* kept = nullptr);
