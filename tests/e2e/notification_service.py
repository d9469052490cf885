"""A stand-in for the desktop's notification service (org.freedesktop.Notifications) on the
session bus of DBUS_SESSION_BUS_ADDRESS. It prints "ready", then one JSON line for every
notification shown or closed; a line "click ID" or "close ID" on its input makes it invoke
the notification's default action or close it, as a user's click does."""

import json
import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

INTERFACE = "org.freedesktop.Notifications"


def say(record):
    print(json.dumps(record), flush=True)


class Service(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, "/org/freedesktop/Notifications")
        self.last_id = 0

    @dbus.service.method(INTERFACE, in_signature="susssasa{sv}i", out_signature="u")
    def Notify(self, app_name, replaces_id, app_icon, summary, body, actions, hints, timeout):
        if replaces_id:
            nid = int(replaces_id)
        else:
            self.last_id += 1
            nid = self.last_id
        image = hints.get("image-data")
        say({"event": "notify", "id": nid, "app": str(app_name), "replaces": int(replaces_id),
             "summary": str(summary), "body": str(body), "actions": [str(a) for a in actions],
             "image": [int(image[0]), int(image[1]), len(image[6])] if image is not None else None,
             "desktop-entry": str(hints.get("desktop-entry", "")), "app-icon": str(app_icon)})
        return nid

    @dbus.service.method(INTERFACE, in_signature="u")
    def CloseNotification(self, nid):
        say({"event": "closed by the client", "id": int(nid)})
        self.NotificationClosed(nid, 3)

    @dbus.service.method(INTERFACE, out_signature="as")
    def GetCapabilities(self):
        return ["actions", "body", "body-markup"]

    @dbus.service.method(INTERFACE, out_signature="ssss")
    def GetServerInformation(self):
        return ("stand-in", "tessera tests", "1.0", "1.2")

    @dbus.service.signal(INTERFACE, signature="uu")
    def NotificationClosed(self, nid, reason):
        pass

    @dbus.service.signal(INTERFACE, signature="us")
    def ActionInvoked(self, nid, action):
        pass


def main():
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    name = dbus.service.BusName(INTERFACE, bus)  # noqa: F841 (held while serving)
    service = Service(bus)
    loop = GLib.MainLoop()

    def on_input(channel, condition):
        line = sys.stdin.readline()
        if not line:
            loop.quit()
            return False
        command, _, nid = line.strip().partition(" ")
        if command == "click":
            service.ActionInvoked(dbus.UInt32(int(nid)), "default")
            service.NotificationClosed(dbus.UInt32(int(nid)), 2)
        elif command == "close":
            service.NotificationClosed(dbus.UInt32(int(nid)), 2)
        return True

    GLib.io_add_watch(sys.stdin, GLib.IO_IN | GLib.IO_HUP, on_input)
    say({"event": "ready"})
    loop.run()


if __name__ == "__main__":
    main()
