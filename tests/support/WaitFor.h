// Runs the event loop until done() holds or the deadline passes; returns done().
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>

template <typename Done>
bool WaitFor(Done done, int ms = 3000) {
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}
