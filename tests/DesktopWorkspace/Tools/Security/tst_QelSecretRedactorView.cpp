#include "ScreenKit/QelEmptyState.h"
#include "ScreenKit/QelPaneCard.h"
#include "DesktopWorkspace/Tools/Security/QelSecPage.h"
#include "ScreenKit/QelPaneState.h"
#include "ScreenKit/QelStatus.h"
#include "ScreenKit/QelTextArea.h"
#include "DesktopWorkspace/Tools/Security/QelSecretRedactorView.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"

#include <QAccessible>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using namespace DesktopWorkspace;
using namespace Qt::StringLiterals;

namespace {

const QString envFile = u"APP=1\nGITHUB_TOKEN=ghp_0123456789abcdefghijklmnopqrstuvwxyz\nmail=ops@example.com\n"
                        "password=hunter22\n"_s;
const QStringList secrets{u"ghp_0123456789abcdefghijklmnopqrstuvwxyz"_s, u"ops@example.com"_s, u"hunter22"_s};

bool mentionsSecret(const QString &text)
{
    return std::any_of(secrets.cbegin(), secrets.cend(), [&](const QString &s) { return text.contains(s); });
}

// Every tooltip and accessible name or value under `root`, the table rows' included.
QStringList exposedTexts(QWidget *root)
{
    QStringList texts;
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    widgets.prepend(root);
    for (QWidget *widget : widgets) {
        texts << widget->toolTip() << widget->accessibleName() << widget->accessibleDescription();
        if (QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget)) {
            texts << face->text(QAccessible::Name) << face->text(QAccessible::Value) << face->text(QAccessible::Description);
            for (int i = 0; i < face->childCount(); ++i) {
                if (QAccessibleInterface *child = face->child(i))
                    texts << child->text(QAccessible::Name) << child->text(QAccessible::Value);
            }
        }
    }
    return texts;
}

} // namespace

class TestQelSecretRedactorView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void statusFollowsTheDraft_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("mode");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("facts");
        QTest::addRow("empty") << QString() << qint64(0) << u"No input"_s << QStringList();
        QTest::addRow("spaces") << u"   "_s << qint64(1) << u"Clean"_s << QStringList{u"1 line"_s};
        QTest::addRow("findings") << envFile << qint64(0) << u"3 secrets found"_s << QStringList{u"2 high"_s, u"1 low"_s};
        QTest::addRow("low only") << u"a@b.co c@d.co 1.2.3.4"_s << qint64(0) << u"2 secrets found"_s
                                  << QStringList{u"0 high"_s, u"2 low"_s, u"1 IP address"_s};
        QTest::addRow("addresses only") << u"10.0.0.1 - - [GET /]\n192.168.1.20 - - [GET /]"_s << qint64(0)
                                        << u"2 IP addresses found"_s << QStringList{u"No secrets"_s};
        QTest::addRow("key among addresses") << u"10.0.0.1 token=abcdefgh12345678 10.0.0.2"_s << qint64(0)
                                             << u"1 secret found"_s
                                             // The counts add up as the rows do: one secret,
                                             // high, and the two addresses of their own.
                                             << QStringList{u"1 high"_s, u"2 IP addresses"_s};
        QTest::addRow("fifteen secrets and an address")
            << []() {
                   QString text;
                   for (int i = 0; i < 15; ++i)
                       text += u"password_"_s + QString::number(i) + u"=Zx81Qw73Er"_s + QString::number(i) + u'\n';
                   return text + u"from 10.0.0.1\n"_s;
               }()
            << qint64(0) << u"15 secrets found"_s << QStringList{u"15 high"_s, u"1 IP address"_s};
        QTest::addRow("mixed risks and an address") << u"password=Zx81Qw73 mail a@b.co from 10.0.0.1"_s << qint64(0)
                                                    << u"2 secrets found"_s
                                                    << QStringList{u"1 high"_s, u"1 low"_s, u"1 IP address"_s};
        QTest::addRow("redacted") << u"a@b.co"_s << qint64(1) << u"1 value replaced"_s << QStringList{u"Review before sharing"_s};
        QTest::addRow("other mode") << u"a@b.co"_s << qint64(7) << u"1 secret found"_s << QStringList{u"0 high"_s, u"1 low"_s};
    }
    void statusFollowsTheDraft()
    {
        QFETCH(QString, text);
        QFETCH(qint64, mode);
        QFETCH(QString, status);
        QFETCH(QStringList, facts);
        QelWorkbenchModel model;
        QelWorkbenchDraft draft;
        draft.text = text;
        draft.mode = mode;
        model.setDraft(draft, ToolKind::secretScanner);
        QelSecretRedactorView view(model);
        QCOMPARE(view.verdict().text, status);
        QCOMPARE(view.verdict().facts, facts);
    }

    void redactedViewTokens()
    {
        QCOMPARE(redactedLineTokens(u"a=[REDACTED] b=[EMAIL]", {u"[EMAIL]"_s, u"[REDACTED]"_s}),
                 (QList<QelToken>{{u"a="_s, QelTone::Ink}, {u"[REDACTED]"_s, QelTone::Green}, {u" b="_s, QelTone::Ink},
                                  {u"[EMAIL]"_s, QelTone::Green}}));
        QVERIFY(redactedLineTokens(u"", {u"[IP]"_s}).isEmpty());
    }

    // The redacted view tints the lines its findings are on in the redacted text, where a
    // private key over several lines has become one, and only the lines it shows.
    void redactedViewTintsItsFindingsLines()
    {
        const QString text = u"-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----\nok\npassword=hunter22\n"_s;
        const QelSecretScanOutcome outcome = secretScanOutcome(text, 1, 0);
        QCOMPARE(outcome.redactedLines.size(), 4);
        QCOMPARE(outcome.hitLines, (QelLineTints{{0, QelLineTint::hit}, {2, QelLineTint::hit}}));
        QCOMPARE(outcome.highRiskLines, (QelLineTints{{0, QelLineTint::error}, {4, QelLineTint::error}}));

        QString log;
        while (log.size() < 4 * QelSecretRedactorView::highlightLimit)
            log += u"GET /health 200 from 10.0.0.1\n"_s;
        const QelSecretScanOutcome large = secretScanOutcome(log, 1, 0);
        for (auto it = large.hitLines.cbegin(); it != large.hitLines.cend(); ++it)
            QVERIFY(it.key() < large.redactedLines.size());
        QVERIFY(large.hitLines.size() >= large.redactedLines.size() - 1); // all but the line saying what is cut
        QVERIFY(large.scan.findings.size() > 2 * large.hitLines.size());
    }

    // The table keeps high risk before low and never filters on the value.
    void findingsTableOrderAndFilter()
    {
        QString text;
        for (int line = 1; line <= 19; ++line)
            text += line == 1 || line == 12 ? u"mail a@b.co\n"_s : line == 5 ? u"password=hunter22\n"_s : u"x\n"_s;
        const QList<QelSecretFinder::Finding> findings = QelSecretFinder::find(text);
        const auto lines = [&](const QString &query) {
            QList<int> kept;
            for (const auto &f : findingsTableRows(findings, query))
                kept.append(f.line);
            return kept;
        };
        QCOMPARE(lines({}), (QList<int>{5, 1, 12}));
        QCOMPARE(lines(u"high"_s), QList<int>{5});
        QCOMPARE(lines(u"LINE 1"_s), (QList<int>{1, 12}));
        QCOMPARE(lines(u"hunter"_s), QList<int>());
    }

    // No found value reaches a tooltip or an accessible text of the output, masked or revealed,
    // and the drawing alone shows it while revealed. (The input editor holds the text itself.)
    void valuesNeverLeakThroughTooltipsOrAccessibility()
    {
        QelWorkbenchModel model;
        model.setText(envFile, ToolKind::secretScanner);
        QelSecretRedactorView view(model);
        view.resize(1100, 700);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QelDataTable *table = view.findingsTable();
        QVERIFY(table);
        QCOMPARE(table->rowCount(), 3);
        for (const QString &text : exposedTexts(view.outputCard()))
            QVERIFY2(!mentionsSecret(text), qPrintable(text));
        const int first = table->rowId(0);
        QVERIFY(!mentionsSecret(table->cellAt(0, 2).text));
        view.toggleReveal(first);
        QCOMPARE(view.revealedFinding(), std::optional<int>(first));
        QVERIFY(mentionsSecret(table->cellAt(0, 2).text));
        for (const QString &text : exposedTexts(view.outputCard()))
            QVERIFY2(!mentionsSecret(text), qPrintable(text));
        QVERIFY(!mentionsSecret(table->rowText(0)));
        view.toggleReveal(first);
        QVERIFY(!view.revealedFinding());
        QVERIFY(!mentionsSecret(table->cellAt(0, 2).text));
    }

    void emptyAndCleanStates()
    {
        QelWorkbenchModel model;
        QelSecretRedactorView view(model);
        auto *state = view.findChild<QelEmptyState *>();
        QVERIFY(state);
        QCOMPARE(state->titleLabel()->text(), u"Paste text to scan it"_s);
        model.setText(u"nothing here"_s, ToolKind::secretScanner);
        state = view.findChild<QelEmptyState *>();
        QVERIFY(state);
        QCOMPARE(state->titleLabel()->text(), u"No secrets found"_s);
        QVERIFY(state->detailLabel()->text().startsWith(u"Checked 36 patterns"));
        QVERIFY(!state->showsButtonRow() || state->standardButtons().isEmpty());
    }

    // A large paste is scanned off the main thread; the page shows the result once it is in.
    void largeTextScansInTheBackground()
    {
        QelWorkbenchModel model;
        QelSecretRedactorView view(model);
        QString text;
        while (text.size() < 64'000)
            text += u"GET /health 200 from 10.0.0."_s + QString::number(text.size() % 250) + u'\n';
        model.setText(text, ToolKind::secretScanner);
        QVERIFY(view.isWorking());
        QTRY_VERIFY(!view.isWorking());
        QCOMPARE(view.shown().text, text);
        QVERIFY(view.verdict().text.endsWith(u" IP addresses found"));
        // Above the highlight limit the editor shows no highlights, the status still counts.
        QVERIFY(view.editor()->lastHighlights().size() > 0 || text.size() > QelSecretRedactorView::highlightLimit);
    }
};

QTEST_MAIN(TestQelSecretRedactorView)
#include "tst_QelSecretRedactorView.moc"
