/*
 * Carries notifications between the processes of a session as D-Bus signals. The constructor
 * connects and subscribes, so its thread's main context must be iterated for anything to arrive. A
 * posted notification goes out as a signal and is delivered here only when it comes back through
 * the subscription that also receives those of other processes; when the bus cannot carry it, the
 * base class's post takes over. Bridges feed the same delivery from foreign signals, with a
 * translator choosing the name.
 */
#include "backends/glib/GioDistributedNotificationCenter.h"

#include <giomm/dbusconnection.h>
#include <giomm/init.h>

#include "base/Log.h"

namespace tw {
namespace {

constexpr const char* kPath = "/org/tidewell/DistributedNotifications";
constexpr const char* kInterface = "org.tidewell.DistributedNotifications";
constexpr const char* kMember = "Post";

// Compares with GVariant's printed form, in which a tuple of one keeps a trailing comma: a single
// boolean true prints as "(true,)". Other arguments give none, so the bridge drops the signal.
std::optional<std::string> screenSaverActiveChanged(const std::string& arguments) {
  if (arguments == "(true,)") return std::string("com.apple.screensaver.didstart");
  if (arguments == "(false,)") return std::string("com.apple.screensaver.willstop");
  return std::nullopt;
}

}  // namespace

struct GioDistributedNotificationCenter::Impl {
  Glib::RefPtr<Gio::DBus::Connection> bus;
  std::vector<guint> subscriptions;
};

GioDistributedNotificationCenter::GioDistributedNotificationCenter(const std::string& busAddress)
    : impl_(std::make_unique<Impl>()) {
  // Registers giomm's wrapper types, which must happen before the first use of the bus.
  Gio::init();
  try {
    // A bus reached by address needs the message-bus flag, which makes GIO say Hello and obtain a
    // unique name; get_sync does this itself.
    if (busAddress.empty())
      impl_->bus = Gio::DBus::Connection::get_sync(Gio::DBus::BUS_TYPE_SESSION);
    else
      impl_->bus = Gio::DBus::Connection::create_for_address_sync(
          busAddress, Gio::DBus::CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                          Gio::DBus::CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);
  } catch (const Glib::Error& error) {
    NSLog("No D-Bus session bus (" + error.what().raw() +
          "); notifications of other programs are not received.");
    // The bus stays null, which the other methods test for, so the object remains usable.
    return;
  }
  if (!impl_->bus) return;
  impl_->subscriptions.push_back(impl_->bus->signal_subscribe(
      [this](const Glib::RefPtr<Gio::DBus::Connection>&, const Glib::ustring&, const Glib::ustring&,
             const Glib::ustring&, const Glib::ustring&,
             const Glib::VariantContainerBase& parameters) {
        // Any program on the bus can send this signal, so its shape is checked before the children
        // are read as strings.
        if (parameters.get_type_string() != "(ss)") return;
        Glib::Variant<Glib::ustring> name, info;
        parameters.get_child(name, 0);
        parameters.get_child(info, 1);
        PlistValue userInfo;
        // Empty text stands for no user info, as post writes it. A list that cannot be read also
        // leaves it none, and the notification is still delivered.
        if (!info.get().empty())
          if (auto value = readPropertyList(info.get().raw())) userInfo = *value;
        deliver(Notification{name.get().raw(), nullptr, std::move(userInfo)});
      },
      "", kInterface, kMember, kPath));
  addSignalBridge("org.freedesktop.ScreenSaver", "ActiveChanged", screenSaverActiveChanged);
  addSignalBridge("org.gnome.ScreenSaver", "ActiveChanged", screenSaverActiveChanged);
  addSignalBridge("org.cinnamon.ScreenSaver", "ActiveChanged", screenSaverActiveChanged);
  addSignalBridge("org.mate.ScreenSaver", "ActiveChanged", screenSaverActiveChanged);
  addSignalBridge("org.xfce.ScreenSaver", "ActiveChanged", screenSaverActiveChanged);
}

GioDistributedNotificationCenter::~GioDistributedNotificationCenter() {
  // The handlers capture this, so they must be unsubscribed before the object goes.
  if (!impl_->bus) return;
  for (guint id : impl_->subscriptions) impl_->bus->signal_unsubscribe(id);
}

bool GioDistributedNotificationCenter::isConnected() const {
  return impl_->bus && !impl_->bus->is_closed();
}

void GioDistributedNotificationCenter::addSignalBridge(const std::string& interface,
                                                       const std::string& member,
                                                       Translator translator) {
  // Without a bus the bridge is dropped, not remembered for later.
  if (!impl_->bus) return;
  impl_->subscriptions.push_back(impl_->bus->signal_subscribe(
      [this, translator = std::move(translator)](const Glib::RefPtr<Gio::DBus::Connection>&,
                                                 const Glib::ustring&, const Glib::ustring&,
                                                 const Glib::ustring&, const Glib::ustring&,
                                                 const Glib::VariantContainerBase& parameters) {
        if (auto name = translator(parameters.print().raw()))
          deliver(Notification{*name, nullptr, PlistValue()});
      },
      "", interface, member, ""));
}

void GioDistributedNotificationCenter::post(std::string_view name, PlistValue userInfo) {
  if (!isConnected()) {
    DistributedNotificationCenter::post(name, std::move(userInfo));
    return;
  }
  // Written from userInfo without moving it, because the fallbacks below still hand the value to
  // the base class.
  std::string info = userInfo.isNone() ? std::string() : writePropertyListXml(userInfo);
  std::string nameText(name);
  if (!g_utf8_validate(nameText.data(), static_cast<gssize>(nameText.size()), nullptr) ||
      !g_utf8_validate(info.data(), static_cast<gssize>(info.size()), nullptr)) {
    // D-Bus carries UTF-8 only: such a notification stays in this process.
    DistributedNotificationCenter::post(name, std::move(userInfo));
    return;
  }
  auto parameters = Glib::VariantContainerBase::create_tuple(
      {Glib::Variant<Glib::ustring>::create(nameText), Glib::Variant<Glib::ustring>::create(info)});
  try {
    // Every process of the session receives it, this one too (through its subscription).
    impl_->bus->emit_signal(kPath, kInterface, kMember, "", parameters);
  } catch (const Glib::Error& error) {
    NSLog("Could not post the notification " + std::string(name) + ": " + error.what().raw());
    // The signal did not go out, so no copy will return through the subscription and local
    // delivery does not double it.
    DistributedNotificationCenter::post(name, std::move(userInfo));
  }
}

}  // namespace tw
