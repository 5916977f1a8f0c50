// The names and casts of the plotter, its boxes, the plots grid and the title
// node, and the names of the plotter's data sources, one row each.

#include "support/class_names.hpp"

#include "plot/infos.hpp"
#include "plot/plottable.hpp"
#include "plot/tarn/legend.hpp"
#include "plot/tarn/plots.hpp"
#include "plot/tarn/plotter.hpp"
#include "sg/node.hpp"
#include "widgets/back_area.hpp"

namespace {

using namespace kolm::sg;
using pw::test::class_name_row;
using pw::test::class_row;
using pw::test::class_row_of;

const class_row rows[] = {
    class_row_of<tarn::sg::plotter, node>("tarn::sg::plotter"),
    class_row_of<tarn::sg::plots, node>("tarn::sg::plots").refusing({"tarn::sg::plotter", "kolm::sg::group"}),
    // the title node and the framed infos box share only the word
    class_row_of<kolm::sg::infos, node>("kolm::sg::infos").refusing({"tarn::sg::infos", "kolm::sg::group"}),
    class_row_of<tarn::sg::infos, back_area, node>("tarn::sg::infos").refusing({"kolm::sg::infos", "tarn::sg::legend"}),
    class_row_of<tarn::sg::legend, back_area, node>("tarn::sg::legend").refusing({"tarn::sg::infos", "tarn::sg::text"}),
    // the data sources are interfaces the plotter tests by name
    class_name_row<bins1D>("kolm::sg::bins1D"),
    class_name_row<bins2D>("kolm::sg::bins2D"),
    class_name_row<func1D>("kolm::sg::func1D"),
    class_name_row<func2D>("kolm::sg::func2D"),
    class_name_row<points2D>("kolm::sg::points2D"),
    class_name_row<points3D>("kolm::sg::points3D"),
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(plot, class_names, ::testing::ValuesIn(rows), pw::test::class_row_name);
