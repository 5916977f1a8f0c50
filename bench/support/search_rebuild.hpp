#ifndef PW_BENCH_SEARCH_REBUILD_HPP
#define PW_BENCH_SEARCH_REBUILD_HPP

// Rebuilds a touched node without a window: a search traversal that looks
// for nothing still brings the node up to date, fitting its texts as a
// frame's rebuild does.

#include <ostream>

#include "sg/node.hpp"
#include "sg/search_action.hpp"

namespace pw::bench {

inline void rebuild(kolm::sg::node& n, std::ostream& out) {
  kolm::sg::search_action a(out);
  a.set_what(0);
  n.search(a);
}

}  // namespace pw::bench

#endif
