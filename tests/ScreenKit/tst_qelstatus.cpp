/*
 * Checks how status lines report to the issue object of the card they sit in. A line that is shown
 * posts its text, tone, facts and fix text; the issue presents the newest post and falls back to
 * an earlier one when that line is hidden or deleted. The tests change lines through their setters
 * and read the outcome from the issue, not from the lines. Card, issue and fix counter are rebuilt
 * before each test, and lines find the issue and the fix action through the card's environment.
 */
#include "Engines/InputRepair/QelInputIssue.h"
#include "ScreenKit/QelColors.h"
#include "ScreenKit/QelEnvironment.h"
#include "ScreenKit/QelInputIssueBadge.h"
#include "ScreenKit/QelStatus.h"

#include "DesignSystem/CraftelColor.h"

#include <QTest>

using namespace DesktopWorkspace;
using DesignSystem::CraftelDynamicColor;

// Lets the colour travel through QVariant, which the test table's columns and QFETCH rely on.
Q_DECLARE_METATYPE(DesignSystem::CraftelDynamicColor)

namespace {
const CraftelDynamicColor grey = DesignSystem::CraftelColor::tertiaryText;
const CraftelDynamicColor red = toneColor(QelTone::Red);
} // namespace

class TestQelStatus : public QObject
{
    Q_OBJECT

private:
    // Owns the issue and the lines added to it as child objects; resetting it destroys them all.
    std::unique_ptr<QWidget> m_card;
    // Owned by m_card, so it is valid from init() until cleanup().
    QelInputIssue *m_issue = nullptr;
    int m_fixes = 0;

    // A child added to a parent that is already visible stays hidden until show() is called, and a
    // hidden line does not count as current. The card owns the returned line, but a test may
    // delete it earlier.
    QelStatus *add(const QString &text, const CraftelDynamicColor &color, bool canFix = false)
    {
        auto *status = new QelStatus(text, color, QFont::Normal, canFix, {}, std::nullopt, m_card.get());
        status->show();
        return status;
    }

private Q_SLOTS:
    void init()
    {
        m_card = std::make_unique<QWidget>();
        m_issue = new QelInputIssue(m_card.get());
        m_fixes = 0;
        // Both keys must be in place before a test adds a line, since lines look them up through
        // their parent.
        QelEnvironment::set<QelInputIssueKey>(m_card.get(), m_issue);
        QelEnvironment::set<QelFixInputKey>(m_card.get(), [this] { ++m_fixes; });
        m_card->show();
    }

    void cleanup() { m_card.reset(); }

    void inferredTone_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<CraftelDynamicColor>("color");
        QTest::addColumn<QelStatusTone>("tone");
        QTest::addRow("ordinary") << "Valid spec" << grey << QelStatusTone::ok;
        QTest::addRow("red") << "Invalid spec" << red << QelStatusTone::error;
        QTest::addRow("deep red") << "Bad" << toneColor(QelTone::RedDeep) << QelStatusTone::error;
        // The text outranks the colour here: a line ending in an ellipsis reports progress, so red
        // does not make it an error.
        QTest::addRow("progress in red") << QStringLiteral("Formatting\u2026") << red << QelStatusTone::none;
        QTest::addRow("warning") << "Careful" << Qel::warning << QelStatusTone::warning;
        QTest::addRow("caution") << "Careful" << Qel::caution << QelStatusTone::warning;
        QTest::addRow("accent") << "Note" << DesignSystem::CraftelColor::accent << QelStatusTone::info;
        // Without text there is nothing to judge, so red gives no tone.
        QTest::addRow("empty") << "" << red << QelStatusTone::none;
    }

    void inferredTone()
    {
        QFETCH(QString, text);
        QFETCH(CraftelDynamicColor, color);
        QFETCH(QelStatusTone, tone);
        QCOMPARE(QelStatus::inferredTone(text, color), tone);
    }

    void showsNewestStatus()
    {
        QelStatus *first = add("Valid spec", grey);
        QCOMPARE(m_issue->status(), std::optional<QString>("Valid spec"));
        QCOMPARE(m_issue->statusTone(), QelStatusTone::ok);
        QelStatus *second = add("Formatting\u2026", grey);
        QCOMPARE(m_issue->status(), std::optional<QString>("Formatting\u2026"));
        QCOMPARE(m_issue->statusTone(), QelStatusTone::none);

        // The newest line stays shown when an earlier one changes, and its changes show.
        first->setText("Invalid spec");
        QCOMPARE(m_issue->status(), std::optional<QString>("Formatting\u2026"));
        second->setText("Formatted");
        QCOMPARE(m_issue->status(), std::optional<QString>("Formatted"));
        second->setFacts({"Line 3"});
        // Changing text or facts updates the line's own post; two lines still make two posts.
        QCOMPARE(m_issue->posts().size(), 2);
        QCOMPARE(m_issue->facts(), QStringList{"Line 3"});

        // When it leaves, the earlier one is current again.
        second->hide();
        // The text set while the second line was in front was kept, and it shows now.
        QCOMPARE(m_issue->status(), std::optional<QString>("Invalid spec"));
        // Deleting a line withdraws its post just as hiding does.
        delete first;
        QCOMPARE(m_issue->status(), std::nullopt);
        QCOMPARE(m_issue->statusTone(), QelStatusTone::none);
        QVERIFY(m_issue->posts().isEmpty());
    }

    void explicitToneWithEmptyText()
    {
        auto *status = new QelStatus("", grey, QFont::Normal, true, {}, QelStatusTone::error, m_card.get());
        status->show();
        // The post exists, but empty text keeps it from counting as a status, and the explicit
        // error tone is not reported either.
        QCOMPARE(m_issue->posts().size(), 1);
        QCOMPARE(m_issue->status(), std::nullopt);
        QCOMPARE(m_issue->statusTone(), QelStatusTone::none);
    }

    void fixButtonAndFixText()
    {
        QelStatus *status = add("Invalid spec", red, true);
        QVERIFY(status->showsFixButton());
        QVERIFY(status->fixButton()->isVisible());
        QCOMPARE(m_issue->text(), std::optional<QString>("Invalid spec"));
        QTest::mouseClick(status->fixButton(), Qt::LeftButton);
        QCOMPARE(m_fixes, 1);

        // An input header on screen offers the fix itself; the issue still carries the text.
        m_issue->setHeaders(1);
        // Only the button gives way to the header; the fix text stays, so the header has something
        // to act on.
        QVERIFY(!status->fixButton()->isVisible());
        QCOMPARE(m_issue->text(), std::optional<QString>("Invalid spec"));

        status->setCanFixInput(false);
        QCOMPARE(m_issue->text(), std::nullopt);
    }

    void eachLineKeepsItsOwnFixText()
    {
        QelStatus *parse = add("Unexpected token", red, true);
        QelStatus *schema = add("Schema mismatch", red, true);
        QCOMPARE(m_issue->text(), std::optional<QString>("Schema mismatch"));
        // A line that stops offering a fix takes away only its own text.
        schema->setText("Schema ok");
        // The line may still offer a fix, but with the grey colour its tone is no longer an error,
        // which is enough to withdraw its fix text.
        schema->setColor(grey);
        QCOMPARE(m_issue->text(), std::optional<QString>("Unexpected token"));
        // Becoming an error again restores the text and puts it ahead of the earlier line's.
        schema->setStatus("Schema mismatch", red);
        QCOMPARE(m_issue->text(), std::optional<QString>("Schema mismatch"));
        // A line that leaves does not clear the other's text.
        schema->hide();
        QCOMPARE(m_issue->text(), std::optional<QString>("Unexpected token"));
        // A line without a fix that appears does not clear it either.
        add("Formatting\u2026", grey);
        QCOMPARE(m_issue->text(), std::optional<QString>("Unexpected token"));
        delete parse;
        QCOMPARE(m_issue->text(), std::nullopt);
    }

    void outsideACardShowsButtonButPostsNothing()
    {
        QWidget bare;
        // The fix action is set but no issue object, so the button can appear while there is
        // nowhere to post.
        QelEnvironment::set<QelFixInputKey>(&bare, [] {});
        auto *status = new QelStatus("Broken", red, QFont::Normal, true, {}, std::nullopt, &bare);
        bare.show();
        QVERIFY(status->showsFixButton());
        QVERIFY(m_issue->posts().isEmpty());
    }
};

QTEST_MAIN(TestQelStatus)
#include "tst_qelstatus.moc"
