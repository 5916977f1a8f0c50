// The names and casts of the styles, colour maps and axis, one row each.

#include "support/class_names.hpp"

#include "sg/node.hpp"
#include "style/color_map.hpp"
#include "style/style.hpp"
#include "style/tarn/axis.hpp"

namespace {

using namespace kolm::sg;
using pw::test::class_row;
using pw::test::class_row_of;

// the colour maps answer their own names; their base has none
const class_row rows[] = {
    class_row_of<by_value_colormap>("kolm::sg::by_value_colormap"),
    class_row_of<grey_scale_colormap>("kolm::sg::grey_scale_colormap", [] { return new grey_scale_colormap(0, 1, 4); }),
    class_row_of<grey_scale_inverse_colormap>("kolm::sg::grey_scale_inverse_colormap",
                                              [] { return new grey_scale_inverse_colormap(0, 1, 4); }),
    class_row_of<violet_to_red_colormap>("kolm::sg::violet_to_red_colormap",
                                         [] { return new violet_to_red_colormap(0, 1, 4); }),
    class_row_of<const_colormap>("kolm::sg::const_colormap"),
    // named, but cast is the node's
    class_row_of<style, node>("kolm::sg::style").not_answering_own_name(),
    class_row_of<text_style, node>("kolm::sg::text_style").not_answering_own_name(),
    class_row_of<line_style, node>("kolm::sg::line_style").not_answering_own_name(),
    class_row_of<tarn::sg::axis, node>("tarn::sg::axis").not_answering_own_name(),
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(style, class_names, ::testing::ValuesIn(rows), pw::test::class_row_name);
