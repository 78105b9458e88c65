#!/usr/bin/python3
# A global shortcuts portal backend for the tests (org.freedesktop.impl.portal.GlobalShortcuts),
# which the real portal front end (xdg-desktop-portal) finds through XDG_DESKTOP_PORTAL_DIR and
# XDG_CURRENT_DESKTOP. It binds every shortcut to its preferred trigger and prints what it is
# asked ("session", "bound ID TRIGGER"); the test presses and releases a bound shortcut through
# org.tidewell.TestShortcuts.Press and .Release on the same object, and binds it to another
# trigger, as a user in the desktop's settings would, through .Change (ShortcutsChanged).
import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

NAME = "org.freedesktop.impl.portal.desktop.tidewelltest"
PATH = "/org/freedesktop/portal/desktop"
IMPL = "org.freedesktop.impl.portal.GlobalShortcuts"


def say(*words):
    print(*words, flush=True)


class Session(dbus.service.Object):
    def __init__(self, bus, path, backend):
        super().__init__(bus, path)
        self.backend = backend
        self.path = path

    @dbus.service.method("org.freedesktop.impl.portal.Session")
    def Close(self):
        self.backend.sessions.discard(self.path)
        say("closed")
        self.remove_from_connection()


class Backend(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, PATH)
        self.bus = bus
        self.sessions = set()

    @dbus.service.method(IMPL, in_signature="oosa{sv}", out_signature="ua{sv}")
    def CreateSession(self, handle, session_handle, app_id, options):
        Session(self.bus, session_handle, self)
        self.sessions.add(str(session_handle))
        say("session", app_id or "-")
        return dbus.UInt32(0), {"session_handle": dbus.String(session_handle)}

    @dbus.service.method(IMPL, in_signature="ooa(sa{sv})sa{sv}", out_signature="ua{sv}")
    def BindShortcuts(self, handle, session_handle, shortcuts, parent_window, options):
        bound = []
        for shortcut_id, properties in shortcuts:
            trigger = str(properties.get("preferred_trigger", ""))
            say("bound", shortcut_id, trigger)
            bound.append((shortcut_id, {"description": properties.get("description", ""),
                                        "trigger_description": dbus.String(trigger)}))
        return dbus.UInt32(0), {"shortcuts": dbus.Array(bound, signature="(sa{sv})")}

    @dbus.service.method(IMPL, in_signature="ooa{sv}", out_signature="ua{sv}")
    def ListShortcuts(self, handle, session_handle, options):
        return dbus.UInt32(0), {"shortcuts": dbus.Array([], signature="(sa{sv})")}

    @dbus.service.signal(IMPL, signature="osta{sv}")
    def Activated(self, session_handle, shortcut_id, timestamp, options):
        pass

    @dbus.service.signal(IMPL, signature="osta{sv}")
    def Deactivated(self, session_handle, shortcut_id, timestamp, options):
        pass

    @dbus.service.signal(IMPL, signature="oa(sa{sv})")
    def ShortcutsChanged(self, session_handle, shortcuts):
        pass

    @dbus.service.method("org.tidewell.TestShortcuts", in_signature="ss")
    def Change(self, shortcut_id, trigger):
        changed = dbus.Array([(shortcut_id, {"trigger_description": dbus.String(trigger)})],
                             signature="(sa{sv})")
        for session in self.sessions:
            self.ShortcutsChanged(dbus.ObjectPath(session), changed)
        say("changed", shortcut_id, trigger)

    @dbus.service.method("org.tidewell.TestShortcuts", in_signature="s")
    def Press(self, shortcut_id):
        for session in self.sessions:
            self.Activated(dbus.ObjectPath(session), shortcut_id, dbus.UInt64(0), {})

    @dbus.service.method("org.tidewell.TestShortcuts", in_signature="s")
    def Release(self, shortcut_id):
        for session in self.sessions:
            self.Deactivated(dbus.ObjectPath(session), shortcut_id, dbus.UInt64(0), {})


def main():
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    backend = Backend(bus)
    name = dbus.service.BusName(NAME, bus)  # owned while it is referenced
    say("ready")
    GLib.MainLoop().run()
    del name


if __name__ == "__main__":
    sys.exit(main())
