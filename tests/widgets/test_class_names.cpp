// The names and casts of the widgets, one row each.

#include "support/class_names.hpp"
#include "support/recording_alert.hpp"

#include <sstream>

#include "sg/group.hpp"
#include "sg/matrix.hpp"
#include "widgets/arrow_button.hpp"
#include "widgets/back_area.hpp"
#include "widgets/base_button.hpp"
#include "widgets/base_list.hpp"
#include "widgets/cube.hpp"
#include "widgets/cube_manip.hpp"
#include "widgets/ghost.hpp"
#include "widgets/move_manip.hpp"
#include "widgets/progress.hpp"
#include "widgets/selection.hpp"
#include "widgets/slider.hpp"
#include "widgets/tarn/image.hpp"
#include "widgets/tarn/image_button.hpp"
#include "widgets/tarn/list.hpp"
#include "widgets/tarn/text.hpp"
#include "widgets/tarn/text_button.hpp"

namespace {

using namespace kolm::sg;
using pw::test::class_name_row;
using pw::test::class_row;
using pw::test::class_row_of;

// Makes the object for the move_manip row, whose constructor needs an alert, a stream and a root
// group. Those three are function statics, built at the first call and shared by later calls, so
// they outlive the returned callback whatever it keeps of them. The callback comes from new and is
// not deleted here.
kolm::cbk::move_manip* a_move_manip() {
  static pw::test::recording_alert s_alert;
  static std::ostringstream s_out;
  static group s_root;
  return new kolm::cbk::move_manip(1, s_alert, s_out, s_root, false);
}

// In a class_row_of row the first template argument is the class itself and the others are the
// bases it must also be seen as; the string is the name it must answer with. A new base of a
// widget therefore needs a new argument in its row.
const class_row rows[] = {
    class_row_of<back_area, node>("kolm::sg::back_area"),
    class_row_of<progress, back_area, node>("kolm::sg::progress"),
    class_row_of<slider, back_area, node>("kolm::sg::slider"),
    class_row_of<ghost, node>("kolm::sg::ghost"),
    class_row_of<cube, node>("kolm::sg::cube"),
    class_row_of<cube_manip, matrix, node>("kolm::sg::cube_manip"),
    class_row_of<selection, separator, group, node>("kolm::sg::selection"),
    // a widget with a button part is seen as each of its bases
    class_row_of<arrow_button, back_area, node, base_button>("kolm::sg::arrow_button"),
    class_row_of<tarn::sg::text, back_area, node>("tarn::sg::text"),
    class_row_of<tarn::sg::text_button, tarn::sg::text, back_area, node, base_button>("tarn::sg::text_button"),
    class_row_of<tarn::sg::image, node>("tarn::sg::image"),
    class_row_of<tarn::sg::image_button, back_area, node, base_button>("tarn::sg::image_button"),
    class_row_of<tarn::sg::image_text_button, tarn::sg::image_button, back_area, node, base_button>(
        "tarn::sg::image_text_button"),
    class_row_of<tarn::sg::list, base_list, node>("tarn::sg::list"),
    class_name_row<base_list>("kolm::sg::base_list"),
    class_name_row<base_button>("kolm::sg::base_button"),
    class_name_row<tarn::sg::scroll_infos>("tarn::sg::scroll_infos"),
    // the move callback keeps the event callback's cast and the callback's s_cls
    class_row_of<kolm::cbk::move_manip, ecbk, cbk>("kolm::sg::ecbk", a_move_manip).answering_cls("kolm::sg::cbk"),
};

}  // namespace

// ValuesIn copies the rows, and class_row_name turns a row into the last part of its test name.
// GoogleTest needs these names to be unique, so two rows must not yield the same one.
INSTANTIATE_TEST_SUITE_P(widgets, class_names, ::testing::ValuesIn(rows), pw::test::class_row_name);
