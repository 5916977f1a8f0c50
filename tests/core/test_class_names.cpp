// The names and casts of the core classes, one row each.

#include "support/class_names.hpp"

#include "core/val_func.hpp"

namespace {

using pw::test::class_row;
using pw::test::class_row_of;

kolm::val_func_cfunc* identity() {
  return new kolm::val_func_cfunc(
      "id", [](double x) { return x; }, [](double) { return true; });
}

const class_row rows[] = {
    // an expression function answers its own name only
    class_row_of<kolm::val_func_cfunc, kolm::val_func>("kolm::val_func", identity),
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(core, class_names, ::testing::ValuesIn(rows), pw::test::class_row_name);
