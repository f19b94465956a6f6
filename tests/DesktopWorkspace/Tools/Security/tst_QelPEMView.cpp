#include "DesktopWorkspace/Tools/Security/QelPEMView.h"

#include "ScreenKit/QelEmptyState.h"
#include "ScreenKit/QelKVList.h"
#include "DesktopWorkspace/Tools/Security/QelSecurityKit.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"

#include <QAbstractButton>
#include <QFile>
#include <QLabel>
#include <QTest>

using namespace DesktopWorkspace;

namespace {

QString fixture(const QString &name)
{
    QFile file(QStringLiteral(QUILLBOX_SOURCE_DIR "/tests/Engines/Security/data/certificates/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture");
    return QString::fromUtf8(file.readAll());
}

// Every text the page shows: labels, key-value rows, tooltips and accessible names.
QStringList shownTexts(const QWidget &page)
{
    QStringList texts;
    for (const QelKitText *text : page.findChildren<QelKitText *>())
        texts << text->text();
    for (const QelKVList *list : page.findChildren<QelKVList *>()) {
        for (const QelKV &item : list->items()) {
            if (const auto *row = std::get_if<QelKV::Row>(&item.entry))
                texts << row->value << row->copyValue.value_or(QString());
        }
    }
    for (const QWidget *widget : page.findChildren<QWidget *>())
        texts << widget->toolTip() << widget->accessibleName() << widget->accessibleDescription();
    return texts;
}

} // namespace

class TestQelPEMView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void status_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("facts");
        const QString certificate = fixture(QStringLiteral("p256.pem"));
        QTest::addRow("blank") << " \n " << 0 << "No input" << QStringList();
        QTest::addRow("unclosed") << "-----BEGIN CERTIFICATE-----\nMAA=\n" << 0 << "Missing END line" << QStringList();
        QTest::addRow("one certificate") << certificate << 0 << "Valid PEM" << QStringList{"1 block", "Certificate"};
        QTest::addRow("two blocks") << certificate + certificate << 0 << "Valid PEM" << QStringList{"2 blocks"};
        const int bytes = QByteArray::fromBase64(certificate.section(u'\n', 1, -3).remove(u'\n').toLatin1()).size();
        QTest::addRow("ASN.1 tab")
            << certificate << 1 << "Valid DER"
            << QStringList{QString::number(QelPEMInspector::parse(certificate)->front().nodeCount) + " nodes",
                           QLocale(QLocale::English).toString(bytes) + " bytes"};
    }

    void status()
    {
        QFETCH(QString, text);
        QFETCH(int, tab);
        QFETCH(QString, status);
        QFETCH(QStringList, facts);
        const QelJWTStatus verdict = pemStatus(pemState(text), tab);
        QCOMPARE(verdict.text, status);
        QCOMPARE(verdict.facts, facts);
    }

    void privateKeyValuesNeverReachThePage()
    {
        QelWorkbenchModel model;
        const QString key = fixture(QStringLiteral("rsa-private.pem"));
        model.setText(key, ToolKind::pem);
        QelPEMView view(model);
        view.setTab(1);
        QVERIFY(view.findChild<QWidget *>(QStringLiteral("pem.tree")));
        QVERIFY(view.findChildren<QWidget *>(QStringLiteral("pem.value")).size() >= 1); // the OIDs only
        const QByteArray der = QelPEMInspector::parse(key)->front().der;
        const QStringList texts = shownTexts(view) + QStringList{view.verdict().text} + view.verdict().facts;
        // Any 4-byte run of the key's contents, as the tree would render it.
        for (qsizetype at = 26; at + 4 <= der.size(); at += 97) {
            const QString run = QString::fromLatin1(der.mid(at, 4).toHex(' '));
            for (const QString &text : texts)
                QVERIFY2(!text.contains(run), qPrintable(text));
        }
        view.setTab(0);
        QVERIFY(view.findChild<QWidget *>(QStringLiteral("pem.summaries")));
        QCOMPARE(view.findChild<QelSecHeaderCard *>()->badge()->text(), QStringLiteral("PRIVATE"));
    }

    void collapseAndFailureTint()
    {
        QelWorkbenchModel model;
        model.setText(fixture(QStringLiteral("ec-public.pem")), ToolKind::pem);
        QelPEMView view(model);
        view.setTab(1);
        const qsizetype all = view.findChild<QWidget *>(QStringLiteral("pem.tree"))->findChildren<QAbstractButton *>().size();
        QVERIFY(all >= 2);
        view.toggle(QStringLiteral("0.0"));
        const QWidget *tree = view.findChild<QWidget *>(QStringLiteral("pem.tree"));
        const QList<QAbstractButton *> buttons = tree->findChildren<QAbstractButton *>();
        QCOMPARE(buttons.size(), 1);
        QCOMPARE(buttons.front()->accessibleName(), QStringLiteral("Expand SEQUENCE"));
        view.toggle(QStringLiteral("0.0"));
        QCOMPARE(view.findChild<QWidget *>(QStringLiteral("pem.tree"))->findChildren<QAbstractButton *>().size(), all);

        model.setText(QStringLiteral("-----BEGIN PUBLIC KEY-----\nMAA=\n"), ToolKind::pem);
        const auto *failure = view.findChild<QelEmptyState *>();
        QCOMPARE(failure->titleLabel()->text(), QStringLiteral("PEM block isn\u2019t closed"));
        QCOMPARE(view.verdict().text, QStringLiteral("Missing END line"));
    }

    // A text of 150,000 UTF-8 bytes or more is read off the main thread: the page ends where
    // reading at once would have, and Copy Output waits for it.
    void largeTextReadsAsASmallOneWould_data()
    {
        QTest::addColumn<QString>("text");
        const QString certificate = fixture(QStringLiteral("p256.pem"));
        QTest::addRow("one block among notes") << QStringLiteral("# note\n").repeated(25'000) + certificate;
        QTest::addRow("too many blocks") << certificate.repeated(250);
        QTest::addRow("unclosed block") << QStringLiteral("# note\n").repeated(25'000) + QStringLiteral("-----BEGIN CERTIFICATE-----\nMAA=\n");
    }

    void largeTextReadsAsASmallOneWould()
    {
        QFETCH(QString, text);
        QVERIFY(text.size() >= 150'000);
        for (const int tab : {0, 1}) {
            QelWorkbenchModel model;
            QelPEMView view(model);
            view.setTab(tab);
            // A small text first, whose reading the large one's stands in for until it is read.
            model.setText(fixture(QStringLiteral("ec-public.pem")), ToolKind::pem);
            model.setText(text, ToolKind::pem);
            const QFuture<QString> settled = model.outputWhenSettled(ToolKind::pem);
            QTRY_VERIFY_WITH_TIMEOUT(settled.isFinished(), 10'000);
            const QString copied = settled.result();
            const QelJWTStatus expected = pemStatus(pemState(text), tab);
            QCOMPARE(view.verdict(), expected);
            QCOMPARE(copied, model.outputText(ToolKind::pem));
            if (expected.tone == QelStatusTone::ok)
                QVERIFY(!copied.isEmpty());
        }
    }

    // A small text typed while a large one is read wins: the large reading arrives stale.
    void staleLargeReadingIsDropped()
    {
        QelWorkbenchModel model;
        QelPEMView view(model);
        model.setText(fixture(QStringLiteral("p256.pem")).repeated(250), ToolKind::pem);
        model.setText(fixture(QStringLiteral("ec-public.pem")), ToolKind::pem);
        QTest::qWait(600);
        QCOMPARE(view.verdict().text, QStringLiteral("Valid PEM"));
        QCOMPARE(view.verdict().facts.front(), QStringLiteral("1 block"));
    }
};

QTEST_MAIN(TestQelPEMView)
#include "tst_QelPEMView.moc"
