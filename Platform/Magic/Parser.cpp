/*
 * Turns library text into a Library and checks it strictly, keeping the first error with its line.
 * ParseLibrary checks the XML and the single <particles version="1"> root, then Reader::ReadFolder
 * walks folders, emitters and atlases recursively, reading each emitter through ReadEmitter and
 * ReadType. Each attribute reader leaves the default in place when its attribute is absent and
 * returns false on a bad value, so callers chained with && stop at the first failure. Atlas
 * indices are checked only after the whole tree is read, because atlases are collected in document
 * order. On any failure the library is dropped, so a result holds either a library or an error.
 */
#include "Platform/Magic/Parser.h"

#include "Platform/Magic/Limits.h"
#include "Xml/BoundedParse.h"

#include <tinyxml2.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <map>
#include <string_view>

namespace magic {

std::string ParseResult::Message() const {
    if (line <= 0)
        return error;
    return "line " + std::to_string(line) + ": " + error;
}

namespace {

using tinyxml2::XMLElement;
using tinyxml2::XMLNode;

// std::to_chars without a precision gives the shortest form that reads back exactly, for example
// "60000" or "0.5".
std::string FormatNumber(double v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// The range is closed unless hiOpen is set; size_var uses {0, 1, true}, so 0.99 is accepted and 1
// is refused.
struct Range {
    double lo, hi;
    bool hiOpen = false;  // hi itself is out of range
};

// Times are bounded so that a single update never runs away on a hostile file.
constexpr double kMaxTime = 3600000.0;
constexpr double kMaxLength = 100000.0;
constexpr double kMaxAngle = 100000.0;
// kSigned lets speed be negative, while kLength and kTime start at 0.
constexpr Range kTime{0, kMaxTime};
constexpr Range kLength{0, kMaxLength};
constexpr Range kSigned{-kMaxLength, kMaxLength};
constexpr Range kAngle{-kMaxAngle, kMaxAngle};

// Holds the result being built. Every method returns bool, so one failed check stops a whole chain
// of && and every caller above it.
class Reader {
public:
    ParseResult result;

    // Only the first failure is kept, and later calls do not overwrite it. It always returns
    // false, so callers can write return Fail(...).
    bool Fail(int line, std::string why) {
        if (result.error.empty()) {
            result.error = std::move(why);
            result.line = line;
        }
        return false;
    }

    // Every attribute must be known: a typo is an error. (The XML parser
    // already refuses an attribute given twice.)
    bool CheckAttributes(const XMLElement* e, std::initializer_list<std::string_view> known) {
        for (auto* a = e->FirstAttribute(); a; a = a->Next()) {
            std::string_view name = a->Name();
            bool ok = false;
            for (auto k : known)
                ok = ok || k == name;
            if (!ok)
                return Fail(a->GetLineNum(), "unknown attribute '" + std::string(name) + "' in <" +
                                                 e->Name() + ">");
        }
        return true;
    }

    // Only elements (and comments) may appear as content.
    bool CheckNoText(const XMLElement* e) {
        // Text made only of whitespace is allowed. Comments pass because they are neither text,
        // unknown markup nor a declaration.
        for (auto* n = e->FirstChild(); n; n = n->NextSibling()) {
            if (auto* t = n->ToText()) {
                std::string_view v = t->Value();
                if (v.find_first_not_of(" \t\r\n") != std::string_view::npos)
                    return Fail(n->GetLineNum(), std::string("unexpected text in <") + e->Name() + ">");
            } else if (n->ToUnknown() || n->ToDeclaration()) {
                return Fail(n->GetLineNum(), std::string("unexpected markup in <") + e->Name() + ">");
            }
        }
        return true;
    }

    // Expects the attribute to exist. It is called only after Attribute(name) has returned a
    // value, so FindAttribute finds it.
    bool BadValue(const XMLElement* e, const char* name, const char* value, const std::string& want) {
        return Fail(e->FindAttribute(name)->GetLineNum(), "attribute '" + std::string(name) + "' of <" +
                                                              e->Name() + ">: '" + value + "' " + want);
    }

    // An absent attribute leaves out at its default. from_chars must use up the whole string, so
    // "12px", a leading '+' and a leading space are all refused. std::isfinite refuses "inf" and
    // "nan", which from_chars otherwise accepts.
    bool Number(const XMLElement* e, const char* name, Range range, double& out) {
        const char* v = e->Attribute(name);
        if (!v)
            return true;
        double d = 0;
        const char* end = v + std::strlen(v);
        auto r = std::from_chars(v, end, d);
        if (r.ec != std::errc() || r.ptr != end || !std::isfinite(d))
            return BadValue(e, name, v, "is not a number");
        if (d < range.lo || d > range.hi || (range.hiOpen && d == range.hi))
            return BadValue(e, name, v,
                            "is out of range (" + FormatNumber(range.lo) + " to " +
                                (range.hiOpen ? "below " : "") + FormatNumber(range.hi) + ")");
        out = d;
        return true;
    }

    bool Number(const XMLElement* e, const char* name, Range range, float& out) {
        // Starts from the current float, so an absent attribute leaves it unchanged. The value is
        // narrowed only after the range check on the double.
        double d = out;
        if (!Number(e, name, range, d))
            return false;
        out = static_cast<float>(d);
        return true;
    }

    // The value is parsed as long long, so an out-of-range int such as 5000000000 for max gets the
    // range message rather than wrapping. "1.5" stops at the '.' and is refused as not whole.
    bool Integer(const XMLElement* e, const char* name, int lo, int hi, int& out) {
        const char* v = e->Attribute(name);
        if (!v)
            return true;
        long long n = 0;
        const char* end = v + std::strlen(v);
        auto r = std::from_chars(v, end, n);
        if (r.ec != std::errc() || r.ptr != end)
            return BadValue(e, name, v, "is not a whole number");
        if (n < lo || n > hi)
            return BadValue(e, name, v,
                            "is out of range (" + std::to_string(lo) + " to " + std::to_string(hi) + ")");
        out = static_cast<int>(n);
        return true;
    }

    // Parsing straight into uint32_t refuses "-1", because from_chars allows a minus sign only for
    // signed types, and refuses anything above 4294967295 as out of range.
    bool Unsigned(const XMLElement* e, const char* name, uint32_t& out) {
        const char* v = e->Attribute(name);
        if (!v)
            return true;
        const char* end = v + std::strlen(v);
        auto r = std::from_chars(v, end, out);
        if (r.ec != std::errc() || r.ptr != end)
            return BadValue(e, name, v, "is not an unsigned 32-bit number");
        return true;
    }

    // Only "0" and "1" are accepted exactly; "true" and "01" are refused.
    bool Flag(const XMLElement* e, const char* name, bool& out) {
        const char* v = e->Attribute(name);
        if (!v)
            return true;
        if (std::strcmp(v, "0") != 0 && std::strcmp(v, "1") != 0)
            return BadValue(e, name, v, "is not 0 or 1");
        out = v[0] == '1';
        return true;
    }

    bool Color(const XMLElement* e, const char* name, uint32_t& out) {
        const char* v = e->Attribute(name);
        if (!v)
            return true;
        std::string_view s = v;
        // Requiring exactly 8 hex digits means the base-16 parse below always fits in 32 bits, so
        // its result goes unchecked; for example, "FF00FF00" becomes 0xFF00FF00.
        bool ok = s.size() == 8;
        for (char c : s)
            ok = ok && std::isxdigit(static_cast<unsigned char>(c));
        if (!ok)
            return BadValue(e, name, v, "is not a colour AARRGGBB");
        std::from_chars(s.data(), s.data() + s.size(), out, 16);
        return true;
    }

    // A name is required, must not be empty and may not contain '/'.
    bool Name(const XMLElement* e, std::string& out) {
        const char* v = e->Attribute("name");
        if (!v)
            return Fail(e->GetLineNum(), std::string("<") + e->Name() + "> has no name");
        std::string_view s = v;
        if (s.empty())
            return Fail(e->GetLineNum(), std::string("<") + e->Name() + "> has an empty name");
        if (s.find('/') != std::string_view::npos)
            return BadValue(e, "name", v, "contains '/'");
        out = v;
        return true;
    }

    bool ReadType(const XMLElement* e, ParticleType& t) {
        t.line = e->GetLineNum();
        if (!CheckAttributes(e, {"atlas", "u0", "v0", "u1", "v1", "intense", "rate", "burst", "life",
                                 "life_var", "speed", "speed_var", "angle", "spread", "gravity_x",
                                 "gravity_y", "size0", "size1", "size_var", "rot", "rot_var", "spin",
                                 "color0", "color1", "max"}))
            return false;
        // Child elements are refused before any value is read.
        if (e->FirstChildElement())
            return Fail(e->FirstChildElement()->GetLineNum(),
                        std::string("unknown element <") + e->FirstChildElement()->Name() + "> in <type>");
        constexpr Range kUv{0, 1};
        // Failures come in the order of this chain, not the document's order. The atlas bound here
        // is only the global cap; whether the atlas was actually declared is checked later by
        // CheckAtlasIndices.
        return CheckNoText(e) && Integer(e, "atlas", 0, kMaxAtlases - 1, t.atlas) &&
               Number(e, "u0", kUv, t.u0) && Number(e, "v0", kUv, t.v0) &&
               Number(e, "u1", kUv, t.u1) && Number(e, "v1", kUv, t.v1) &&
               Flag(e, "intense", t.intense) && Number(e, "rate", {0, 10000}, t.rate) &&
               Integer(e, "burst", 0, 10000, t.burst) && Number(e, "life", {1, kMaxTime}, t.life) &&
               Number(e, "life_var", kTime, t.lifeVar) && Number(e, "speed", kSigned, t.speed) &&
               Number(e, "speed_var", kLength, t.speedVar) && Number(e, "angle", kAngle, t.angle) &&
               Number(e, "spread", {0, 360}, t.spread) &&
               Number(e, "gravity_x", {-1e6, 1e6}, t.gravityX) &&
               Number(e, "gravity_y", {-1e6, 1e6}, t.gravityY) &&
               Number(e, "size0", kLength, t.size0) && Number(e, "size1", kLength, t.size1) &&
               Number(e, "size_var", {0, 1, true}, t.sizeVar) && Number(e, "rot", kAngle, t.rot) &&
               Number(e, "rot_var", {0, kMaxAngle}, t.rotVar) && Number(e, "spin", kAngle, t.spin) &&
               Color(e, "color0", t.color0) && Color(e, "color1", t.color1) &&
               Integer(e, "max", 1, 10000, t.max);
    }

    bool ReadEmitter(const XMLElement* e, EmitterDef& d) {
        d.line = e->GetLineNum();
        if (!CheckAttributes(e, {"name", "interval1", "interval2", "seed", "shape", "shape_w", "shape_h"}) ||
            !CheckNoText(e) || !Name(e, d.name) || !Number(e, "interval1", {0, kMaxPreSimulation}, d.interval1) ||
            !Number(e, "interval2", kTime, d.interval2) || !Unsigned(e, "seed", d.seed) ||
            !Number(e, "shape_w", kLength, d.shapeW) || !Number(e, "shape_h", kLength, d.shapeH))
            return false;
        // A cycle shorter than a millisecond would make an update loop without end.
        if (d.interval2 < d.interval1 + 1)
            return Fail(d.line, "emitter '" + d.name + "': interval2 must be at least interval1 + 1");
        // An absent shape keeps Point.
        if (const char* s = e->Attribute("shape")) {
            static const std::map<std::string_view, Shape> shapes = {
                {"point", Shape::Point}, {"rect", Shape::Rect}, {"circle", Shape::Circle}, {"line", Shape::Line}};
            auto it = shapes.find(s);
            if (it == shapes.end())
                return BadValue(e, "shape", s, "is not point, rect, circle or line");
            d.shape = it->second;
        }
        for (auto* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
            if (std::strcmp(c->Name(), "type") != 0)
                return Fail(c->GetLineNum(), std::string("unknown element <") + c->Name() + "> in <emitter>");
            // Checked before each append, so 64 types are accepted and the 65th fails.
            if (d.types.size() == static_cast<size_t>(kMaxTypesPerEmitter))
                return Fail(c->GetLineNum(), "emitter '" + d.name + "' has more than " +
                                                 std::to_string(kMaxTypesPerEmitter) + " <type>s");
            d.types.emplace_back();
            if (!ReadType(c, d.types.back()))
                return false;
        }
        if (d.types.empty())
            return Fail(d.line, "emitter '" + d.name + "' has no <type>");
        return CheckBirths(d);
    }

    // Every type's births add to one emitter's work: each type alone may be
    // within its ranges while all of them together are not.
    bool CheckBirths(const EmitterDef& d) {
        // lead counts the births of the pre-simulation: rate over interval1 plus one burst. For
        // example, rate 200, interval1 2000 and burst 50 give 450. perSecond adds each type's rate
        // to its burst scaled to one cycle of interval2 - interval1; a burst of 10 with a 500 ms
        // cycle adds 20 a second.
        double lead = 0, perSecond = 0;
        for (const auto& t : d.types) {
            lead += t.rate * d.interval1 / 1000.0 + t.burst;
            perSecond += t.rate + t.burst * 1000.0 / (d.interval2 - d.interval1);
        }
        if (lead > kMaxPreSimulationBirths)
            return Fail(d.line, "emitter '" + d.name + "': " + FormatNumber(lead) +
                                    " births before it shows (at most " + FormatNumber(kMaxPreSimulationBirths) + ")");
        if (perSecond > kMaxBirthsPerSecond)
            return Fail(d.line, "emitter '" + d.name + "': " + FormatNumber(perSecond) +
                                    " births a second (at most " + FormatNumber(kMaxBirthsPerSecond) + ")");
        return true;
    }

    // count is how many items are already stored, so cap items pass. For example, the 4096th
    // emitter sees 4095 and passes, and the 4097th sees 4096 and fails.
    bool Counted(const XMLElement* e, size_t count, int cap, const char* what) {
        if (count < static_cast<size_t>(cap))
            return true;
        return Fail(e->GetLineNum(), "more than " + std::to_string(cap) + " " + what + " in the library");
    }

    // index is the folder being filled. root is true only for the top call, so <atlas> is accepted
    // only directly under <particles>. No reference into lib.folders is held across push_back,
    // which may move the folders; each access indexes lib.folders[index] again instead.
    bool ReadFolder(const XMLElement* e, int index, bool root) {
        if (!CheckNoText(e))
            return false;
        Library& lib = *result.library;
        for (auto* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
            std::string_view kind = c->Name();
            if (kind == "folder") {
                std::string name;
                if (!CheckAttributes(c, {"name"}) || !Name(c, name))
                    return false;
                // ".." selects the parent, so such a folder could never be entered.
                if (name == "..")
                    return BadValue(c, "name", "..", "is reserved for the parent folder");
                int sub = static_cast<int>(lib.folders.size());
                // The name is registered under the index the new folder is about to get. Folders
                // and emitters have separate maps, so a folder and an emitter may share a name.
                if (!lib.folders[index].folderIndex.emplace(name, sub).second)
                    return Fail(c->GetLineNum(), "two folders named '" + name + "' in one folder");
                if (!Counted(c, lib.folders.size() - 1, kMaxFolders, "folders"))  // the root is not counted
                    return false;
                // The parent is the folder being read, which is how ".." finds its way back.
                lib.folders.push_back(Folder{name, index, {}, {}, {}});
                lib.folders[index].items.push_back({true, sub});
                if (!ReadFolder(c, sub, false))
                    return false;
            } else if (kind == "emitter") {
                // The emitter is read and checked completely before its name takes an index.
                EmitterDef d;
                if (!Counted(c, lib.emitters.size(), kMaxEmitters, "emitters") || !ReadEmitter(c, d))
                    return false;
                const int at = static_cast<int>(lib.emitters.size());
                if (!lib.folders[index].emitterIndex.emplace(d.name, at).second)
                    return Fail(c->GetLineNum(), "two emitters named '" + d.name + "' in one folder");
                lib.folders[index].items.push_back({false, at});
                lib.emitters.push_back(std::move(d));
            } else if (kind == "atlas" && root) {
                if (!CheckAttributes(c, {"file"}) || !CheckNoText(c))
                    return false;
                const char* f = c->Attribute("file");
                if (!f || !*f)
                    return Fail(c->GetLineNum(), "<atlas> has no file");
                // Only bytes 0x20 to 0x7E are allowed. Atlases are numbered in the order they
                // appear, and that number is the value a type's atlas attribute refers to.
                for (const char* p = f; *p; ++p)
                    if (static_cast<unsigned char>(*p) < 0x20 || static_cast<unsigned char>(*p) > 0x7E)
                        return BadValue(c, "file", f, "is not printable ASCII");
                if (c->FirstChildElement())
                    return Fail(c->FirstChildElement()->GetLineNum(), "unknown element <" +
                                    std::string(c->FirstChildElement()->Name()) + "> in <atlas>");
                if (!Counted(c, lib.atlases.size(), kMaxAtlases, "atlases"))
                    return false;
                lib.atlases.emplace_back(f);
            } else {
                // This also catches <atlas> inside a subfolder.
                return Fail(c->GetLineNum(), "unknown element <" + std::string(kind) + "> in <" +
                                                 e->Name() + ">");
            }
        }
        return true;
    }

    // The error reports the line of the type that refers to the missing atlas.
    bool CheckAtlasIndices() {
        const Library& lib = *result.library;
        for (const auto& d : lib.emitters)
            for (const auto& t : d.types)
                if (t.atlas >= static_cast<int>(lib.atlases.size()))
                    return Fail(t.line, "emitter '" + d.name + "': atlas " + std::to_string(t.atlas) +
                                            " is not declared (" + std::to_string(lib.atlases.size()) +
                                            " atlases)");
        return true;
    }
};

}  // namespace

ParseResult ParseLibrary(const char* text) {
    Reader r;
    if (!text) {
        r.Fail(0, "no text");
        return std::move(r.result);
    }
    tinyxml2::XMLDocument doc;
    std::string why;
    // The reason from ParseBounded is reported at the line the document records for its error.
    if (!xml::ParseBounded(doc, text, std::strlen(text), &why)) {
        r.Fail(doc.ErrorLineNum(), why);
        return std::move(r.result);
    }
    const XMLElement* root = doc.RootElement();
    if (!root) {
        r.Fail(0, "no root element");
        return std::move(r.result);
    }
    // Comments and the declaration may stand beside the root; text, unknown markup and any second
    // element may not.
    for (auto* n = doc.FirstChild(); n; n = n->NextSibling()) {
        if (n->ToElement() && n != root) {
            r.Fail(n->GetLineNum(), "more than one root element");
            return std::move(r.result);
        }
        if (n->ToText() || n->ToUnknown()) {
            r.Fail(n->GetLineNum(), "unexpected content outside <particles>");
            return std::move(r.result);
        }
    }
    if (std::strcmp(root->Name(), "particles") != 0) {
        r.Fail(root->GetLineNum(), std::string("root element is <") + root->Name() + ">, not <particles>");
        return std::move(r.result);
    }
    if (!r.CheckAttributes(root, {"version"}))
        return std::move(r.result);
    const char* version = root->Attribute("version");
    if (!version) {
        r.Fail(root->GetLineNum(), "<particles> has no version");
        return std::move(r.result);
    }
    // Compared as a string, so "1.0" is refused.
    if (std::strcmp(version, "1") != 0) {
        r.Fail(root->GetLineNum(), std::string("unsupported version '") + version + "' (only 1 is read)");
        return std::move(r.result);
    }
    r.result.library = std::make_unique<Library>();
    // Folder 0 is the root, with an empty name and parent 0.
    r.result.library->folders.push_back(Folder{});
    // On any failure the partly built library is dropped, so the caller gets a null library
    // together with the error.
    if (!r.ReadFolder(root, 0, true) || !r.CheckAtlasIndices())
        r.result.library.reset();
    return std::move(r.result);
}

}  // namespace magic
