/*
 * Finds out whether the desktop asks for light or dark. GetDesktopColorScheme queries the portal
 * over the session bus and, when that gives nothing definite, has the GTK settings files read.
 * Fetching is kept apart from interpreting: the two ColorSchemeFrom functions work on values
 * already read and touch neither bus nor disk. A failed step comes back as nullopt or
 * NoPreference, which sends the search on to the next source.
 */
#include "platform/ColorScheme.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

namespace {

bool IsTrue(const QString& value) {
    return value == QLatin1String("1") ||
           value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

// Not the opposite of IsTrue: a value such as "yes" satisfies neither, and the parser then treats
// the key as not stated.
bool IsFalse(const QString& value) {
    return value == QLatin1String("0") ||
           value.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0;
}

}  // namespace

DesktopColorScheme ColorSchemeFromPortal(unsigned value) {
    switch (value) {
        case 1:
            return DesktopColorScheme::Dark;
        case 2:
            return DesktopColorScheme::Light;
        default:
            return DesktopColorScheme::NoPreference;
    }
}

DesktopColorScheme ColorSchemeFromGtkSettings(const std::string& text) {
    bool inSettings = false;
    // Optional, so that an explicit 0 differs from a missing key. With the key at 0 and a theme
    // "Foo-dark" the result is Light; with the theme line alone it is Dark.
    std::optional<DesktopColorScheme> preferDark;
    DesktopColorScheme theme = DesktopColorScheme::NoPreference;
    for (const QString& raw : QString::fromStdString(text).split(QLatin1Char('\n'))) {
        // Trimming also drops the carriage return of a CRLF line, which would otherwise spoil the
        // exact match of "[Settings]".
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')) ||
            line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            // Any other group header turns this off again, so a key of the same name in another
            // group has no effect.
            inSettings = line == QLatin1String("[Settings]");
            continue;
        }
        const int equals = line.indexOf(QLatin1Char('='));
        if (!inSettings || equals < 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if (key == QLatin1String("gtk-application-prefer-dark-theme")) {
            if (IsTrue(value))
                preferDark = DesktopColorScheme::Dark;
            else if (IsFalse(value))
                preferDark = DesktopColorScheme::Light;
        } else if (key == QLatin1String("gtk-theme-name")) {
            // Lowercased so that "Foo-Dark" matches too. A name without a dark ending leaves
            // NoPreference rather than Light, which lets the next settings file be tried.
            const QString name = value.toLower();
            if (name.endsWith(QLatin1String("-dark")) || name.endsWith(QLatin1String(":dark")))
                theme = DesktopColorScheme::Dark;
        }
    }
    return preferDark.value_or(theme);
}

std::optional<unsigned> ReadPortalColorScheme() {
    // Without a session's bus address no bus is started for the question.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return std::nullopt;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return std::nullopt;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"),
        QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("Read"));
    call << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme");
    // Blocks the calling thread for up to 1000 ms. A timeout or a missing portal arrives as an
    // error message, which the type check below turns into nullopt.
    const QDBusMessage reply = bus.call(call, QDBus::Block, 1000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    // A variant, which some portals wrap in a second one.
    QVariant value = reply.arguments().first();
    // Each turn strips one wrapper: a variant holding a variant holding 1 becomes 1 after two
    // turns, and a plain value passes through untouched.
    for (int depth = 0; depth < 2 && value.canConvert<QDBusVariant>(); ++depth)
        value = value.value<QDBusVariant>().variant();
    bool ok = false;
    const unsigned scheme = value.toUInt(&ok);
    return ok ? std::optional<unsigned>(scheme) : std::nullopt;
}

DesktopColorScheme ReadGtkColorScheme() {
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative path counts as unset, so the result does not depend on the working directory.
    if (config.isEmpty() || !QDir::isAbsolutePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    for (const char* version : {"gtk-4.0", "gtk-3.0"}) {
        const QString path =
            config + QLatin1Char('/') + QLatin1String(version) + QStringLiteral("/settings.ini");
        // A FIFO or a device in its place is no settings file (and would block a read).
        QFile file(path);
        if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
            continue;
        // A settings file is small; anything beyond is no settings file.
        const DesktopColorScheme scheme =
            ColorSchemeFromGtkSettings(file.read(1 << 16).toStdString());
        if (scheme != DesktopColorScheme::NoPreference)
            return scheme;
    }
    return DesktopColorScheme::NoPreference;
}

DesktopColorScheme GetDesktopColorScheme() {
    if (std::optional<unsigned> portal = ReadPortalColorScheme()) {
        const DesktopColorScheme scheme = ColorSchemeFromPortal(*portal);
        if (scheme != DesktopColorScheme::NoPreference)
            return scheme;
    }
    return ReadGtkColorScheme();
}
