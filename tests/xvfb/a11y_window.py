#!/usr/bin/python3
# A small GTK window of our own for the accessibility test. It writes "geom <name> x y w h"
# (screen pixels) for each control and then "ready" into the file named by its argument, and
# takes one command a line on standard input: "focus <name>", "second" (opens a second window,
# which becomes the foreground) and "quit".
import sys
import gi

gi.require_version("Gtk", "3.0")
from gi.repository import GLib, Gtk  # noqa: E402

report = open(sys.argv[1], "w", encoding="utf-8")
window = Gtk.Window(title="Janela de teste")
box = Gtk.Box(orientation=Gtk.Orientation.VERTICAL, spacing=6)
controls = {
    "Confirmar": Gtk.Button(label="Confirmar"),
    "Marcar": Gtk.CheckButton(label="Marcar"),
    "Desligada": Gtk.CheckButton(label="Desligada"),
    "Campo": Gtk.Entry(),
}
controls["Marcar"].set_active(True)
controls["Desligada"].set_active(True)
controls["Desligada"].set_sensitive(False)
controls["Campo"].set_text("olá mundo")
controls["Campo"].get_accessible().set_name("Campo")
for control in controls.values():
    box.pack_start(control, False, False, 0)
window.add(box)
window.move(40, 40)
window.connect("destroy", Gtk.main_quit)
window.show_all()


def tell_geometry():
    # Once the window is shown and its controls have their size; the window manager places
    # it meanwhile.
    gdk_window = window.get_window()
    if not gdk_window or not gdk_window.is_viewable():
        return True
    if any(c.get_allocation().width <= 1 for c in controls.values()):
        return True
    ox, oy = gdk_window.get_origin()[1:]
    for name, control in controls.items():
        x, y = control.translate_coordinates(window, 0, 0)
        alloc = control.get_allocation()
        report.write(f"geom {name} {ox + x} {oy + y} {alloc.width} {alloc.height}\n")
    report.write("ready\n")
    report.flush()
    return False


def command(source, condition):
    line = source.readline()
    if not line or line.strip() == "quit":
        Gtk.main_quit()
        return False
    words = line.split()
    if words[0] == "focus":
        window.present()
        controls[words[1]].grab_focus()
    elif words[0] == "second":
        second = Gtk.Window(title="Segunda")
        second.move(500, 400)
        second.show_all()
        second.present()
    return True


GLib.timeout_add(500, tell_geometry)
GLib.io_add_watch(sys.stdin, GLib.IO_IN | GLib.IO_HUP, command)
Gtk.main()
