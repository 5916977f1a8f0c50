// The names and casts of the panels, one row each.

#include "support/class_names.hpp"

#include "panels/tarn/colors.hpp"
#include "panels/tarn/edvalop.hpp"
#include "panels/tarn/entries.hpp"
#include "panels/tarn/file_chooser.hpp"
#include "panels/tarn/keyboard.hpp"
#include "panels/tarn/numeric.hpp"
#include "widgets/base_list.hpp"
#include "widgets/tarn/list.hpp"

namespace {

using kolm::sg::base_list;
using kolm::sg::node;
using pw::test::class_row;
using pw::test::class_row_of;

// Each row gives a panel class, the other classes it is expected to cast to and the name it must
// report; refusing() adds a name that a cast must not answer. The class_names suite below takes
// its cases from this array, so a new panel is covered only once it has a row here.
const class_row rows[] = {
    class_row_of<tarn::sg::numeric, node>("tarn::sg::numeric"),
    class_row_of<tarn::sg::keyboard, node>("tarn::sg::keyboard"),
    class_row_of<tarn::sg::colors, node>("tarn::sg::colors"),
    class_row_of<tarn::sg::edvalop, node>("tarn::sg::edvalop"),
    class_row_of<tarn::sg::entry, node>("tarn::sg::entry").refusing({"tarn::sg::entries"}),
    class_row_of<tarn::sg::entries, base_list, node>("tarn::sg::entries"),
    class_row_of<tarn::sg::file_chooser, tarn::sg::list, base_list, node>("tarn::sg::file_chooser"),
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(panels, class_names, ::testing::ValuesIn(rows), pw::test::class_row_name);
