// A user at an X display, played by a test: finds a program's window by its title, gives it the keyboard, types
// keys into it and looks at the screen. The keys reach the window as events sent to it, which the X platform
// of Qt takes with the modifiers they carry; menus opened by them take the keys that follow.
#pragma once

#include <X11/keysym.h>
#include <xcb/xcb.h>

#include <QImage>
#include <QString>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

namespace dv::test {

struct Key {
  xcb_keysym_t symbol;
  bool alt = false;
};

class DisplayUser {
 public:
  explicit DisplayUser(const QString& display) : connection(xcb_connect(display.toLatin1().constData(), nullptr)) {
    if (xcb_connection_has_error(connection) != 0) return;
    const xcb_setup_t* setup = xcb_get_setup(connection);
    screen = xcb_setup_roots_iterator(setup).data;
    firstKeycode = setup->min_keycode;
    const Reply<xcb_get_keyboard_mapping_reply_t> mapping(xcb_get_keyboard_mapping_reply(
        connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, setup->max_keycode - setup->min_keycode + 1),
        nullptr));
    if (!mapping) return;
    symbolsPerKeycode = mapping->keysyms_per_keycode;
    const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(mapping.get());
    keyboard.assign(symbols, symbols + xcb_get_keyboard_mapping_keysyms_length(mapping.get()));
  }
  ~DisplayUser() { xcb_disconnect(connection); }
  DisplayUser(const DisplayUser&) = delete;
  DisplayUser& operator=(const DisplayUser&) = delete;

  bool connected() const { return screen != nullptr && !keyboard.empty(); }

  // The shown top-level window with this title, or 0.
  xcb_window_t window(const QString& title) const {
    const Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(connection, xcb_query_tree(connection, screen->root), nullptr));
    if (!tree) return 0;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
      if (isShown(children[i]) && titleOf(children[i]) == title) return children[i];
    }
    return 0;
  }

  // As a click on it would.
  void focus(xcb_window_t window) const {
    xcb_set_input_focus(connection, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    xcb_flush(connection);
  }

  // Each key pressed and released in turn, in the window that has the keyboard.
  void type(xcb_window_t window, std::initializer_list<Key> keys) const {
    for (const Key& key : keys) {
      for (const auto& [kind, mask] : {std::pair{XCB_KEY_PRESS, XCB_EVENT_MASK_KEY_PRESS},
                                       std::pair{XCB_KEY_RELEASE, XCB_EVENT_MASK_KEY_RELEASE}}) {
        xcb_key_press_event_t event;
        std::memset(&event, 0, sizeof event);
        event.response_type = kind;
        event.detail = keycodeOf(key.symbol);
        event.time = XCB_CURRENT_TIME;
        event.root = screen->root;
        event.event = window;
        event.same_screen = 1;
        event.state = key.alt ? XCB_MOD_MASK_1 : 0;
        xcb_send_event(connection, 1, window, mask, reinterpret_cast<const char*>(&event));
      }
    }
    xcb_flush(connection);
  }

  // The whole screen as it shows now.
  QImage picture() const {
    const Reply<xcb_get_image_reply_t> image(xcb_get_image_reply(
        connection, xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, 0, 0, screen->width_in_pixels,
                                  screen->height_in_pixels, ~0u),
        nullptr));
    if (!image) return {};
    return QImage(xcb_get_image_data(image.get()), screen->width_in_pixels, screen->height_in_pixels,
                  QImage::Format_RGB32)
        .copy();
  }

 private:
  struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
  };
  template <typename T>
  using Reply = std::unique_ptr<T, FreeReply>;

  bool isShown(xcb_window_t window) const {
    const Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr));
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
  }
  QString titleOf(xcb_window_t window) const {
    constexpr uint32_t kTitleWords = 256;
    const Reply<xcb_get_property_reply_t> title(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, XCB_ATOM_WM_NAME, XCB_ATOM_ANY, 0, kTitleWords), nullptr));
    if (!title) return {};
    return QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(title.get())),
                             xcb_get_property_value_length(title.get()));
  }
  xcb_keycode_t keycodeOf(xcb_keysym_t symbol) const {
    for (size_t i = 0; i < keyboard.size(); ++i) {
      if (keyboard[i] == symbol) return static_cast<xcb_keycode_t>(firstKeycode + i / symbolsPerKeycode);
    }
    return 0;
  }

  xcb_connection_t* connection;
  xcb_screen_t* screen = nullptr;
  xcb_keycode_t firstKeycode = 0;
  int symbolsPerKeycode = 1;
  std::vector<xcb_keysym_t> keyboard;
};

}  // namespace dv::test
