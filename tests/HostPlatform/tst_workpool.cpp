#include "HostPlatform/WorkPool.h"

#include <QImage>
#include <QPainter>
#include <QSemaphore>
#include <QTest>

#include <thread>

using namespace HostPlatform;

class TestWorkPool : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt's raster engine cuts a tall translucent fill into pieces for the global pool and
    // waits for each, so painting must not wait behind our background work.
    void aTallFillFinishesWhileEveryWorkThreadIsBusy()
    {
        QSemaphore started;
        QSemaphore release;
        const int threads = workPool()->maxThreadCount();
        for (int i = 0; i < threads; ++i)
            workPool()->start([&] {
                started.release();
                release.acquire();
            });
        started.acquire(threads);

        QSemaphore filled;
        bool stalled = false;
        std::thread watchdog([&] {
            stalled = !filled.tryAcquire(1, 10'000);
            release.release(threads);
        });
        QImage image(1600, 1000, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        painter.fillRect(image.rect(), QColor(20, 40, 60, 128));
        painter.end();
        filled.release();
        watchdog.join();
        workPool()->waitForDone();
        QVERIFY2(!stalled, "the fill waited for the work pool's jobs");
    }
};

QTEST_MAIN(TestWorkPool)
#include "tst_workpool.moc"
