/*
 * Tests the clipboard service against the application's real clipboard: one side, the service or
 * Qt's own clipboard object, puts contents in and the service reads them back. Running it replaces
 * what that clipboard held.
 */
#include "FilePlatform/SystemClipboardService.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>

using FilePlatform::SystemClipboardService;

class tst_SystemClipboardService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test function, so no case sees contents left by another.
    void init() { QGuiApplication::clipboard()->clear(); }

    void writtenTextReadsBack()
    {
        SystemClipboardService service;
        service.writeString(QStringLiteral("{\"a\": 1}"));
        QCOMPARE(service.readString(), std::optional<QString>(QStringLiteral("{\"a\": 1}")));
        service.writeString(QString());
        // An empty text that was written is still a text; nullopt is kept for a clipboard without
        // any.
        QCOMPARE(service.readString(), std::optional<QString>(QString()));
    }

    void imageOnlyClipboardHasNoText()
    {
        QImage image(4, 3, QImage::Format_ARGB32);
        image.fill(Qt::red);
        QGuiApplication::clipboard()->setImage(image);
        SystemClipboardService service;
        QCOMPARE(service.readString(), std::nullopt);
        QCOMPARE(service.readImage().size(), QSize(4, 3));
        QVERIFY(service.readFileURLs().isEmpty());
    }

    void writingTextReplacesEverything()
    {
        QImage image(2, 2, QImage::Format_ARGB32);
        image.fill(Qt::blue);
        QGuiApplication::clipboard()->setImage(image);
        SystemClipboardService service;
        service.writeString(QStringLiteral("text"));
        // The image set beforehand must be gone, so writing text may not merely add a format
        // beside it.
        QVERIFY(service.readImage().isNull());
        QCOMPARE(service.readString(), std::optional<QString>(QStringLiteral("text")));
    }

    void onlyLocalFileURLsAreRead()
    {
        auto *contents = new QMimeData;
        contents->setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.json")),
                           QUrl(QStringLiteral("https://127.0.0.1/b.json")),
                           QUrl::fromLocalFile(QStringLiteral("/tmp/c.log"))});
        // The clipboard takes ownership of the data, so it is not deleted here.
        QGuiApplication::clipboard()->setMimeData(contents);
        SystemClipboardService service;
        // The web address is dropped, and the two local files keep their order.
        QCOMPARE(service.readFileURLs(), (QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/tmp/a.json")),
                                                      QUrl::fromLocalFile(QStringLiteral("/tmp/c.log"))}));
    }
};

QTEST_MAIN(tst_SystemClipboardService)
#include "tst_SystemClipboardService.moc"
