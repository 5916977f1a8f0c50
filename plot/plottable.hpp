#ifndef KOLM_PLOT_PLOTTABLE_HPP
#define KOLM_PLOT_PLOTTABLE_HPP

// The data sources a plotter draws: pure interfaces that programs implement
// over their own data and hand to a plotter, which then owns them. The six
// kinds derive virtually from plottable and are told apart by class name:
// kolm::cast<kolm::sg::plottable, kolm::sg::bins1D>(source) is the source seen
// as one-dimensional bins, or null. A source that carries a fit result answers
// "kolm::sg::fit2plot" too, without a class of its own here.

#include <string>

#include "core/class_name.hpp"
#include "sg/node.hpp"  // kolm::cast, the kind test

namespace kolm {
namespace sg {

class plottable {
 public:
  // the object seen as the named class, or null
  virtual void* cast(const std::string& a_class) const = 0;
  virtual ~plottable() {}
  // an independent heap copy of the same kind, owned by the caller
  virtual plottable* copy() const = 0;
  // false makes the owning plotter delete the source at its next rebuild
  virtual bool is_valid() const = 0;
  // lines separated by "\n", a name then its value, for the asked words
  virtual std::string infos(const std::string& a_what) const = 0;
  virtual std::string name() const = 0;
  virtual void set_name(const std::string& a_name) = 0;
  // the automatic plot title
  virtual std::string title() const = 0;
  virtual std::string legend() const = 0;
  virtual void set_legend(const std::string& a_legend) = 0;

  static const std::string& s_fit2plot() {
    static const std::string s_v("kolm::sg::fit2plot");
    return s_v;
  }

 protected:
  plottable() {}
  plottable(const plottable&) = default;
  plottable& operator=(const plottable&) = default;
};

// A histogram or a profile: bins with edges, heights and errors.
class bins1D : public virtual plottable {
 public:
  KOLM_CLASS_NAME("kolm::sg::bins1D")
  virtual void height_range(float& a_min, float& a_max) const = 0;
  virtual unsigned int bin_count() const = 0;
  virtual float axis_min() const = 0;
  virtual float axis_max() const = 0;
  virtual float bin_lower_edge(unsigned int a_index) const = 0;
  virtual float bin_upper_edge(unsigned int a_index) const = 0;
  virtual unsigned int bin_entries(unsigned int a_index) const = 0;
  virtual float bin_height(unsigned int a_index) const = 0;
  virtual float bin_error(unsigned int a_index) const = 0;
  // a profile is drawn as points with errors
  virtual bool is_profile() const = 0;
};

class bins2D : public virtual plottable {
 public:
  KOLM_CLASS_NAME("kolm::sg::bins2D")
  virtual void height_range(float& a_min, float& a_max) const = 0;
  virtual unsigned int x_bin_count() const = 0;
  virtual float x_axis_min() const = 0;
  virtual float x_axis_max() const = 0;
  virtual unsigned int y_bin_count() const = 0;
  virtual float y_axis_min() const = 0;
  virtual float y_axis_max() const = 0;
  virtual float x_bin_lower_edge(unsigned int a_i) const = 0;
  virtual float x_bin_upper_edge(unsigned int a_i) const = 0;
  virtual float y_bin_lower_edge(unsigned int a_j) const = 0;
  virtual float y_bin_upper_edge(unsigned int a_j) const = 0;
  // 0: the bin is empty and not drawn
  virtual unsigned int has_entries(unsigned int a_i, unsigned int a_j) const = 0;
  virtual float bin_height(unsigned int a_i, unsigned int a_j) const = 0;
};

class func1D : public virtual plottable {
 public:
  KOLM_CLASS_NAME("kolm::sg::func1D")
  // false when the value cannot be computed
  virtual bool value(float a_x, float& a_y) const = 0;
  // 0 means 100
  virtual unsigned int x_steps() const = 0;
  virtual float x_min() const = 0;
  virtual float x_max() const = 0;
};

class func2D : public virtual plottable {
 public:
  KOLM_CLASS_NAME("kolm::sg::func2D")
  virtual bool value(float a_x, float a_y, float& a_z) const = 0;
  // below 1 means 20
  virtual int x_steps() const = 0;
  virtual float x_min() const = 0;
  virtual float x_max() const = 0;
  virtual int y_steps() const = 0;
  virtual float y_min() const = 0;
  virtual float y_max() const = 0;
};

class points2D : public virtual plottable {
 public:
  KOLM_CLASS_NAME("kolm::sg::points2D")
  virtual float x_axis_min() const = 0;
  virtual float x_axis_max() const = 0;
  virtual float y_axis_min() const = 0;
  virtual float y_axis_max() const = 0;
  virtual unsigned int point_count() const = 0;
  // the result is not used
  virtual bool point(unsigned int a_index, float& a_x, float& a_y) const = 0;
};

class points3D : public virtual plottable {
 public:
  KOLM_CLASS_NAME("kolm::sg::points3D")
  virtual float x_axis_min() const = 0;
  virtual float x_axis_max() const = 0;
  virtual float y_axis_min() const = 0;
  virtual float y_axis_max() const = 0;
  virtual float z_axis_min() const = 0;
  virtual float z_axis_max() const = 0;
};

}  // namespace sg
}  // namespace kolm

#endif
