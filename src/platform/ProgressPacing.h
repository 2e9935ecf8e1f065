#pragma once

#include <QElapsedTimer>

namespace palvex {

// When a progress window of a long step is shown and redrawn. A step that
// ends within ShowAfterMs never shows its window: it would only flash. Once
// shown, the window is redrawn at most every UpdateEveryMs, since each
// redraw lets the event loop run and costs time of the step itself.
class ProgressPacing {
public:
    static constexpr qint64 ShowAfterMs = 100;
    static constexpr qint64 UpdateEveryMs = 50;

    ProgressPacing() { m_clock.start(); }

    // Asked at each step of the progress: true when the window is to be
    // shown or redrawn now. shown: the window is already visible.
    bool due(bool shown) {
        const qint64 now = m_clock.elapsed();
        if (!shown)
            return now >= ShowAfterMs && take(now);
        return now - m_lastDrawn >= UpdateEveryMs && take(now);
    }

private:
    bool take(qint64 now) {
        m_lastDrawn = now;
        return true;
    }

    QElapsedTimer m_clock;
    qint64 m_lastDrawn = 0;
};

} // namespace palvex
