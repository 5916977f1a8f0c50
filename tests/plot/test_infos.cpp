// The title node: a list of strings that is never drawn, picked or measured,
// found by a class search, copied deeply.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "core/vec.hpp"
#include "plot/infos.hpp"
#include "sg/bbox_action.hpp"
#include "sg/group.hpp"
#include "sg/search_action.hpp"
#include "support/recording_render.hpp"
#include "widgets/cube.hpp"
#include "../widgets/pick_scene.hpp"

using kolm::sg::infos;

// Checks that the title node carries its strings through a scene without affecting it: its single
// field is registered, a copy shares nothing with the original, and a scene with it renders,
// measures and picks like one without it. A search by class name still finds it, which is how its
// strings can be reached.
TEST(title_node, starts_empty_with_one_field) {
  infos t;
  EXPECT_TRUE(t.strings.values().empty());
  ASSERT_EQ(t.fields().size(), 1u);
  EXPECT_EQ(t.fields()[0], &t.strings);
  EXPECT_TRUE(t.strings.touched());
  EXPECT_EQ(t.s_cls(), "kolm::sg::infos");
  EXPECT_EQ(infos::s_class(), "kolm::sg::infos");
}

TEST(title_node, copy_is_independent) {
  infos t;
  t.strings.add("event display");
  // With the original's flags cleared, the touched flag seen on the copy below must be the copy's
  // own and not one carried over.
  t.reset_touched();
  kolm::sg::node* n = t.copy();
  infos* c = static_cast<infos*>(n->cast(infos::s_class()));
  ASSERT_NE(c, nullptr);
  ASSERT_NE(c, &t);
  EXPECT_EQ(c->strings.values(), std::vector<std::string>{"event display"});
  EXPECT_TRUE(c->strings.touched());
  ASSERT_EQ(c->fields().size(), 1u);
  // The field list holds addresses, so the copy has to register its own member; a list copied as
  // it stands would point into the original.
  EXPECT_EQ(c->fields()[0], &c->strings);
  c->strings.add("more");
  c->strings.set_value(0, "changed");
  EXPECT_EQ(t.strings.values(), std::vector<std::string>{"event display"});
  delete n;
}

TEST(title_node, scene_draws_picks_and_measures_as_without_it) {
  std::ostringstream out;
  kolm::sg::separator with, without;
  infos* t = new infos;
  t->strings.add("title");
  with.add(t);
  with.add(new kolm::sg::cube);
  without.add(new kolm::sg::cube);

  pw::test::recording_render r1(out, 100, 100), r2(out, 100, 100);
  with.render(r1);
  without.render(r2);
  EXPECT_EQ(r1.names(), r2.names());
  EXPECT_EQ(r1.draws().size(), r2.draws().size());

  kolm::vec3f mn1, mx1, mn2, mx2;
  kolm::mnmx(out, with, mn1, mx1);
  kolm::mnmx(out, without, mn2, mx2);
  EXPECT_EQ(mn1, mn2);
  EXPECT_EQ(mx1, mx2);

  // The title is child 0, so the pick near the centre must return child 1, the cube. The point at
  // 0.9, 0.9 lies outside the cube and shows that the title gives nothing to hit there.
  kolm::sg::node* p1 = pw::test::picked(out, with, 0.1f, 0.1f);
  ASSERT_NE(p1, nullptr);
  EXPECT_EQ(p1, with.children()[1]);
  EXPECT_EQ(pw::test::picked(out, with, 0.9f, 0.9f), nullptr);

  kolm::sg::search_action s(out);
  s.set_what(0);
  s.set_class_name(infos::s_class());
  with.search(s);
  ASSERT_EQ(s.objs().size(), 1u);
  EXPECT_EQ(s.objs()[0], t);
  EXPECT_TRUE(out.str().empty()) << out.str();
}
