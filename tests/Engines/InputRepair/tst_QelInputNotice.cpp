#include "Engines/InputRepair/QelInputNotice.h"

#include <QSignalSpy>
#include <QTest>

using namespace DesktopWorkspace;

class tst_QelInputNotice : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pasteLimit_data();
    void pasteLimit();
    void messageNotifiesOnChange();
};

void tst_QelInputNotice::pasteLimit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("refused");
    QTest::addRow("exactly the limit") << QString(20'000'000, u'a') << false;
    QTest::addRow("one byte over") << QString(20'000'001, u'a') << true;
    // Far fewer characters than the limit, but three UTF-8 bytes each.
    QTest::addRow("three-byte characters") << QString(6'700'000, QChar(0x20AC)) << true;
    QTest::addRow("empty") << QString() << false;
}

void tst_QelInputNotice::pasteLimit()
{
    QFETCH(QString, text);
    QFETCH(bool, refused);
    QCOMPARE(QelInputNotice::pasteLimitMessage(text).has_value(), refused);
}

void tst_QelInputNotice::messageNotifiesOnChange()
{
    const std::optional<QString> sentence = QelInputNotice::pasteLimitMessage(QString(25'000'000, u'a'));
    QCOMPARE(sentence, std::optional<QString>(u"The clipboard holds 25 MB of text. Pastes are limited to 20 MB; open larger files "
                                              u"with File \u25B8 Open\u2026 (up to 50 MB)."_qs));
    QelInputNotice &notice = QelInputNotice::shared();
    notice.setMessage(std::nullopt);
    QSignalSpy changed(&notice, &QelInputNotice::messageChanged);
    notice.setMessage(sentence);
    notice.setMessage(sentence);
    QCOMPARE(changed.size(), 1);
    notice.setMessage(std::nullopt);
    notice.setMessage(std::nullopt);
    QCOMPARE(changed.size(), 2);
}

QTEST_GUILESS_MAIN(tst_QelInputNotice)
#include "tst_QelInputNotice.moc"
