/*
 * Reads the painter's rig from JSON text and answers simple questions about the finished layout.
 * ReadPainterRig parses the text and hands it to RigReader, which fills a PainterRig part by part,
 * reporting problems through one SchemaReader and carrying on with the next part. Body comes
 * before head and arm, and arm before brush, because a joint point is checked against the box of
 * the part that carries it. The rig is returned only if nothing was reported.
 */
#include "game/content/PainterRig.h"

#include <fmt/format.h>

#include <algorithm>

namespace game {

using eng::FieldPath;
using eng::Need;
using eng::SchemaReader;
using nlohmann::json;

// The position in drawOrder: with body, head, arm, brush, "arm" gives 2. An unknown name gives 0,
// the same as the backmost part.
int PainterRig::DrawIndex(std::string_view part) const {
  auto it = std::find(drawOrder.begin(), drawOrder.end(), part);
  return it == drawOrder.end() ? 0 : static_cast<int>(it - drawOrder.begin());
}

// The first of each pair is the JSON path of the field, such as "head.files.happy", so a caller
// can report a bad file against it.
std::vector<std::pair<std::string, std::string>> PainterRig::Files() const {
  std::vector<std::pair<std::string, std::string>> files{{"body.file", body.file},
                                                         {"head.file", head.file}};
  for (const auto& [look, file] : headLooks) files.emplace_back("head.files." + look, file);
  files.emplace_back("arm.file", arm.file);
  files.emplace_back("brush.file", brush.file);
  if (!brushTip.empty()) files.emplace_back("brush.tip_file", brushTip);
  return files;
}

namespace {

// Keeps a reference to the SchemaReader, which must outlive it. The folder is either empty or ends
// in a slash, so names are simply appended.
class RigReader {
 public:
  RigReader(SchemaReader& r, std::string folder) : _r(r), _folder(std::move(folder)) {}

  // Writes `out` only for an accepted name: "body.svg" in "art/character/" becomes
  // "art/character/body.svg".
  void File(const json& obj, const char* key, const std::string& part, std::string& out,
            Need need = Need::Required) {
    std::string name;
    if (!_r.Text(obj, key, part, name, need) || name.empty()) return;
    // A separator or dot name could make the joined path point outside the rig's folder, so
    // "../body.svg" is reported instead.
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
        name == "." || name == "..") {
      _r.Problem(FieldPath(part, key),
                 "must be a file name in " + _folder + ", got '" + name + "'");
      return;
    }
    out = _folder + name;
  }

  // The lower limit of 1 matters because PainterPart::Pivot01 divides by both sides.
  void Size(const json& obj, const std::string& part, PainterPart& out) {
    _r.Number(obj, "w", part, out.size.x, 1, kMaxPainterPartPixels, Need::Required);
    _r.Number(obj, "h", part, out.size.y, 1, kMaxPainterPartPixels, Need::Required);
  }

  // A point inside the box of `owner` (size in art pixels; a size not read leaves the range wide).
  void PointIn(const json& obj, const char* key, const std::string& part, eng::Vector2 box,
               const std::string& owner, eng::Vector2& out, Need need = Need::Required) {
    eng::Vector2 p;
    if (!_r.Point(obj, key, part, p, 0, kMaxPainterPartPixels, need)) return;
    // An optional point that is absent leaves `out` as it was, rather than overwriting it with the
    // unread local.
    if (!obj.contains(key)) return;
    // Edges count as inside: in a 240 × 300 box x = 240 passes and 250 is reported. A side of 0
    // means the size was not read, so that axis is not tested.
    if ((box.x > 0 && p.x > box.x) || (box.y > 0 && p.y > box.y)) {
      _r.Problem(FieldPath(part, key),
                 fmt::format("must lie inside the {}'s {} × {} box", owner, box.x, box.y));
      return;
    }
    out = p;
  }

  bool Part(const json& doc, const char* name, std::initializer_list<std::string_view> keys,
            const json*& out) {
    out = _r.Member(doc, name, "", Need::Required);
    return out && _r.Object(*out, name, keys);
  }

  void Read(const json& doc, PainterRig& rig) {
    if (!_r.Object(doc, "", {"body", "head", "arm", "brush", "draw_order"})) return;
    const json* p = nullptr;
    if (Part(doc, "body", {"file", "w", "h"}, p)) {
      File(*p, "file", "body", rig.body.file);
      Size(*p, "body", rig.body);
      // The body has no pivot key, so its centre is used: 240 × 300 gives (120, 150). Needs Size
      // to have run.
      rig.body.pivot = {rig.body.size.x / 2, rig.body.size.y / 2};
    }
    if (Part(doc, "head", {"file", "files", "w", "h", "neck", "pivot"}, p)) {
      File(*p, "file", "head", rig.head.file);
      if (const json* looks = _r.Member(*p, "files", "head", Need::Required);
          looks && _r.Object(*looks, "head.files")) {
        if (looks->empty()) _r.Problem("head.files", "must name at least one look");
        for (auto it = looks->begin(); it != looks->end(); ++it) {
          std::string file;
          // `file` stays empty when the name is refused, which keeps a bad look out of headLooks.
          File(*looks, it.key().c_str(), "head.files", file);
          if (!file.empty()) rig.headLooks[it.key()] = file;
        }
      }
      Size(*p, "head", rig.head);
      PointIn(*p, "neck", "head", rig.body.size, "body", rig.neck);
      PointIn(*p, "pivot", "head", rig.head.size, "head", rig.head.pivot);
    }
    if (Part(doc, "arm", {"file", "w", "h", "shoulder", "pivot"}, p)) {
      File(*p, "file", "arm", rig.arm.file);
      Size(*p, "arm", rig.arm);
      PointIn(*p, "shoulder", "arm", rig.body.size, "body", rig.shoulder);
      PointIn(*p, "pivot", "arm", rig.arm.size, "arm", rig.arm.pivot);
    }
    if (Part(doc, "brush", {"file", "tip_file", "w", "h", "hand", "pivot", "tip"}, p)) {
      File(*p, "file", "brush", rig.brush.file);
      File(*p, "tip_file", "brush", rig.brushTip, Need::Optional);
      Size(*p, "brush", rig.brush);
      // The hand is a point on the arm, so it is checked against the arm's box, not the brush's.
      PointIn(*p, "hand", "brush", rig.arm.size, "arm", rig.hand);
      PointIn(*p, "pivot", "brush", rig.brush.size, "brush", rig.brush.pivot);
      PointIn(*p, "tip", "brush", rig.brush.size, "brush", rig.tip, Need::Optional);
    }
    // Exactly four entries, each a known part and none repeated, means each part appears once.
    if (const json* order = _r.Member(doc, "draw_order", "", Need::Required);
        order && _r.Array(*order, "draw_order", 4, 4)) {
      for (size_t i = 0; i < order->size(); ++i) {
        std::string part;
        std::string path = eng::ItemPath("draw_order", i);
        if (!_r.Text((*order)[i], path, part)) continue;
        if (part != "body" && part != "head" && part != "arm" && part != "brush")
          _r.Problem(path, "must be one of body, head, arm, brush, got '" + part + "'");
        else if (std::find(rig.drawOrder.begin(), rig.drawOrder.end(), part) != rig.drawOrder.end())
          _r.Problem(path, "names " + part + " a second time");
        else
          rig.drawOrder.push_back(part);
      }
    }
  }

 private:
  SchemaReader& _r;
  std::string _folder;
};

}  // namespace

eng::ContentResult<PainterRig> ReadPainterRig(std::string_view text, const std::string& file) {
  eng::ContentResult<PainterRig> result;
  SchemaReader r(file, result.problems);
  size_t slash = file.rfind('/');
  // Keeps the slash: "art/character/rig.json" gives "art/character/", and a bare "rig.json" gives
  // an empty folder.
  std::string folder = slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
  // An exception while parsing or reading becomes a problem on the document, and the result then
  // carries no rig.
  try {
    json doc;
    PainterRig rig;
    if (r.Parse(text, doc)) {
      RigReader(r, folder).Read(doc, rig);
      if (r.Clean()) result.value = std::move(rig);
    }
  } catch (const std::exception& e) {
    result.problems.push_back({file, "(document)", std::string("can't be read: ") + e.what()});
  }
  return result;
}

}  // namespace game
