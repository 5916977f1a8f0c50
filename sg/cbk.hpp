#ifndef KOLM_SG_CBK_HPP
#define KOLM_SG_CBK_HPP

// Callbacks: what reacts to input or runs later. Widgets own lists of them
// and hand out copies (to the work queue, or to exec_event_cbks), never the
// callbacks they own.

#include <memory>
#include <string>
#include <vector>

#include "core/class_name.hpp"
#include "sg/event.hpp"

namespace kolm {
namespace sg {

class event_action;
class node;

class cbk {
 public:
  KOLM_CLASS_NAME("kolm::sg::cbk")
  KOLM_CLASS_CAST_ROOT(cbk)
  KOLM_CLASS_CLS_ROOT()
  // 1 asks the viewer to redraw when the callback runs as a work.
  virtual int action() = 0;
  virtual cbk* copy() const = 0;
  virtual ~cbk() {}

  // The flags only matter for callbacks queued as works.
  bool single_shot() const { return m_single_shot; }
  void set_single_shot(bool value) { m_single_shot = value; }
  bool active() const { return m_active; }
  void set_active(bool value) { m_active = value; }

 protected:
  cbk() : m_single_shot(false), m_active(true) {}
  cbk(const cbk&) = default;
  cbk& operator=(const cbk&) = default;

 private:
  bool m_single_shot;
  bool m_active;
};

// A callback whose owner chooses the action to run by a code.
class acbk : public cbk {
 public:
  KOLM_CLASS_NAME("kolm::sg::acbk")
  KOLM_CLASS_CAST(acbk, cbk)
  ~acbk() override {}

  int code() const { return m_code; }
  void set_code(int code) { m_code = code; }

 protected:
  explicit acbk(int code) : m_code(code) {}
  acbk(const acbk&) = default;
  acbk& operator=(const acbk&) = default;

 private:
  int m_code;
};

// An event callback: exec_event_cbks runs a throw-away copy of it that owns
// its own copy of the event and knows the action and the node concerned.
class ecbk : public cbk {
 public:
  KOLM_CLASS_NAME("kolm::sg::ecbk")
  KOLM_CLASS_CAST(ecbk, cbk)
  ~ecbk() override;

  // Runs a copy of each event callback of the list, in order, until one
  // sets the action's done flag. The listed callbacks are never changed.
  static void exec_event_cbks(const std::vector<cbk*>& list, const sg::event& evt, event_action* action, node* a_node);

  int code() const { return m_code; }
  void set_code(int code) { m_code = code; }
  const sg::event* cur_event() const { return m_cur_event.get(); }
  event_action* cur_action() const { return m_cur_action; }
  node* cur_node() const { return m_cur_node; }

 protected:
  explicit ecbk(int code) : m_code(code), m_cur_action(nullptr), m_cur_node(nullptr) {}
  ecbk(const ecbk& from);
  ecbk& operator=(const ecbk& from);
  // for callbacks made outside an event traversal that act on a node later
  void set_cur_node(node* a_node) { m_cur_node = a_node; }

 private:
  int m_code;
  std::unique_ptr<sg::event> m_cur_event;
  event_action* m_cur_action;
  node* m_cur_node;
};

// An ordered list of callbacks that it owns.
class cbks {
 public:
  cbks() {}
  virtual ~cbks() { clear(); }
  cbks(const cbks& from);
  cbks& operator=(const cbks& from);

  void add(cbk* a_cbk) { m_callbacks.push_back(a_cbk); }
  const std::vector<cbk*>& callbacks() const { return m_callbacks; }
  std::vector<cbk*>& callbacks() { return m_callbacks; }
  bool empty() const { return m_callbacks.empty(); }
  void clear();

 private:
  std::vector<cbk*> m_callbacks;
};

}  // namespace sg
}  // namespace kolm

#endif
