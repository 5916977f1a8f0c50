// The names and casts of the plotter and the names of its data sources, one row each.

#include "support/class_names.hpp"

#include "plot/plottable.hpp"
#include "plot/tarn/plotter.hpp"
#include "sg/node.hpp"

namespace {

using namespace kolm::sg;
using pw::test::class_name_row;
using pw::test::class_row;
using pw::test::class_row_of;

const class_row rows[] = {
    class_row_of<tarn::sg::plotter, node>("tarn::sg::plotter"),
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
