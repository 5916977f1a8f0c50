// The names and casts of the scene graph's classes, one row each.

#include "support/class_names.hpp"

#include "sg/camera.hpp"
#include "sg/cbk.hpp"
#include "sg/color.hpp"
#include "sg/depth_test.hpp"
#include "sg/draw_style.hpp"
#include "sg/event.hpp"
#include "sg/event_dispatcher.hpp"
#include "sg/group.hpp"
#include "sg/holder.hpp"
#include "sg/light.hpp"
#include "sg/line_set.hpp"
#include "sg/matrix.hpp"
#include "sg/node.hpp"
#include "sg/noderef.hpp"
#include "sg/normal.hpp"
#include "sg/tarn/text_freetype.hpp"
#include "sg/text_hershey.hpp"
#include "sg/timer.hpp"
#include "sg/ui.hpp"
#include "sg/vertices.hpp"

namespace {

using namespace kolm::sg;
using pw::test::class_name_row;
using pw::test::class_row;
using pw::test::class_row_of;

// what a holder holds names itself too
class ticker {
 public:
  // The holder builds its class name from this one: its row below expects
  // "kolm::sg::holder<test::ticker>", so the two strings have to change together. The string is
  // static because a reference to it is returned.
  static const std::string& s_class() {
    static const std::string s_v("test::ticker");
    return s_v;
  }
};

class quiet_ui : public ui {
 public:
  // Draws nothing: the object is only there to be handed to the timer callback's constructor.
  void win_render() override {}
};

class idle_timer : public kolm::event_timer {
 public:
  idle_timer() : kolm::event_timer(10) {}
  void action() override {}
};

// the target of the timer work rows
idle_timer& a_timer() {
  // Static, so the timer outlives any callback that a row makes with it. It is built at the first
  // call, which keeps it independent of the order in which globals are initialised.
  static idle_timer s_timer;
  return s_timer;
}
quiet_ui& a_ui() {
  static quiet_ui s_ui;
  return s_ui;
}

// The node that the noderef row refers to. Being static, it must never be deleted through that
// reference.
node& outside() {
  static group s_group;
  return s_group;
}

// The first type of a row is the class under test and the types after it are bases whose names it
// also answers: a separator answers as group and node too. A lambda makes the object where the
// constructor needs arguments. Names given to refusing have to yield null, and class_name_row
// checks a name without making an object. The idle_timer row expects "kolm::event_timer" because
// idle_timer declares no name of its own.
const class_row rows[] = {
    class_row_of<group, node>("kolm::sg::group"),
    class_row_of<separator, group, node>("kolm::sg::separator"),
    class_row_of<_switch, group, node>("kolm::sg::_switch"),
    class_row_of<matrix, node>("kolm::sg::matrix"),
    class_row_of<noderef, node>("kolm::sg::noderef", [] { return new noderef(outside()); }),
    class_row_of<holder<ticker>, node>("kolm::sg::holder<test::ticker>",
                                       [] { return new holder<ticker>(nullptr, "t"); }),
    class_row_of<normal, node>("kolm::sg::normal"),
    class_row_of<vertices, node>("kolm::sg::vertices"),
    class_row_of<line_set, node>("kolm::sg::line_set"),
    class_row_of<torche, node>("kolm::sg::torche"),
    class_row_of<head_light, torche, node>("kolm::sg::head_light"),
    class_row_of<event_dispatcher, node>("kolm::sg::event_dispatcher"),
    class_row_of<ortho, base_camera, node>("kolm::sg::ortho"),
    class_row_of<perspective, base_camera, node>("kolm::sg::perspective"),
    class_name_row<base_camera>("kolm::sg::base_camera"),
    class_name_row<frustum>("kolm::sg::frustum"),
    // the text nodes leave their common base unnamed
    class_row_of<text_hershey, node>("kolm::sg::text_hershey").refusing({"kolm::sg::base_text"}),
    class_row_of<tarn::sg::text_freetype, node>("tarn::sg::text_freetype").refusing({"kolm::sg::base_text"}),
    // named, but cast is the node's
    class_row_of<color, node>("kolm::sg::color").not_answering_own_name(),
    class_row_of<draw_style, node>("kolm::sg::draw_style").not_answering_own_name(),
    class_row_of<depth_test, node>("kolm::sg::depth_test").not_answering_own_name(),
    // concrete events answer their own name only
    class_row_of<size_event>("kolm::sg::size_event", [] { return new size_event(1, 2, 3, 4); })
        .refusing({"kolm::sg::event"}),
    class_row_of<down_event>("kolm::sg::down_event", [] { return new down_event(1, 2); }).refusing({"kolm::sg::event"}),
    class_row_of<up_event>("kolm::sg::up_event", [] { return new up_event(1, 2); }).refusing({"kolm::sg::event"}),
    class_row_of<move_event>("kolm::sg::move_event", [] { return new move_event(1, 2, 3, 4, true); })
        .refusing({"kolm::sg::event"}),
    // and so do timers
    class_row_of<idle_timer>("kolm::event_timer").refusing({"kolm::base_timer"}),
    class_name_row<kolm::base_timer>("kolm::base_timer"),
    class_row_of<kolm::cbk::timer, acbk, cbk>("kolm::cbk::timer",
                                              [] { return new kolm::cbk::timer(0, a_ui(), a_timer()); }),
    class_name_row<cbk>("kolm::sg::cbk"),
    class_name_row<acbk>("kolm::sg::acbk"),
    class_name_row<ecbk>("kolm::sg::ecbk"),
    class_name_row<node>("kolm::sg::node"),
};

}  // namespace

// Each row becomes a test of its own. Googletest wants the names from class_row_name to be unique
// and made of letters, digits and underscores, so text such as "kolm::sg::group" can't serve
// unchanged.
INSTANTIATE_TEST_SUITE_P(sg, class_names, ::testing::ValuesIn(rows), pw::test::class_row_name);
