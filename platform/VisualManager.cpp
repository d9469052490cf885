#include "platform/VisualManager.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

namespace {

VisualManager s_manager = VisualManager::VS2005;
int s_office2007Style = kOffice2007Blue;

// A palette from a window colour, a base colour and a highlight.
QPalette Palette(QColor window, QColor text, QColor base, QColor highlight) {
    QPalette p;
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window.lighter(104));
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::Highlight, highlight);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, text);
    return p;
}

QPalette PaletteFor(VisualManager manager, int style) {
    switch (manager) {
        case VisualManager::Windows2000:
            return Palette(QColor(0xD4D0C8), Qt::black, Qt::white, QColor(0x0A246A));
        case VisualManager::OfficeXP:
            return Palette(QColor(0xF0EEE9), Qt::black, Qt::white, QColor(0x316AC5));
        case VisualManager::WindowsXP:
            return Palette(QColor(0xECE9D8), Qt::black, Qt::white, QColor(0x316AC5));
        case VisualManager::Office2003:
            return Palette(QColor(0xE3EFFF), Qt::black, Qt::white, QColor(0x3169C6));
        case VisualManager::VS2005:
            return Palette(QColor(0xF0F0F0), Qt::black, Qt::white, QColor(0x3399FF));
        case VisualManager::Office2007:
            switch (style) {
                case kOffice2007Black:
                    return Palette(QColor(0x3B3B3B), QColor(0xF0F0F0), QColor(0x2A2A2A),
                                   QColor(0xE8A33D));
                case kOffice2007Aqua:
                    return Palette(QColor(0xD5E6EE), Qt::black, Qt::white, QColor(0x2F8BB5));
                case kOffice2007Silver:
                    return Palette(QColor(0xDDE1E6), Qt::black, Qt::white, QColor(0x6C7B8B));
                default:
                    return Palette(QColor(0xD5E4F2), Qt::black, Qt::white, QColor(0x3D7BC4));
            }
    }
    return QApplication::style()->standardPalette();
}

}  // namespace

void SetDefaultVisualManager(VisualManager manager, int office2007Style) {
    s_manager = manager;
    s_office2007Style = office2007Style;
    // The classic look keeps the toolkit's plain style; every other look is Fusion
    // with its own colours.
    const char* styleName = manager == VisualManager::Windows2000 ? "Windows" : "Fusion";
    if (QStyle* style = QStyleFactory::create(QString::fromLatin1(styleName)))
        QApplication::setStyle(style);
    QApplication::setPalette(PaletteFor(manager, office2007Style));
}

VisualManager CurrentVisualManager() {
    return s_manager;
}
int CurrentOffice2007Style() {
    return s_office2007Style;
}

void BeginWaitCursor() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
}
void EndWaitCursor() {
    QApplication::restoreOverrideCursor();
}
