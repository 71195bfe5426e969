#!/usr/bin/env bash
# Runs a command as it would run on a Linux desktop with a screen reader:
# on an X server of its own (Xvfb), with a private D-Bus session bus on which
# the accessibility bus (at-spi-bus-launcher, with at-spi2-registryd) is up
# before the command starts, and with Qt's AT-SPI bridge switched on. All of
# it goes when the command ends.
#   testing/with-accessibility-bus.sh COMMAND [ARGS...]
set -euo pipefail

if [ "${1:-}" = "--inside-session" ]; then
  shift
  # Qt's bridge connects only to an accessibility bus that is already
  # there: asking for its address starts it.
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null
  exec "$@"
fi

unset DISPLAY WAYLAND_DISPLAY XDG_SESSION_TYPE DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1
# at-spi-bus-launcher reads its settings through GSettings; none are needed.
export GSETTINGS_BACKEND=memory
# -a takes the first free display from -n on; a start number of this
# process's keeps parallel runs apart.
exec xvfb-run -a -n $((200 + $$ % 700)) -s "-screen 0 1280x1024x24 -nolisten tcp" \
  dbus-run-session -- "$0" --inside-session "$@"
