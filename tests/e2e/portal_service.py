"""A stand-in for the desktop portal's settings (org.freedesktop.portal.Desktop,
org.freedesktop.portal.Settings) on the session bus of DBUS_SESSION_BUS_ADDRESS: it answers
org.freedesktop.appearance color-scheme with the number given as its argument, prints
"ready", and ends with its input."""

import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

INTERFACE = "org.freedesktop.portal.Settings"


class Settings(dbus.service.Object):
    def __init__(self, bus, scheme):
        super().__init__(bus, "/org/freedesktop/portal/desktop")
        self.scheme = scheme

    @dbus.service.method(INTERFACE, in_signature="ss", out_signature="v")
    def Read(self, namespace, key):
        if (namespace, key) != ("org.freedesktop.appearance", "color-scheme"):
            raise dbus.exceptions.DBusException("no such setting",
                                                name="org.freedesktop.portal.Error.NotFound")
        # As the portal answers it: the value in a variant of its own.
        return dbus.UInt32(self.scheme, variant_level=1)


def main():
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    name = dbus.service.BusName("org.freedesktop.portal.Desktop", bus)  # noqa: F841
    Settings(bus, int(sys.argv[1]))
    loop = GLib.MainLoop()
    GLib.io_add_watch(sys.stdin, GLib.IO_IN | GLib.IO_HUP, lambda *a: bool(sys.stdin.readline()) or loop.quit())
    print("ready", flush=True)
    loop.run()


if __name__ == "__main__":
    main()
