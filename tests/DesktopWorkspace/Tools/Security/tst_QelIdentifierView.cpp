/*
 * Checks the two halves of the identifier page: inspecting a pasted ID and generating batches.
 * Pasted text is kept in the workbench draft, while the generated IDs, count and letter case
 * belong to QelIdentifierModel. A QelIdentifierView sits over both, and pickMode switches between
 * inspecting (0) and generating (1). Because the batch lives in the model and not in the view, it
 * survives a change of mode.
 */
#include "DesktopWorkspace/Tools/Security/QelIdentifierView.h"

#include "ScreenKit/QelBarIcon.h"
#include "ScreenKit/QelEmptyState.h"
#include "ScreenKit/QelKVList.h"
#include "ScreenKit/QelPaneCard.h"
#include "ScreenKit/QelPaneState.h"
#include "ScreenKit/QelPopupChip.h"
#include "ScreenKit/QelQueryField.h"
#include "ScreenKit/QelTextArea.h"
#include "DesktopWorkspace/Tools/Generators/QelIdentifierModel.h"
#include "DesktopWorkspace/Tools/Security/QelSecurityKit.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace DesktopWorkspace;

class TestQelIdentifierView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void inspectStatus_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QelStatusTone>("tone");
        QTest::addColumn<QStringList>("facts");
        QTest::addRow("empty") << QString() << u"No input"_qs << QelStatusTone::none << QStringList();
        QTest::addRow("white space") << u" \n\t"_qs << u"No input"_qs << QelStatusTone::none << QStringList();
        // A ULID written in lower case is accepted. Its 128 bits split into a 48-bit time and 80
        // random bits.
        QTest::addRow("ulid") << u"01arz3ndektsv4rrffq69g5fav"_qs << u"Valid ULID"_qs << QelStatusTone::ok
                              << QStringList{u"48-bit time"_qs, u"80-bit random"_qs};
        QTest::addRow("neither") << u"nope"_qs << u"Not a UUID or ULID"_qs << QelStatusTone::error << QStringList();
    }
    void inspectStatus()
    {
        QFETCH(QString, input);
        QFETCH(QString, text);
        QFETCH(QelStatusTone, tone);
        QFETCH(QStringList, facts);
        // The status takes the raw input along with the inspection result: white space and "nope"
        // are both no identifier, but only the second is an error.
        const QelJWTStatus status = identifierInspectStatus(input, QelIdentifiers::inspect(input));
        QCOMPARE(status.text, text);
        QCOMPARE(status.tone, tone);
        QCOMPARE(status.facts, facts);
    }

    void inspectsThePastedText()
    {
        QelWorkbenchModel workbench;
        QelIdentifierModel generator;
        QelIdentifierView view(workbench, generator);
        QCOMPARE(view.verdict().text, u"No input"_qs);
        QVERIFY(view.findChild<QelEmptyState *>());

        view.editor()->setText(u"{urn:uuid:F47AC10B-58CC-4372-A567-0E02B2C3D479}"_qs);
        // The draft keeps the text exactly as pasted. Only the header shows the plain form, with
        // the braces and "urn:uuid:" removed and the letters in lower case.
        QCOMPARE(workbench.draft(ToolKind::identifiers).text, u"{urn:uuid:F47AC10B-58CC-4372-A567-0E02B2C3D479}"_qs);
        auto *header = view.findChild<QelSecHeaderCard *>();
        QVERIFY(header);
        QCOMPARE(header->titleText()->text(), u"f47ac10b-58cc-4372-a567-0e02b2c3d479"_qs);
        // The version is the first digit of the third group: "4372" gives v4.
        QCOMPARE(header->badge()->text(), u"UUID v4"_qs);
        QCOMPARE(view.findChild<QelKVList *>()->items().size(), 4);

        view.editor()->setText(u"not an id"_qs);
        // The empty state shown before any input and this failure share one class, so isError()
        // has to be checked too.
        auto *failure = view.findChild<QelEmptyState *>();
        QVERIFY(failure && failure->isError());
        QCOMPARE(failure->titleLabel()->text(), u"Not a UUID or ULID"_qs);
    }

    void generateKeepsItsBatchAcrossModes()
    {
        QelWorkbenchModel workbench;
        QelIdentifierModel generator;
        QelIdentifierView view(workbench, generator);
        // Entering the mode for the first time fills an empty model with 5 IDs. Coming back later
        // finds a batch and must leave it alone, or IDs the user was about to copy would be lost.
        view.pickMode(1);
        QCOMPARE(generator.ids().size(), 5);
        QCOMPARE(view.verdict().text, u"5 generated"_qs);
        QCOMPARE(view.verdict().facts, QStringList{u"UUID v7"_qs});
        const QStringList first = generator.ids();
        view.pickMode(0);
        view.pickMode(1);
        QCOMPARE(generator.ids(), first);

        // Typing a count stores it without a new batch; Return makes one.
        view.countField()->lineEdit()->setText(u"2500"_qs);
        // Setting the text doesn't count as typing, so the signal is emitted by hand.
        Q_EMIT view.countField()->textEdited(u"2500"_qs);
        // 2500 is capped at 1000. The list still has its 5 old IDs at this point, so count() and
        // ids().size() may differ.
        QCOMPARE(generator.count(), 1000);
        QCOMPARE(generator.ids(), first);

        auto *kind = view.findChild<QelPopupChip *>(u"identifiers.kind"_qs);
        QCOMPARE(kind->title(), u"UUID v7"_qs);
        auto *upper = view.findChild<QelBarIcon *>(u"identifiers.case"_qs);
        // Changing the case makes a new batch and so applies the waiting count: the list grows
        // from 5 to 1000 IDs.
        upper->click();
        QVERIFY(generator.uppercase());
        QCOMPARE(generator.ids().size(), 1000);
        QCOMPARE(generator.ids().constFirst(), generator.ids().constFirst().toUpper());
    }

    void wrapToggleFollowsTheCard()
    {
        QelWorkbenchModel workbench;
        QelIdentifierModel generator;
        // Set before the view is built, so the page opens on the generator without a call to
        // pickMode.
        generator.setGenerating(true);
        QelIdentifierView view(workbench, generator);
        QelPaneState *pane = view.generatorCard()->pane();
        QVERIFY(pane);
        QelBarIcon *wrap = nullptr;
        for (auto *icon : view.findChildren<QelBarIcon *>())
            wrap = icon->iconName() == u"wrap" ? icon : wrap;
        QVERIFY(wrap);
        // Compared with the pane and not with a fixed value, so the test holds whichever way
        // wrapping starts. After the click, button and pane must still agree.
        QCOMPARE(wrap->isOn(), pane->wraps());
        wrap->click();
        QCOMPARE(wrap->isOn(), pane->wraps());
    }
};

QTEST_MAIN(TestQelIdentifierView)
#include "tst_QelIdentifierView.moc"
