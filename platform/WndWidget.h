// The widget behind a CWnd: turns the widget's events into the window's messages.
// Internal to platform/.
#pragma once

#include <QPointer>
#include <QWidget>

class CWnd;

class WndWidget : public QWidget {
    Q_OBJECT
public:
    WndWidget(CWnd* owner, QWidget* parent, Qt::WindowFlags flags = {});
    ~WndWidget() override;

    CWnd* owner() const { return m_owner; }
    // Cut the tie before the owner destroys the widget on purpose.
    void detach() { m_owner = nullptr; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

    CWnd* m_owner;
};
