#!/usr/bin/python3
"""Looks at the player over AT-SPI, as a screen reader does; the end-to-end tests run it.

    atspi_probe.py tree                 the player's objects as JSON lines: depth, role, name,
                                        and value, minimum and maximum of those that have one
    atspi_probe.py set-value VALUE      sets the value of the player's slider
    atspi_probe.py name-changes SECONDS the names announced as changed during SECONDS, as JSON
                                        lines: role and new name

Needs python3-gi with the Atspi typelib (gir1.2-atspi-2.0); ends with status 77 without them.
The accessibility bus is found through the session bus of the environment.
"""
import json
import sys

try:
    import gi
    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi, GLib
except (ImportError, ValueError) as error:
    print("SKIP: no AT-SPI bindings: %s" % error)
    sys.exit(77)


def player():
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        application = desktop.get_child_at_index(i)
        if application is not None and application.get_name() == "quillbox":
            return application
    return None


def walk(node, depth=0):
    yield depth, node
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            yield from walk(child, depth + 1)


def describe(depth, node):
    row = {"depth": depth, "role": node.get_role_name(), "name": node.get_name()}
    if "Value" in node.get_interfaces():
        row.update(value=node.get_current_value(), minimum=node.get_minimum_value(),
                   maximum=node.get_maximum_value())
    return row


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    application = player()
    if application is None:
        print("no application called quillbox on the accessibility bus", file=sys.stderr)
        return 1
    if sys.argv[1] == "tree":
        for depth, node in walk(application):
            print(json.dumps(describe(depth, node)))
    elif sys.argv[1] == "set-value":
        sliders = [node for _, node in walk(application) if node.get_role() == Atspi.Role.SLIDER]
        if len(sliders) != 1:
            print("%d sliders" % len(sliders), file=sys.stderr)
            return 1
        if not sliders[0].set_current_value(float(sys.argv[2])):
            print("the slider refused the value", file=sys.stderr)
            return 1
    elif sys.argv[1] == "name-changes":
        def heard(event):
            if event.source.get_application().get_name() == "quillbox":
                print(json.dumps({"role": event.source.get_role_name(),
                                  "name": event.source.get_name()}), flush=True)
        listener = Atspi.EventListener.new(heard)
        listener.register("object:property-change:accessible-name")
        GLib.timeout_add(int(float(sys.argv[2]) * 1000), lambda: Atspi.event_quit() or False)
        Atspi.event_main()
        listener.deregister("object:property-change:accessible-name")
    else:
        print(__doc__)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main())
