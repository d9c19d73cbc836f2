#!/usr/bin/python3
# A window that drags the paths it is given as a file manager does (text/uri-list), for the
# page's test of a real drag. usage: drag_source.py PATH...
import sys
import urllib.parse

import gi

gi.require_version('Gtk', '3.0')
gi.require_version('Gdk', '3.0')
from gi.repository import Gdk, Gtk  # noqa: E402


def uris():
    return [
        'file://' + urllib.parse.quote(path) for path in sys.argv[1:]
    ]


def give(widget, context, data, info, time):
    data.set_uris(uris())


window = Gtk.Window(title='korvane drag source')
window.set_default_size(200, 200)
window.move(0, 0)
button = Gtk.Button(label='drag me')
button.drag_source_set(Gdk.ModifierType.BUTTON1_MASK, [], Gdk.DragAction.COPY)
button.drag_source_add_uri_targets()
button.connect('drag-data-get', give)
button.connect('drag-end', lambda *_: print('dropped', flush=True))
window.add(button)
window.connect('destroy', Gtk.main_quit)
window.show_all()
print('ready', flush=True)
Gtk.main()
