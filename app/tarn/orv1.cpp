#include "app/tarn/orv1.hpp"

#include <png.h>

#include <cstdio>

#include "app/status_image.hpp"
#include "app/tarn/plots_viewer.hpp"
#include "core/strings.hpp"
#include "core/tmpname.hpp"
#include "data/http.hpp"
#include "data/tarn/image_file.hpp"
#include "data/tarn/image_readers.hpp"
#include "data/tarn/png.hpp"
#include "panels/tarn/entries.hpp"
#include "sg/color.hpp"
#include "sg/event_dispatcher.hpp"
#include "sg/holder.hpp"
#include "sg/matrix.hpp"
#include "sg/normal.hpp"
#include "widgets/tarn/image.hpp"

namespace tarn {

const std::string& s_placement() {
  static const std::string s_v("placement");
  return s_v;
}
const std::string& s_event() {
  static const std::string s_v("event");
  return s_v;
}

namespace cbk {

const std::string& orv1::default_url() {
  static const std::string s_v("http://127.0.0.1/pagewatch/orv1.png");
  return s_v;
}
std::string& orv1::url() {
  static std::string s_v(default_url());
  return s_v;
}
orv1::settings_t& orv1::settings() {
  static settings_t s_v;
  return s_v;
}

void orv1::start(sg::plots_viewer& v, unsigned int secs) {
  if (secs == 0) secs = 20;
  refresh(v);
  v.stop_event_anim();
  timer* t = new timer(secs * 1000, v);
  v.holders.add(new kolm::sg::holder<kolm::base_timer>(t, s_event_timer()));
  kolm::cbk::timer* w = new kolm::cbk::timer(0, v, *t);
  w->set_single_shot(true);
  w->set_active(true);
  v.add_work(w);
  v.meta_zone_shown = true;
  v.hide_main_menu();
}

void orv1::refresh_now(sg::plots_viewer& v) {
  if (running(v)) refresh(v);
}

void orv1::stop(sg::plots_viewer& v) { v.stop_event_anim(); }

bool orv1::running(const sg::plots_viewer& v) {
  typedef kolm::sg::holder<kolm::base_timer> timer_holder;
  for (kolm::sg::node* n : v.holders.children()) {
    const timer_holder* h = n ? static_cast<const timer_holder*>(n->cast(timer_holder::s_class())) : nullptr;
    if (h && h->name() == s_event_timer()) return true;
  }
  return false;
}

unsigned int& orv1::download_bound_ms() {
  static unsigned int s_v = 30000;
  return s_v;
}

void* orv1::timer::cast(const std::string& a_class) const {
  if (kolm::rcmp(a_class, s_class())) return const_cast<timer*>(this);
  if (kolm::rcmp(a_class, kolm::event_timer::s_class())) return const_cast<timer*>(this);
  return nullptr;
}

void orv1::timer::action() {
  orv1::refresh(*viewer);
  viewer->frame_is_current = false;
  viewer->win_render();
  // the frame the timer's work asks for next would show the same picture
  viewer->frame_is_current = true;
}

int orv1::action() {
  switch (code()) {
    case 0: {
      sg::entries* f = new sg::entries;
      viewer->set_colors(*f);
      f->add_uint("secs", 20);
      f->cbks.add(new orv1(1, *viewer, f));
      viewer->panel_stack.push_back(f);
      viewer->gui_changed.touch();
      return 1;
    }
    case 1: {
      unsigned int secs = 20;
      if (form) {
        const std::vector<std::string>& v = form->values.values();
        std::string text = v.empty() ? std::string() : v.front();
        if (!kolm::period_from_text(text, secs)) {
          viewer->map_warn_naui();
          return 1;
        }
      }
      start(*viewer, secs);
      return 1;
    }
    case 2: stop(*viewer); return 0;
    default: return 0;
  }
}

namespace {

// removes the refresh's local file when the refresh ends, whatever happened
class local_file {
 public:
  ~local_file() {
    if (!path.empty()) std::remove(path.c_str());
  }
  std::string path;
};

}  // namespace

void orv1::refresh(sg::plots_viewer& v) {
  std::ostream& out = v.out();
  std::string host, path;
  if (!kolm::split_http_url(url(), host, path)) {
    v.map_warn("kolm::net::http::parse failed", true);
    return;
  }
  kolm::net::http client(out, v.verbose);
  if (!client.connect(host, 80, 10, 1)) {
    v.map_warn("kolm::net::http::start failed", true);
    return;
  }
  client.host = host;

  std::string name = kolm::url_file_name(path);
  if (v.tmp_dir.empty()) {
    v.map_warn("no out dir.", true);
    return;
  }
  // a name of our own, made here: another instance or a planted link never
  // receives the download
  local_file local;
  if (!kolm::create_tmpfile(v.tmp_dir + "/", "pagewatch_", "_" + name, local.path)) {
    local.path.clear();
    out << "tarn::cbk::orv1::refresh :"
        << " can't create a file in " << kolm::sout(v.tmp_dir) << "." << std::endl;
    v.map_warn("no out dir.", true);
    return;
  }

  client.set_deadline_ms(download_bound_ms());
  if (!client.fetch(path, local.path)) {
    v.map_warn("kolm::net::http::fetch failed", true);
    return;
  }
  if (!png::reader::is(local.path)) {
    v.map_warn("file is not a png.", true);
    return;
  }
  unsigned int w = 0, h = 0, bpp = 0;
  // a few bytes of header must not make us allocate gigabytes
  unsigned char* buffer = png::read(out, local.path, shown_image_max_pixels, w, h, bpp);
  if (!buffer) {
    v.map_warn("can't read file", true);
    return;
  }
  std::remove(local.path.c_str());
  local.path.clear();

  if (!v.evd_is("")) v.evd_create_sg(1.0f, "");
  v.evd_set_display();
  v.params.plane_viewer = true;

  v.dynamic_sep.clear();
  kolm::sg::separator* s = new kolm::sg::separator;
  v.dynamic_sep.add(s);
  kolm::sg::color* c = new kolm::sg::color;
  c->rgb = kolm::colorf(1.0f, 1.0f, 1.0f);
  c->transparency = 0.0f;
  s->add(c);
  s->add(new kolm::sg::normal);
  s->add(new kolm::sg::matrix);
  s->add(new kolm::sg::event_dispatcher);
  sg::image* node = new sg::image;
  node->img.value().set(w, h, bpp, buffer, true);
  node->img.touch();
  node->expand = true;
  node->height = 1.0f;
  s->add(node);

  node->update_sg(out);
  node->reset_touched();

  float H = node->height.value();
  unsigned int th = node->get_texture_img().height();
  if (th > h) H = H * float(h) / float(th);
  // a window without a size yet has no aspect to fit: the camera would be
  // infinite or NaN for good
  if (v.ww() && v.wh()) {
    float a = float(v.ww()) / float(v.wh());
    float b = float(w) / float(h);
    if (!(a >= b)) H = H * b / a;
  }
  kolm::sg::base_camera* cam = v.create_2D_camera(H);
  if (cam && !v.evd_replace_camera(cam)) delete cam;

  v.hide_main_menu();
  v.send_sg(v.dynamic_sep, s_placement() + "=" + s_event());
}

}  // namespace cbk
}  // namespace tarn
