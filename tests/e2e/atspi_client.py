"""An assistive technology's view of one application, through AT-SPI (pyatspi), for the
accessibility test: run with an interpreter that has pyatspi (Debian's python3).

  atspi_client.py tree PID          the application's tree as JSON: name, role, children
  atspi_client.py press PID NAME    the press action of the push button of that name
  atspi_client.py focus PID         the names of the menu items that take the focus, one
                                    JSON line each, after a line "listening", until its
                                    input ends (popup menus are no application's children,
                                    so their items are heard as they are reached)
"""

import json
import sys

import pyatspi


def application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.get_process_id() == pid:
            return app
    return None


# The roles the tests name, by number: AT-SPI's own names changed between releases (2.46's
# "push button" is "button" in 2.56).
ROLES = {pyatspi.ROLE_PUSH_BUTTON: "push button", pyatspi.ROLE_FRAME: "frame",
         pyatspi.ROLE_DOCUMENT_WEB: "document web"}


def role(node):
    return ROLES.get(node.getRole(), node.getRoleName())


def tree(node, depth=0):
    children = [node.getChildAtIndex(i) for i in range(node.childCount)] if depth < 12 else []
    return {"name": node.name, "role": role(node),
            "children": [tree(c, depth + 1) for c in children if c is not None]}


def find(node, name, wanted):
    if node.name == name and role(node) == wanted:
        return node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        found = find(child, name, wanted) if child is not None else None
        if found is not None:
            return found
    return None


def listen_for_focus(pid):
    import threading

    from gi.repository import GLib

    def on_event(event):
        source = event.source
        try:
            if (event.detail1 == 1 and source.getRoleName() == "menu item"
                    and source.get_process_id() == pid):
                print(json.dumps(source.name), flush=True)
        except Exception:  # the item went meanwhile
            pass

    pyatspi.Registry.registerEventListener(on_event, "object:state-changed:focused",
                                           "object:state-changed:selected")
    loop = GLib.MainLoop()
    threading.Thread(target=lambda: (sys.stdin.read(), GLib.idle_add(loop.quit)), daemon=True).start()
    GLib.idle_add(lambda: print("listening", flush=True) and False)
    loop.run()


def main():
    command, pid = sys.argv[1], int(sys.argv[2])
    app = application(pid)
    if app is None:
        print(json.dumps(None))
        return
    if command == "focus":
        listen_for_focus(pid)
    elif command == "tree":
        print(json.dumps(tree(app)))
    elif command == "press":
        button = find(app, sys.argv[3], "push button")
        if button is None:
            print(json.dumps(False))
            return
        action = button.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        print(json.dumps("Press" in names and action.doAction(names.index("Press"))))


if __name__ == "__main__":
    main()
