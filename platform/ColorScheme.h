// The desktop's light or dark preference: the desktop portal's setting
// (org.freedesktop.appearance color-scheme) where a portal answers, else the GTK settings
// of the user (gtk-application-prefer-dark-theme, or a theme named dark).
#pragma once

#include <optional>
#include <string>

enum class DesktopColorScheme { NoPreference, Light, Dark };

// The portal's color-scheme value: 1 dark, 2 light, anything else no preference.
DesktopColorScheme ColorSchemeFromPortal(unsigned value);
// A GTK settings.ini's text: its [Settings] group's gtk-application-prefer-dark-theme
// (1 or true: dark; 0 or false: light) or, without it, a gtk-theme-name ending in
// "-dark" or ":dark".
DesktopColorScheme ColorSchemeFromGtkSettings(const std::string& text);

// The portal's value, asked on the session bus (about a second at most); none where no
// portal answers or the session has no bus.
std::optional<unsigned> ReadPortalColorScheme();
// The user's GTK settings: $XDG_CONFIG_HOME (else ~/.config) gtk-4.0/settings.ini, then
// gtk-3.0/settings.ini; the first that states a preference.
DesktopColorScheme ReadGtkColorScheme();

// The portal's answer where it states a preference, else the GTK settings'.
DesktopColorScheme GetDesktopColorScheme();
