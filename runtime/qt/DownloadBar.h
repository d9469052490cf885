// The downloads of a window as a slim bar along the bottom of its browser's area: one row
// per download with its name, its progress and a cancel button. A finished download
// offers to show its folder and leaves the bar after a while; the bar shows only while it
// has rows.
#pragma once

#include <QFrame>
#include <QPointer>

class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;
class QWebEngineDownloadRequest;

namespace cefqt {

// Object names of the bar and its parts, for tests and accessibility tools.
inline constexpr char kDownloadBarName[] = "downloadBar";
inline constexpr char kDownloadRowName[] = "download";

class DownloadRow : public QFrame {
    Q_OBJECT
public:
    // How long a finished download stays in the bar.
    static constexpr int kLingerMs = 10000;

    DownloadRow(QWebEngineDownloadRequest* request, const QString& shownName, QWidget* parent);
    QString name() const;
    QString status() const;
    int percent() const;  // -1: the size is not known
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* showInFolderButton() const { return m_showInFolder; }
    QToolButton* dismissButton() const { return m_dismiss; }

private:
    void Update();
    void Finish();

    QPointer<QWebEngineDownloadRequest> m_request;
    QString m_folder;
    QLabel* m_name;
    QProgressBar* m_progress;
    QLabel* m_status;
    QPushButton* m_cancel;
    QPushButton* m_showInFolder;
    QToolButton* m_dismiss;
    bool m_finished = false;
};

class DownloadBar : public QFrame {
    Q_OBJECT
public:
    // The bar along the bottom of host, made on first use.
    static DownloadBar* For(QWidget* host);
    void Add(QWebEngineDownloadRequest* request, const QString& shownName);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void childEvent(QChildEvent* event) override;

private:
    explicit DownloadBar(QWidget* host);
    void Place();
};

}  // namespace cefqt
