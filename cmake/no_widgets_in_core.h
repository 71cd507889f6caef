// Copied into app_core's include root as QtWidgets/qtwidgetsglobal.h: every
// QtWidgets header includes that file first, so a widget class named in core
// stops the build here instead of linking quietly.
#error "core uses Qt Core, Gui and Network only; widgets belong to the kit (app/widgets)"
