#ifndef KOLM_CORE_IMG_HPP
#define KOLM_CORE_IMG_HPP

// An image in memory: rows bottom first (OpenGL order), each row left to
// right, bpp bytes per pixel. An owning image frees its buffer, which must
// come from new[]; a non-owning one shares the buffer of another image that
// must outlive it.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

namespace kolm {

template <class T>
class img {
 public:
  img() : m_w(0), m_h(0), m_bpp(0), m_buffer(nullptr), m_owner(false), m_capacity(0) {}
  img(unsigned int w, unsigned int h, unsigned int bpp, T* buffer, bool owner)
      : m_w(w), m_h(h), m_bpp(bpp), m_buffer(buffer), m_owner(owner), m_capacity(size()) {}
  virtual ~img() {
    if (m_owner) delete[] m_buffer;
  }
  img(const img& from) : m_w(0), m_h(0), m_bpp(0), m_buffer(nullptr), m_owner(false), m_capacity(0) { copy_from(from); }
  img& operator=(const img& from) {
    if (&from == this) return *this;
    make_empty();
    copy_from(from);
    return *this;
  }
  // Moving hands the buffer and its ownership over; the source becomes empty.
  img(img&& from) noexcept : m_w(0), m_h(0), m_bpp(0), m_buffer(nullptr), m_owner(false), m_capacity(0) { steal(from); }
  img& operator=(img&& from) noexcept {
    if (&from == this) return *this;
    make_empty();
    steal(from);
    return *this;
  }

  unsigned int width() const { return m_w; }
  unsigned int height() const { return m_h; }
  unsigned int bpp() const { return m_bpp; }
  T* buffer() { return m_buffer; }
  const T* buffer() const { return m_buffer; }
  bool owner() const { return m_owner; }
  std::size_t size() const { return std::size_t(m_w) * std::size_t(m_h) * std::size_t(m_bpp); }
  bool is_empty() const { return size() == 0 || !m_buffer; }
  // Elements the buffer holds (at least size()); a reader refilling this
  // image may use them all. 0 for a buffer not owned.
  std::size_t capacity() const { return m_owner ? m_capacity : 0; }

  // Takes a new buffer; the old one is freed when owned.
  void set(unsigned int w, unsigned int h, unsigned int bpp, T* buffer, bool owner) {
    set(w, h, bpp, buffer, owner, std::size_t(w) * std::size_t(h) * std::size_t(bpp));
  }
  // The same for a buffer of capacity elements, which may be more than
  // w x h x bpp.
  void set(unsigned int w, unsigned int h, unsigned int bpp, T* buffer, bool owner, std::size_t capacity) {
    if (m_owner && m_buffer != buffer) delete[] m_buffer;
    m_w = w;
    m_h = h;
    m_bpp = bpp;
    m_buffer = buffer;
    m_owner = owner;
    m_capacity = capacity;
  }
  void make_empty() {
    if (m_owner) delete[] m_buffer;
    m_w = m_h = m_bpp = 0;
    m_buffer = nullptr;
    m_owner = false;
    m_capacity = 0;
  }
  // Gives the buffer up to the caller (who frees it with delete[] when this
  // image owned it) and becomes empty.
  T* release() {
    T* b = m_buffer;
    m_w = m_h = m_bpp = 0;
    m_buffer = nullptr;
    m_owner = false;
    m_capacity = 0;
    return b;
  }
  // Takes the buffer and the ownership of from, which becomes empty.
  void transfer(img& from) {
    if (&from == this) return;
    make_empty();
    steal(from);
  }

  // Same sizes and same bytes.
  bool equal(const img& o) const {
    if (m_w != o.m_w || m_h != o.m_h || m_bpp != o.m_bpp) return false;
    if (m_buffer == o.m_buffer) return true;
    std::size_t n = size();
    if (!n) return true;
    if (!m_buffer || !o.m_buffer) return false;
    return std::memcmp(m_buffer, o.m_buffer, n * sizeof(T)) == 0;
  }
  bool operator==(const img& o) const { return equal(o); }
  bool operator!=(const img& o) const { return !equal(o); }

  // An owning copy of the rectangle at (x, y), clipped to the image; false
  // with out emptied when nothing remains.
  bool get_part(unsigned int x, unsigned int y, unsigned int w, unsigned int h, img& out) const {
    if (x >= m_w || y >= m_h || !m_buffer) {
      out.make_empty();
      return false;
    }
    unsigned int ww = w < m_w - x ? w : m_w - x;
    unsigned int hh = h < m_h - y ? h : m_h - y;
    std::size_t row = std::size_t(ww) * m_bpp;
    std::size_t n = row * hh;
    if (!n) {
      out.make_empty();
      return false;
    }
    T* b = new (std::nothrow) T[n];
    if (!b) {
      out.make_empty();
      return false;
    }
    std::size_t src_row = std::size_t(m_w) * m_bpp;
    for (unsigned int i = 0; i < hh; ++i) {
      std::memcpy(b + i * row, m_buffer + (std::size_t(y) + i) * src_row + std::size_t(x) * m_bpp, row * sizeof(T));
    }
    out.set(ww, hh, m_bpp, b, true);
    return true;
  }

  // An image with power-of-two sides: without expand (and both sides above
  // 1) the largest centred power-of-two rectangle, else the image centred on a
  // larger power-of-two canvas filled with pixel (bpp values). Shares this
  // buffer (owner false) when the sides are already powers of two.
  bool to_texture(bool expand, const T* pixel, img& out) const {
    if (!m_w || !m_h || !m_buffer || !m_bpp) {
      out.make_empty();
      return false;
    }
    if (!expand && m_w > 1 && m_h > 1) {
      std::uint64_t W = pow2_below(m_w), H = pow2_below(m_h);
      if (W == m_w && H == m_h) return share_into(out);
      img part;
      if (!get_part(static_cast<unsigned int>((m_w - W) / 2), static_cast<unsigned int>((m_h - H) / 2),
                    static_cast<unsigned int>(W), static_cast<unsigned int>(H), part)) {
        out.make_empty();
        return false;
      }
      out.transfer(part);
      return true;
    }
    std::uint64_t W = pow2_above(m_w), H = pow2_above(m_h);
    if (W == m_w && H == m_h) return share_into(out);
    if (W > UINT32_MAX || H > UINT32_MAX) {
      out.make_empty();
      return false;
    }
    std::size_t n = std::size_t(W) * std::size_t(H) * m_bpp;
    T* b = new (std::nothrow) T[n];
    if (!b) {
      out.make_empty();
      return false;
    }
    std::size_t x0 = std::size_t((W - m_w) / 2), y0 = std::size_t((H - m_h) / 2);
    std::size_t src_row = std::size_t(m_w) * m_bpp, dst_row = std::size_t(W) * m_bpp;
    // Only the border is written, from one row of border made once: a large
    // canvas is written once, not twice, and not a pixel at a time.
    T* fill = new (std::nothrow) T[dst_row];
    if (!fill) {
      delete[] b;
      out.make_empty();
      return false;
    }
    if (pixel) {
      for (std::size_t i = 0; i < dst_row; i += m_bpp) std::memcpy(fill + i, pixel, m_bpp * sizeof(T));
    } else {
      for (std::size_t i = 0; i < dst_row; ++i) fill[i] = T(0);
    }
    const std::size_t left = x0 * m_bpp, right = dst_row - left - src_row;
    for (std::size_t j = 0; j < H; ++j) {
      T* row = b + j * dst_row;
      if (j < y0 || j >= y0 + m_h) {
        std::memcpy(row, fill, dst_row * sizeof(T));
        continue;
      }
      std::memcpy(row, fill, left * sizeof(T));
      std::memcpy(row + left, m_buffer + (j - y0) * src_row, src_row * sizeof(T));
      std::memcpy(row + left + src_row, fill, right * sizeof(T));
    }
    delete[] fill;
    out.set(static_cast<unsigned int>(W), static_cast<unsigned int>(H), m_bpp, b, true);
    return true;
  }

  // the largest power of two not above n, at least 2
  static std::uint64_t pow2_below(std::uint64_t n) {
    std::uint64_t p = 2;
    while (p * 2 <= n) p *= 2;
    return p;
  }
  // the smallest power of two not below n, at least 2
  static std::uint64_t pow2_above(std::uint64_t n) {
    std::uint64_t p = 2;
    while (p < n) p *= 2;
    return p;
  }

 protected:
  bool share_into(img& out) const {
    if (&out == this) return true;
    out.set(m_w, m_h, m_bpp, m_buffer, false);
    return true;
  }
  void copy_from(const img& from) {
    m_w = from.m_w;
    m_h = from.m_h;
    m_bpp = from.m_bpp;
    m_capacity = from.size();
    if (!from.m_owner) {
      m_buffer = from.m_buffer;
      m_owner = false;
      return;
    }
    std::size_t n = from.size();
    if (!n || !from.m_buffer) {
      m_buffer = nullptr;
      m_owner = false;
      return;
    }
    m_buffer = new T[n];
    std::memcpy(m_buffer, from.m_buffer, n * sizeof(T));
    m_owner = true;
  }
  void steal(img& from) {
    m_w = from.m_w;
    m_h = from.m_h;
    m_bpp = from.m_bpp;
    m_buffer = from.m_buffer;
    m_owner = from.m_owner;
    m_capacity = from.m_capacity;
    from.m_w = from.m_h = from.m_bpp = 0;
    from.m_buffer = nullptr;
    from.m_owner = false;
    from.m_capacity = 0;
  }

  unsigned int m_w;
  unsigned int m_h;
  unsigned int m_bpp;
  T* m_buffer;
  bool m_owner;
  std::size_t m_capacity;
};

}  // namespace kolm

#endif
