// The importer's reading of a picture: any bytes get a picture or a refusal that says why, never a
// crash, a hang or undefined behaviour; and every shape it keeps, written back as an element,
// reads again as well-formed XML (its attribute values are escaped), since the importer draws
// those elements in documents of its own.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/importer/SvgPicture.h"
#include "game/importer/XmlReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  game::Picture picture;
  std::string why;
  if (!game::ReadPicture(bytes, picture, why)) {
    if (why.empty()) std::abort();
    return 0;
  }
  std::string doc = "<svg>";
  for (const auto& shape : picture.shapes) doc += shape.Svg("#FFFFFF", "#000000");
  doc += "</svg>";
  game::XmlDocument again;
  game::XmlLimits limits;
  limits.maxElements = picture.shapes.size() + 1;
  if (!game::ReadXml(doc, limits, again, why)) std::abort();
  if (again.elements.size() != picture.shapes.size() + 1) std::abort();
  return 0;
}
