#ifndef TARN_PANELS_FILE_CHOOSER_HPP
#define TARN_PANELS_FILE_CHOOSER_HPP

// The file chooser: a paged list that first offers its file-name patterns
// and then the files of its directories that match the chosen one. Choosing
// a file sets value to its full path, then runs the owner's callbacks. The
// paths are only ever stored and shown: nothing here hands one to a shell.

#include <ostream>
#include <string>

#include "core/class_name.hpp"
#include "sg/cbk.hpp"
#include "sg/field.hpp"
#include "sg/field_table.hpp"
#include "widgets/tarn/list.hpp"

namespace tarn {
namespace sg {

class file_chooser : public list {
 public:
  KOLM_CLASS_NAME("tarn::sg::file_chooser")
  KOLM_CLASS_CAST(file_chooser, list)
  kolm::sg::node* copy() const override { return new file_chooser(*this); }
  KOLM_CLASS_CLS()
  ~file_chooser() override {}

  // before the constructors, which need its type
  static const auto& s_fields() {
    static const kolm::sg::field_table t(&file_chooser::exts, &file_chooser::dirs, &file_chooser::value);
    return t;
  }

  file_chooser();
  // the list part, the patterns, directories and value, and copies of the
  // owner's callbacks
  file_chooser(const file_chooser& from);

  // Starts again: the patterns offered, or, with one pattern, its files at
  // once. The owner calls it each time it shows the chooser, after putting
  // its callback into cbks.
  void initialize(std::ostream& a_out);
  // Lists the files of dirs that match the pattern (code 0).
  void list_files(std::ostream& a_out, const std::string& a_pattern);
  // The listed files carry copies of the callbacks of cbks as they are now,
  // in place of the copies taken when they were listed.
  void renew_owner_copies();

  // 0 lists the files of a pattern, 1 sets value to a path, 2 starts again.
  class _cbk : public kolm::sg::acbk {
   public:
    // 1: redraw, for codes 0 and 2
    int action() override;
    kolm::sg::cbk* copy() const override { return new _cbk(*this); }
    ~_cbk() override {}

    _cbk(int a_code, file_chooser& a_chooser, std::ostream& a_out, const std::string& a_text)
        : acbk(a_code), chooser(&a_chooser), out(&a_out), text(a_text) {}
    _cbk(const _cbk&) = default;

    file_chooser* chooser;  // not owned
    std::ostream* out;      // not owned
    std::string text;       // a pattern (code 0) or a full path (code 1)

   private:
    _cbk& operator=(const _cbk&) = delete;
  };

  kolm::sg::mf_string exts;   // the patterns offered, in order
  kolm::sg::mf_string dirs;   // the directories listed, in order
  kolm::sg::sf_string value;  // the chosen file's full path

  kolm::sg::cbks cbks;  // the owner's; each file item carries copies

 private:
  file_chooser& operator=(const file_chooser&) = delete;
  void restart_items();
};

}  // namespace sg
}  // namespace tarn

#endif
