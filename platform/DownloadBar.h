// The downloads of a window as a band along the bottom of its browser's area, drawn as the
// find bar is: one row per download with its name, its progress, what it says of itself
// and the buttons its owner gives it. The bar shows while it has rows; its owner decides
// what each row says and what the buttons do.
#pragma once

#include <memory>

#include "platform/BarBand.h"
#include "platform/Types.h"

class CDownloadBar {
public:
    // The buttons a row may have.
    enum Action : unsigned {
        kCancel = 1u << 0,
        kRetry = 1u << 1,
        kShowInFolder = 1u << 2,
        kDismiss = 1u << 3,
    };

    class Owner {
    public:
        virtual void OnDownloadAction(unsigned nID, Action action) = 0;

    protected:
        ~Owner() = default;
    };

    struct Row {
        CString strName;    // shown elided in the middle where it is long
        CString strStatus;  // "42 %", "Done", "Failed: ..."
        // The progress bar: 0 to 100, kBusy while the size is unknown, kNoProgress hides it.
        int nPercent = kNoProgress;
        unsigned nActions = 0;  // a mask of Action
        bool operator==(const Row&) const = default;
    };
    static constexpr int kBusy = -1;
    static constexpr int kNoProgress = -2;

    // A bar over the area hWnd shows in (as the find bar's), hidden until it has a row; it
    // goes with that area. Bars along the bottom of one area stack, the first made lowest.
    CDownloadBar(HWND hWnd, Owner* pOwner, BarBand band = {});
    ~CDownloadBar();
    CDownloadBar(const CDownloadBar&) = delete;
    CDownloadBar& operator=(const CDownloadBar&) = delete;

    // Adds the row nID, or changes it.
    void SetRow(unsigned nID, const Row& row);
    void RemoveRow(unsigned nID);
    int GetRowCount() const;
    BOOL IsVisible() const;

    // Object names of the bar and its parts, for tests and accessibility tools; a row's
    // name is kRowName followed by its id.
    static constexpr char kBarName[] = "downloadBar";
    static constexpr char kRowName[] = "download";
    static constexpr char kNameName[] = "downloadName";
    static constexpr char kProgressName[] = "downloadProgress";
    static constexpr char kStatusName[] = "downloadStatus";
    static constexpr char kCancelName[] = "downloadCancel";
    static constexpr char kRetryName[] = "downloadRetry";
    static constexpr char kShowInFolderName[] = "downloadShowInFolder";
    static constexpr char kDismissName[] = "downloadDismiss";

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// A notice along the bottom of a browser's area, drawn as the download bar is: one line of
// text and a close button. It shows at once and stays until closed.
class CNoticeBar {
public:
    CNoticeBar(HWND hWnd, const CString& strText, BarBand band = {});
    ~CNoticeBar();
    CNoticeBar(const CNoticeBar&) = delete;
    CNoticeBar& operator=(const CNoticeBar&) = delete;
    BOOL IsVisible() const;
    CString GetText() const;

    static constexpr char kBarName[] = "noticeBar";
    static constexpr char kTextName[] = "noticeText";
    static constexpr char kCloseName[] = "noticeClose";

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
