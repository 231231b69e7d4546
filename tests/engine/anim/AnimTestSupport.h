#pragma once
// A character for animator and rig tests: a root node "painter" with a "head" child and an
// Animator on the root whose head's look changes are recorded.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorGraph.h"
#include "engine/core/Node.h"
#include "support/TestApp.h"

namespace anim_test {

// Parses a graph that the test expects to be valid.
inline eng::AnimatorGraph GraphFrom(std::string_view text) {
  eng::AnimatorGraph graph;
  std::string error;
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    ADD_FAILURE() << "test graph is not JSON";
    return graph;
  }
  if (!eng::AnimatorGraph::FromJson(doc, graph, error))
    ADD_FAILURE() << "test graph rejected: " << error;
  return graph;
}

struct Character : testing_support::TestWorld {
  eng::Node& root = scene().CreateNode("painter");
  eng::Node& head = root.CreateChild("head");
  eng::Animator& anim = root.AddComponent<eng::Animator>();
  std::vector<std::string> looks;    // every look the head was told to show, in order
  std::vector<std::string> entered;  // every StateEntered

  explicit Character(std::string_view graph) {
    EXPECT_TRUE(anim.SetGraph(GraphFrom(graph)));
    anim.BindPart("head", head, [this](const std::string& look) { looks.push_back(look); });
    anim.StateEntered().Add([this](const std::string& s) { entered.push_back(s); });
  }
  float HeadX() const { return head.LocalPosition().x; }
  float HeadY() const { return head.LocalPosition().y; }
  float HeadRot() const { return head.LocalEulerAngles().z; }
  size_t Errors(std::string_view needle) { return app.GetLog().Count(needle); }
};

}  // namespace anim_test
