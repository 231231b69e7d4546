/*
 * Tests the reading of SVG at two levels. ReadXml turns text into a flat list of elements linked
 * by parent index, or gives an error with its position; ReadPicture yields the shapes to draw,
 * with inherited colours and transforms already worked out, or gives a reason for refusing. Tables
 * of bad input pair each text with a fragment of the expected message, so wording may change
 * around the fragment. The last test sends a shape's output back through ReadXml to prove that it
 * is still one element.
 */
#include <gtest/gtest.h>

#include "game/importer/SvgPicture.h"
#include "game/importer/XmlReader.h"

namespace {

TEST(XmlReader, ReadsElementsAttributesAndEntities) {
  game::XmlDocument doc;
  std::string error;
  ASSERT_TRUE(game::ReadXml(
      "<?xml version=\"1.0\"?><!DOCTYPE svg [<!ENTITY x \"y\">]><!-- hi --><svg a='1 &amp; 2'>"
      "<g id=\"&#x41;&#66;\"><path d=\"M0 0\"/></g>text<![CDATA[ ]]></svg>",
      {}, doc, error))
      << error;
  // The declaration, doctype and comment yield no elements; only svg, g and path are listed, in
  // document order.
  ASSERT_EQ(doc.elements.size(), 3u);
  EXPECT_EQ(*doc.elements[0].Attribute("a"), "1 & 2");
  // The first reference is hexadecimal, 0x41 for A, and the second decimal, 66 for B.
  EXPECT_EQ(*doc.elements[1].Attribute("id"), "AB");
  // The parent is an index into the same list: the path at 2 sits inside the g at 1.
  EXPECT_EQ(doc.elements[2].parent, 1);
  EXPECT_TRUE(doc.elements[0].hasText);
  // The text follows the closing tag of g, so it belongs to the svg and must not mark the group.
  EXPECT_FALSE(doc.elements[1].hasText);
}

TEST(XmlReader, RefusesWhatIsNotWellFormedOrOverTheLimits) {
  const std::string deep = std::string(70, '<') + "g>";
  struct Case {
    std::string text, why;
  } cases[] = {
      {"", "no element"},
      {"<svg>", "never closed"},
      {"<svg></g>", "closes <svg>"},
      {"<svg a=1/>", "no quoted value"},
      {"<svg a/>", "has no value"},
      {"<svg a='1' a='2'/>", "twice"},
      {"<svg/><svg/>", "second root"},
      {"x<svg/>", "outside the root"},
      {"<svg><!-- never", "comment that never ends"},
      {"<svg a='never", "never ends"},
      {"<svg>" + std::string(20, ' ') + "<", "starts no tag"},
      {"<svg><g><g><g/></g></g></svg>", "nested more than 2"},
      {"<svg><g/><g/><g/></svg>", "more than 3 elements"},
  };
  // Limits this low let short texts reach them. Three nested groups break the depth at the third
  // element, before the count matters; three groups side by side stay at depth 2, and the fourth
  // element breaks the count.
  game::XmlLimits limits;
  limits.maxDepth = 2;
  limits.maxElements = 3;
  for (const Case& c : cases) {
    game::XmlDocument doc;
    std::string error;
    EXPECT_FALSE(game::ReadXml(c.text, limits, doc, error)) << c.text;
    EXPECT_NE(error.find(c.why), std::string::npos) << c.text << " -> " << error;
    // Every error must also say where in the text it arose.
    EXPECT_NE(error.find("at line"), std::string::npos) << error;
  }
}

TEST(SvgPicture, RefusesTextImagesAndDocumentsWithoutASize) {
  // A zero width counts as having no size, while 1e38 is still a valid float and so has to be
  // caught by the limits instead.
  struct Case {
    const char* svg;
    const char* why;
  } cases[] = {
      {R"(<svg viewBox="0 0 9 9"><text>Hi</text></svg>)", "holds text (<text>)"},
      {R"(<svg viewBox="0 0 9 9"><g><image href="a.png"/></g></svg>)", "embedded image"},
      {R"(<svg viewBox="0 0 9 9"><foreignObject/></svg>)", "foreign content"},
      {R"(<svg viewBox="0 0 9 9"><svg viewBox="0 0 1 1"/></svg>)", "an <svg> inside"},
      {R"(<svg><rect width="1" height="1"/></svg>)", "has no size"},
      {R"(<svg width="0" height="5"/>)", "has no size"},
      {R"(<svg viewBox="0 0 1e38 1e38"/>)", "over the art limits: a frame of 1e+38 x 1e+38 units"},
      {R"(<html/>)", "not an SVG document"},
      {R"(<svg viewBox="0 0 9 9"><rect></svg>)", "not well-formed XML"},
  };
  for (const Case& c : cases) {
    game::Picture picture;
    std::string why;
    EXPECT_FALSE(game::ReadPicture(c.svg, picture, why)) << c.svg;
    EXPECT_NE(why.find(c.why), std::string::npos) << c.svg << " -> " << why;
  }
}

TEST(SvgPicture, ResolvesFillsThroughGroupsStylesAndGradients) {
  const char* svg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="72px" height="72px">
    <defs>
      <linearGradient id="g1"><stop offset="0" stop-color="#FF0000"/>
        <stop offset="1" style="stop-color:#0000FF"/></linearGradient>
      <radialGradient id="g2" xlink:href="#g1"/>
    </defs>
    <g id="color" fill="#00FF00" transform="translate(1 2)">
      <rect width="10" height="10"/>
      <circle r="3" style="fill: url(#g2)" transform="scale(2)"/>
      <path d="M0 0L5 5" fill="none" stroke="rgb(10, 20, 30)" stroke-width="2"/>
      <rect width="1" height="1" display="none"/>
      <rect width="1" height="1" fill-opacity="0"/>
      <ellipse rx="1" ry="1" fill="url(#nothing) #123456"/>
    </g>
    <g id="line"><circle r="1"/><polyline points="0,0 1,1" fill="none" stroke="#000"/></g>
  </svg>)svg";
  game::Picture picture;
  std::string why;
  ASSERT_TRUE(game::ReadPicture(svg, picture, why)) << why;
  // There is no viewBox here, so the view comes from the width attribute with its px unit removed.
  EXPECT_FLOAT_EQ(picture.viewWidth, 72);
  // Eight shapes are drawn in the source; the one with display none and the one with zero fill
  // opacity leave nothing to see and are dropped.
  ASSERT_EQ(picture.shapes.size(), 6u);
  const auto& s = picture.shapes;
  // The rect has no fill of its own and takes the group's.
  EXPECT_EQ(game::HexColor(*s[0].fill), "#00FF00");
  EXPECT_EQ(s[0].transform, "translate(1 2)");
  // Half of 255 is 127.5, which rounds up to 128, or 80 in hexadecimal.
  EXPECT_EQ(game::HexColor(*s[1].fill), "#800080");  // the mean of red and blue, via href
  // The group's transform is written before the shape's own, so the scale applies first and the
  // move afterwards.
  EXPECT_EQ(s[1].transform, "translate(1 2) scale(2)");
  EXPECT_FALSE(s[2].fill);
  EXPECT_EQ(game::HexColor(*s[2].stroke), "#0A141E");
  // The gradient named in the fill does not exist, so the colour after it is used.
  EXPECT_EQ(game::HexColor(*s[3].fill), "#123456");
  EXPECT_FALSE(s[3].line);
  // Being line art is decided by the enclosing group, so even the filled circle counts as a line.
  EXPECT_TRUE(s[4].line);
  EXPECT_EQ(game::HexColor(*s[4].fill), "#000000");  // an unset fill is black
  EXPECT_TRUE(picture.HasLineArt());
  // The passed fill takes the place of the shape's own green, and the inherited transform is
  // written onto the element, which no longer has its group around it.
  EXPECT_EQ(s[0].Svg("#FFFFFF", ""),
            R"svg(<rect width="10" height="10" transform="translate(1 2)" fill="#FFFFFF"/>)svg");
}

TEST(SvgPicture, WritesAttributeValuesBackEscaped) {
  game::Picture picture;
  std::string why;
  ASSERT_TRUE(game::ReadPicture(
      R"(<svg viewBox="0 0 9 9"><path d="M0 0&quot;/&gt;&lt;image" fill="red"/></svg>)", picture,
      why));
  ASSERT_EQ(picture.shapes.size(), 1u);
  game::XmlDocument doc;
  std::string error;
  // Once decoded, the path data holds a quote and angle brackets. Written back raw, they would
  // close the attribute and open a second element, so the output is parsed again and must give one
  // element with the same value.
  ASSERT_TRUE(game::ReadXml(picture.shapes[0].Svg("#FFFFFF", ""), {}, doc, error)) << error;
  ASSERT_EQ(doc.elements.size(), 1u);
  EXPECT_EQ(*doc.elements[0].Attribute("d"), "M0 0\"/><image");
}

}  // namespace
