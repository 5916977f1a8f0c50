// The input panels' shared base, for each panel kind: the share of the
// window it takes, the order its fields are registered in, copies that keep
// every field and the owner's callbacks, and the keys built by a traversal
// that draws nothing, the Ok key running copies of the owner's callbacks.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "panel_parts.hpp"
#include "panels/input_panel.hpp"
#include "panels/tarn/colors.hpp"
#include "panels/tarn/input_panel.hpp"
#include "panels/tarn/keyboard.hpp"
#include "panels/tarn/numeric.hpp"
#include "sg/search_action.hpp"

using kolm::sg::field;
using kolm::sg::node;
using panel = tarn::sg::input_panel<kolm::sg::node>;

namespace {

// The expected values for one kind. make builds a new panel at each call, so no test sees a panel
// that another has changed.
struct panel_kind {
  std::string name;
  std::function<std::unique_ptr<panel>()> make;
  float width_share, height_share;  // of the window, after fit
  float text_height_factor;         // after fit
  std::string ok_label;
  // the panel's fields, in the order it registers them
  std::function<std::vector<const field*>(const panel&)> fields;
};

template <class P>
std::function<std::unique_ptr<panel>()> maker() {
  return [] { return std::make_unique<P>(); };
}

// The table is built at the first call and lives until the program ends, so the returned reference
// stays valid.
const std::vector<panel_kind>& kinds() {
  using tarn::sg::colors;
  using tarn::sg::keyboard;
  using tarn::sg::numeric;
  static const std::vector<panel_kind> v = {
      {"numeric", maker<numeric>(), 0.5f, 0.5f, 0.9f, "Ok",
       [](const panel& p) -> std::vector<const field*> {
         // The list holds addresses of this very panel's members, so it must be made anew for each
         // panel. The cast throws if the panel is of another kind.
         const auto& n = dynamic_cast<const numeric&>(p);
         // value and type are expected between arm_color and the text factors, not after the
         // shared fields; keyboard below has all the shared ones first.
         return {&n.width,     &n.height, &n.back_color, &n.front_color,       &n.border_color,
                 &n.arm_color, &n.value,  &n.type,       &n.text_width_factor, &n.text_height_factor};
       }},
      {"colors", maker<colors>(), 0.8f, 0.5f, 0.9f, "Ok",
       [](const panel& p) -> std::vector<const field*> {
         const auto& c = dynamic_cast<const colors&>(p);
         return {&c.width,     &c.height, &c.back_color,        &c.front_color,       &c.border_color,
                 &c.arm_color, &c.value,  &c.text_width_factor, &c.text_height_factor};
       }},
      {"keyboard", maker<keyboard>(), 0.98f, 0.5f, 0.5f, "ok",
       [](const panel& p) -> std::vector<const field*> {
         const auto& k = dynamic_cast<const keyboard&>(p);
         return {&k.width,
                 &k.height,
                 &k.back_color,
                 &k.front_color,
                 &k.border_color,
                 &k.arm_color,
                 &k.text_width_factor,
                 &k.text_height_factor,
                 &k.value,
                 &k.kind,
                 &k.shift,
                 &k.other,
                 &k.other2};
       }},
  };
  return v;
}

// One text per field, in registration order, so equal vectors mean the same number of fields with
// the same dumped values.
std::vector<std::string> dumps(const node& n) {
  std::vector<std::string> v;
  for (field* f : n.fields()) {
    std::ostringstream s;
    f->dump(s);
    v.push_back(s.str());
  }
  return v;
}

// test names carry the kind's name, not its bytes
void PrintTo(const panel_kind& a_kind, std::ostream* a_out) { *a_out << a_kind.name; }

class input_panel_kinds : public ::testing::TestWithParam<panel_kind> {};

}  // namespace

TEST_P(input_panel_kinds, fit_takes_the_panels_share_of_the_window_and_nothing_else) {
  const panel_kind& kind = GetParam();
  std::unique_ptr<panel> p = kind.make();
  // A new panel may start with touched fields; clearing them leaves only what fit sets to be
  // counted below.
  p->reset_touched();
  // the viewer knows a panel that fits itself by this interface only
  node& as_node = *p;
  auto* fitting = dynamic_cast<kolm::sg::panel_fit*>(&as_node);
  ASSERT_NE(fitting, nullptr);
  // Unequal sides reveal a swap of width and height: numeric must come out as 500 by 300, colors
  // as 800 by 300 and keyboard as 980 by 300.
  fitting->fit(1000.0f, 600.0f);
  EXPECT_FLOAT_EQ(p->width.value(), kind.width_share * 1000.0f);
  EXPECT_FLOAT_EQ(p->height.value(), kind.height_share * 600.0f);
  EXPECT_FLOAT_EQ(p->text_height_factor.value(), kind.text_height_factor);
  EXPECT_FLOAT_EQ(p->text_width_factor.value(), 0.9f);
  std::size_t touched = 0;
  for (field* f : p->fields()) touched += f->touched() ? 1 : 0;
  // Width and height make two. Only keyboard's text height factor leaves 0.9, for 0.5, and is the
  // third, so fit must not touch a factor that it keeps.
  EXPECT_EQ(touched, kind.text_height_factor == 0.9f ? 2u : 3u);
}

TEST_P(input_panel_kinds, fields_register_in_the_panels_order_base_ones_included) {
  const panel_kind& kind = GetParam();
  std::unique_ptr<panel> p = kind.make();
  const std::vector<const field*> expected = kind.fields(*p);
  // Copied because two vectors compare only with equal element types. The elements are addresses,
  // so a field is matched by identity, not by value.
  std::vector<const field*> registered(p->fields().begin(), p->fields().end());
  EXPECT_EQ(registered, expected);
  // a copy registers its own members, in the same order
  std::unique_ptr<node> c(p->copy());
  const auto* copy = dynamic_cast<const panel*>(c.get());
  ASSERT_NE(copy, nullptr);
  std::vector<const field*> copied(c->fields().begin(), c->fields().end());
  // The expected list is taken from the copy: had the copy kept the original's pointers, they
  // would not match.
  EXPECT_EQ(copied, kind.fields(*copy));
}

TEST_P(input_panel_kinds, a_copy_keeps_every_field_touched_and_copies_the_callbacks) {
  const panel_kind& kind = GetParam();
  std::unique_ptr<panel> p = kind.make();
  // The values differ from one another, so a copy that mixes up two fields shows in the dumps.
  p->width = 3.5f;
  p->height = 2.25f;
  p->back_color = kolm::colorf(0.1f, 0.2f, 0.3f);
  p->front_color = kolm::colorf(0.4f, 0.5f, 0.6f);
  p->border_color = kolm::colorf(0.7f, 0.8f, 0.9f);
  p->arm_color = kolm::colorf(0.3f, 0.3f, 0.3f);
  p->text_width_factor = 0.25f;
  p->text_height_factor = 0.75f;
  int runs = 0;
  p->cbks.add(new pw::test::counting_cbk(&runs));
  // Cleared on the original, so the touched fields found on the copy come from the copying itself.
  p->reset_touched();

  std::unique_ptr<node> c(p->copy());
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->s_cls(), p->s_cls());
  EXPECT_EQ(dumps(*c), dumps(*p));
  for (field* f : c->fields()) EXPECT_TRUE(f->touched());
  const auto& copy = dynamic_cast<const panel&>(*c);
  ASSERT_EQ(copy.cbks.callbacks().size(), 1u);
  // Another object, yet it counts into the same runs, whose address it carries.
  EXPECT_NE(copy.cbks.callbacks()[0], p->cbks.callbacks()[0]);
  EXPECT_EQ(pw::test::run_copies(copy.cbks), 1);
  EXPECT_EQ(runs, 1);
}

TEST_P(input_panel_kinds, a_traversal_builds_the_keys_once_and_ok_runs_the_owners_callbacks) {
  const panel_kind& kind = GetParam();
  std::unique_ptr<panel> p = kind.make();
  p->width = 300.0f;
  p->height = 200.0f;
  int runs = 0;
  p->cbks.add(new pw::test::counting_cbk(&runs));
  EXPECT_TRUE(p->keys().children().empty());

  std::ostringstream out;
  kolm::sg::search_action search(out);
  p->search(search);
  // The traversal leaves the panel untouched, which is what lets the second one below keep the
  // keys.
  EXPECT_FALSE(p->touched());
  const std::size_t built = p->keys().children().size();
  // The first child is read further down, so an empty panel must stop the test here.
  ASSERT_GT(built, 0u);
  tarn::sg::text_button* ok = pw::test::key_of(p->keys(), kind.ok_label);
  ASSERT_NE(ok, nullptr);
  // in the panel's look
  EXPECT_EQ(ok->back_color.value(), p->back_color.value());
  EXPECT_FLOAT_EQ(ok->height_factor.value(), p->text_height_factor.value());
  EXPECT_EQ(pw::test::run_copies(ok->cbks), 1);
  EXPECT_EQ(runs, 1);

  // untouched, a second traversal keeps the keys it built
  const node* first = p->keys().children()[0];
  // Both traversals write to the same out, so the check for an empty text at the end covers both.
  kolm::sg::search_action again(out);
  p->search(again);
  EXPECT_EQ(p->keys().children()[0], first);
  EXPECT_TRUE(out.str().empty()) << out.str();
}

// gtest wants these names unique and made of letters, digits and underscores, so the name of a new
// kind must keep to that.
INSTANTIATE_TEST_SUITE_P(panels, input_panel_kinds, ::testing::ValuesIn(kinds()),
                         [](const ::testing::TestParamInfo<panel_kind>& info) { return info.param.name; });
