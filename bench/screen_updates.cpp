// Counts the updates that reach the screen of $DISPLAY over a number of seconds: every
// drawing into any window damages the root window's contents. Damage that arrives within
// a few milliseconds of the last is one update (one frame may be put in several pieces).
//
//     screen_updates SECONDS [MERGE_MS]
//
// Prints {"updates": N, "seconds": S, "pixels": P} on one line: the merged updates, the
// time measured and the damaged area in all.
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s SECONDS [MERGE_MS]\n", argv[0]);
        return 2;
    }
    const double seconds = std::atof(argv[1]);
    const double mergeMs = argc > 2 ? std::atof(argv[2]) : 3.0;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "cannot open the display\n");
        return 1;
    }
    int eventBase = 0, errorBase = 0;
    if (!XDamageQueryExtension(display, &eventBase, &errorBase)) {
        std::fprintf(stderr, "the display has no DAMAGE extension\n");
        return 1;
    }
    XDamageCreate(display, DefaultRootWindow(display), XDamageReportRawRectangles);
    XFlush(display);

    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const auto end = start + std::chrono::duration<double>(seconds);
    auto last = start - std::chrono::hours(1);
    long updates = 0;
    long long pixels = 0;
    pollfd fd = {ConnectionNumber(display), POLLIN, 0};
    for (auto now = Clock::now(); now < end; now = Clock::now()) {
        if (XPending(display) == 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now);
            poll(&fd, 1, static_cast<int>(left.count()) + 1);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != eventBase + XDamageNotify)
            continue;
        const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
        pixels += static_cast<long long>(damage.area.width) * damage.area.height;
        if (std::chrono::duration<double, std::milli>(now - last).count() > mergeMs)
            ++updates;
        last = now;
    }
    const double measured = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("{\"updates\": %ld, \"seconds\": %.3f, \"pixels\": %lld}\n", updates, measured,
                pixels);
    XCloseDisplay(display);
    return 0;
}
