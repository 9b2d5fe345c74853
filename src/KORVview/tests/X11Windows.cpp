/*
 * Finds the visible top-level windows of a process through Xlib and asks one of them to close. The
 * public functions build on windowsOf, which goes through the direct children of the root window
 * and compares their recorded process id, so it relies on windows not being wrapped in a window
 * manager's frames. Every call opens its own display connection and the handle closes it, so no
 * state is kept between calls and waiting is plain polling.
 */
#include "X11Windows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <memory>
#include <thread>

namespace Korvella::test {

namespace {

using DisplayHandle = std::unique_ptr<Display, int (*)(Display*)>;

// A null name makes Xlib use the DISPLAY variable. When the connection fails the handle is empty,
// and unique_ptr does not call XCloseDisplay on null.
DisplayHandle openDisplay() { return DisplayHandle(XOpenDisplay(nullptr), XCloseDisplay); }

// The first item of a window property; false when the window has none of that type.
template <typename Item>
bool property(Display* display, Window window, const char* name, Atom type,
              std::vector<Item>& items) {
  Atom actualType = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  // The length counts 32-bit units, so at most 4096 bytes are read.
  if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1024, False,
                         type, &actualType, &format, &count, &after, &data) != Success ||
      data == nullptr)
    return false;
  if (actualType == type) {
    const auto* begin = reinterpret_cast<const Item*>(data);
    items.assign(begin, begin + count);
  }
  // Xlib allocated the data, so it is freed on a type mismatch too; `items` is then left as it
  // was.
  XFree(data);
  return actualType == type;
}

struct Found {
  Window window;
  std::string title;
};

std::vector<Found> windowsOf(Display* display, long processId) {
  std::vector<Found> found;
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
    return found;
  for (unsigned int i = 0; i < count; ++i) {
    std::vector<long> pid;  // 32-bit properties come as longs
    XWindowAttributes attributes;
    // The order matters: pid[0] may be read only after the empty check, and the attributes are
    // valid only once XGetWindowAttributes has succeeded.
    if (!property(display, children[i], "_NET_WM_PID", XA_CARDINAL, pid) || pid.empty() ||
        pid[0] != processId || !XGetWindowAttributes(display, children[i], &attributes) ||
        attributes.map_state != IsViewable)
      continue;
    std::vector<char> title;
    // The result is ignored on purpose: a window without this property is still listed, with an
    // empty title.
    property(display, children[i], "_NET_WM_NAME", XInternAtom(display, "UTF8_STRING", False),
             title);
    found.push_back({children[i], std::string(title.begin(), title.end())});
  }
  if (children != nullptr) XFree(children);
  return found;
}

bool endsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

std::vector<std::string> windowTitles(long processId) {
  std::vector<std::string> titles;
  DisplayHandle display = openDisplay();
  // An empty list can thus mean either that no window is mapped or that the display could not be
  // opened.
  if (!display) return titles;
  for (const Found& window : windowsOf(display.get(), processId)) titles.push_back(window.title);
  return titles;
}

bool waitForWindow(long processId, const std::string& titleEnd, double seconds) {
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1e3));
  while (std::chrono::steady_clock::now() < deadline) {
    for (const std::string& title : windowTitles(processId))
      if (endsWith(title, titleEnd)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

bool closeWindow(long processId, const std::string& titleEnd) {
  DisplayHandle display = openDisplay();
  if (!display) return false;
  for (const Found& window : windowsOf(display.get(), processId)) {
    if (!endsWith(window.title, titleEnd)) continue;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window.window;
    event.xclient.message_type = XInternAtom(display.get(), "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    // The first data item names the protocol, as a window manager would send it; the program may
    // still decide how to react.
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display.get(), "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display.get(), window.window, False, NoEventMask, &event);
    // XSendEvent only queues the request, so it is flushed here. True means that the request was
    // sent, not that the window has gone.
    XFlush(display.get());
    return true;
  }
  return false;
}

}  // namespace Korvella::test
