/*
 * Matches raw XCB client messages against one window id and two atoms looked up once in the
 * constructor. The id is set only after the connection and both atoms are found, so a nonzero id
 * also means that the filter is installed and must be removed. A match calls the handler and stops
 * the message there; other events pass on to Qt.
 */
#include "toolkit/shell/closerequestfilter.h"

#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// The atom of `name` on the display, 0 when it has none.
std::uint32_t AtomOf(xcb_connection_t* connection, const char* name) {
  const auto length = static_cast<std::uint16_t>(std::strlen(name));
  // The 1 asks only for an existing atom, so an unknown name gives 0 instead of being created. The
  // reply is the caller's to free.
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, length, name), nullptr);
  if (!reply) return 0;
  const std::uint32_t atom = reply->atom;
  std::free(reply);
  return atom;
}

}  // namespace

CloseRequestFilter::CloseRequestFilter(QWidget* window, std::function<void()> onClose)
    : onClose_(std::move(onClose)) {
  auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (!window || !x11 || !x11->connection()) return;
  protocolsAtom_ = AtomOf(x11->connection(), "WM_PROTOCOLS");
  deleteWindowAtom_ = AtomOf(x11->connection(), "WM_DELETE_WINDOW");
  if (!protocolsAtom_ || !deleteWindowAtom_) return;
  // winId creates the native window if there is none yet.
  windowId_ = static_cast<std::uint32_t>(window->window()->winId());
  QCoreApplication::instance()->installNativeEventFilter(this);
}

CloseRequestFilter::~CloseRequestFilter() {
  if (windowId_ && QCoreApplication::instance())
    QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool CloseRequestFilter::nativeEventFilter(const QByteArray& eventType, void* message,
                                           qintptr* /*result*/) {
  if (eventType != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  // The top bit marks an event sent by another client, so it is masked off: 0xA1 becomes 0x21,
  // XCB_CLIENT_MESSAGE.
  if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
  const auto* client = static_cast<const xcb_client_message_event_t*>(message);
  if (client->window != windowId_ || client->format != 32 || client->type != protocolsAtom_ ||
      client->data.data32[0] != deleteWindowAtom_)
    return false;
  if (onClose_) onClose_();
  return true;
}
