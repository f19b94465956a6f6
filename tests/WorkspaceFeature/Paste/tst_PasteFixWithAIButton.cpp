/*
 * Drives the repair button of a paste card through one round: offered for input that does not
 * parse, spinning while a request is open, then offering another try. The AI is a fake in the
 * fixture, so the spinning state lasts until the test hands over the answer.
 */
#include "PasteCardFixture.h"

#include "WorkspaceFeature/Paste/PasteFixWithAIButton.h"

#include <QTest>

using namespace WorkspaceFeature;
using namespace Qt::StringLiterals;

class TestPasteFixWithAIButton : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void spinsWhileFixingThenOffersToFixAgain()
    {
        PasteCardFixture f;
        f.ai.available = true;
        QVERIFY(f.load(u"{\"a\": 1,,"_s));
        auto *fix = f.find<PasteFixWithAIButton>(u"ai.fix"_s);
        QVERIFY(fix);
        QVERIFY(fix->isEnabled());
        QVERIFY(!fix->showsProgress());
        QCOMPARE(fix->accessibleName(), u"Fix with AI"_s);
        QCOMPARE(fix->toolTip(), u"Repair the input so it parses"_s);
        QCOMPARE(fix->height(), 22);

        QTest::mouseClick(fix, Qt::LeftButton);
        // The button is looked up afresh from here on, as the card may put a new one in its place
        // and leave fix dangling.
        QTRY_VERIFY(f.find<PasteFixWithAIButton>(u"ai.fix"_s)
                    && f.find<PasteFixWithAIButton>(u"ai.fix"_s)->showsProgress());
        QVERIFY(!f.find<PasteFixWithAIButton>(u"ai.fix"_s)->isEnabled());

        f.ai.answer(0, PasteAIFixResult{u"{\"a\": 1}"_s, {}, true});
        QTRY_VERIFY(f.session.aiFix().has_value());
        QTRY_VERIFY(f.find<PasteFixWithAIButton>(u"ai.fix"_s)
                    && !f.find<PasteFixWithAIButton>(u"ai.fix"_s)->showsProgress());
        QCOMPARE(f.find<PasteFixWithAIButton>(u"ai.fix"_s)->accessibleName(), u"Fix again"_s);
    }
};

QTEST_MAIN(TestPasteFixWithAIButton)
#include "tst_PasteFixWithAIButton.moc"
