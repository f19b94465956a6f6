/*
 * Checks the controls that pass a card's input on or keep its panel open. A card on its own hands
 * its input to the shared InspectionAIWorkspace, while a card inside QuickPasteFixture hands it to
 * a callback set in the panel's environment. The tests load an input, find the control, click it
 * and compare what arrived. For images the text comes from a fake recognizer, and the hand-over
 * must not happen.
 */
#include "PasteCardFixture.h"

#include "WorkspaceFeature/Paste/PasteChipButton.h"
#include "Engines/AI/Paste/InspectionAIWorkspace.h"

#include "HostPlatform/LocalModel/LocalModel.h"

#include "ScreenKit/QelPasteEnvironment.h"

#include <QAbstractButton>
#include <QTest>

using namespace WorkspaceFeature;
using namespace Qt::StringLiterals;

namespace {

PasteCard::Options optionsWithAI(bool available, bool showsScene = false)
{
    PasteCard::Options options{u"Paste anything"_s, 500, showsScene, false, {}};
    // The lambda holds its own copy of the flag, so the answer stays the same for the life of the
    // card; a test that needs it to change replaces the function.
    options.isAIAvailable = [available] { return available; };
    return options;
}

// A card inside a stand-in of the Quick Paste panel, which hands its content on.
struct QuickPasteFixture
{
    struct Handed
    {
        QString source;
        QString format;
        QString target;
        bool image = false;
    };
    QWidget panel;
    // Empty until the callback runs, which lets a test tell a refused click from one that handed
    // over an empty source.
    std::optional<Handed> handed;
    // Declared after panel so that it is destroyed first: a QWidget deletes its children, and the
    // card parented to panel belongs to this fixture.
    std::unique_ptr<PasteCardFixture> card;

    QuickPasteFixture()
    {
        DesktopWorkspace::QelEnvironment::set<DesktopWorkspace::IsQuickSightKey>(&panel, true);
        // The callback keeps this, so the fixture has to stay where it was built while the panel
        // can still call it.
        DesktopWorkspace::QelEnvironment::set<DesktopWorkspace::QuickPasteOpenAppKey>(
            &panel, [this](const QString &source, const QString &format, const QString &target, const QImage &image) {
                handed = Handed{source, format, target, !image.isNull()};
            });
        card = std::make_unique<PasteCardFixture>(optionsWithAI(true, true));
        card->card.setParent(&panel);
        panel.resize(780, 620);
        panel.show();
    }
};

} // namespace

class TestPasteHandoffControls : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void askAIShowsOnlyWhileTheModelCanAnswer()
    {
        PasteCardFixture f(optionsWithAI(false));
        QVERIFY(f.load(u"{\"a\": 1}"_s));
        QVERIFY(!f.find(u"inspect.askAI"_s));
        QVERIFY(!f.find(u"quicksight.openApp"_s)); // nothing takes its place
        QVERIFY(!f.find(u"quickPaste.pin"_s));     // no panel to pin
    }

    void askAIFollowsTheModelWhenItChanges()
    {
        bool available = false;
        PasteCard::Options options = optionsWithAI(false);
        options.isAIAvailable = [&available] { return available; };
        PasteCardFixture f(options);
        QVERIFY(f.load(u"{\"a\": 1}"_s));
        QVERIFY(!f.find(u"inspect.askAI"_s));
        available = true; // a model was set up
        // Nothing announces the flipped bool, so the shared model's signal is sent by hand to make
        // the card ask again.
        Q_EMIT HostPlatform::LocalModel::shared().availabilityChanged();
        QTRY_VERIFY(f.find(u"inspect.askAI"_s));
        available = false;
        Q_EMIT HostPlatform::LocalModel::shared().availabilityChanged();
        QTRY_VERIFY(!f.find(u"inspect.askAI"_s));
    }

    void askAIHandsTheInputToTheAIView()
    {
        PasteCardFixture f(optionsWithAI(true));
        QVERIFY(f.load(u"{\"a\": 1}"_s));
        auto *ask = f.find<QAbstractButton>(u"inspect.askAI"_s);
        QVERIFY(ask);
        QCOMPARE(ask->toolTip(), u"Ask about this input"_s);
        QCOMPARE(ask->text(), u"Ask AI"_s);
        // The workspace is shared by the whole process and may hold a count from an earlier test,
        // so the click is measured as a step of one. That check also comes before launch() is
        // dereferenced, which needs a hand-off to be there.
        const qint64 before = InspectionAIWorkspace::shared().revision();
        QTest::mouseClick(ask, Qt::LeftButton);
        QCOMPARE(InspectionAIWorkspace::shared().revision(), before + 1);
        const InspectionAIHandoff handed = *InspectionAIWorkspace::shared().launch();
        QCOMPARE(handed.source, u"{\"a\": 1}"_s);
        QCOMPARE(handed.format, f.session.report()->label);
        QVERIFY(!handed.question && !handed.generatesCode && !handed.explains && !handed.scope);
    }

    void askAIHandsOverOnlyWhatTheLogFilterKeeps()
    {
        PasteCardFixture f(optionsWithAI(true));
        QVERIFY(f.load(u"2024-05-01T10:00:00Z INFO started\n2024-05-01T10:00:01Z ERROR payment failed\n"
                       u"2024-05-01T10:00:02Z INFO finished\n"_s));
        // Of the three lines the filter keeps the middle one, so the source is that line without a
        // newline at its end, while the format is still the label of the whole report.
        LogFilter errors;
        errors.levels = {u"Error"_s};
        f.session.setLogFilter(errors);
        auto *ask = f.find<QAbstractButton>(u"inspect.askAI"_s);
        QVERIFY(ask);
        QTest::mouseClick(ask, Qt::LeftButton);
        QCOMPARE(InspectionAIWorkspace::shared().launch()->source, u"2024-05-01T10:00:01Z ERROR payment failed"_s);
        QCOMPARE(InspectionAIWorkspace::shared().launch()->format, f.session.report()->label);
    }

    void openInQuillboxHandsOverTheContent()
    {
        QuickPasteFixture q;
        PasteCardFixture &f = *q.card;
        QVERIFY(f.load(u"{\"a\": 1}"_s));
        QVERIFY(!f.find(u"inspect.askAI"_s)); // the panel's card never asks the AI
        auto *open = f.find<QAbstractButton>(u"quicksight.openApp"_s);
        QVERIFY(open);
        QVERIFY(open->isEnabled());
        QCOMPARE(open->toolTip(), u"Open in Quillbox"_s);
        QCOMPARE(open->accessibleName(), u"Open in Quillbox"_s);
        QTest::mouseClick(open, Qt::LeftButton);
        QVERIFY(q.handed);
        QCOMPARE(q.handed->source, u"{\"a\": 1}"_s);
        QCOMPARE(q.handed->format, f.session.report()->label);
        QCOMPARE(q.handed->target, u"json"_s);
        QVERIFY(!q.handed->image);
    }

    void openInQuillboxHandsOverWhatTheToolTakes()
    {
        // The schedule of a crontab line, without its command, as Home opens it.
        QuickPasteFixture q;
        PasteCardFixture &f = *q.card;
        QVERIFY(f.load(u"*/15 9-17 * * 1-5 /usr/local/bin/backup.sh"_s));
        QVERIFY(f.session.report()->label.startsWith(u"Cron"_s));
        auto *open = f.find<QAbstractButton>(u"quicksight.openApp"_s);
        QVERIFY(open);
        QTest::mouseClick(open, Qt::LeftButton);
        QVERIFY(q.handed);
        QCOMPARE(q.handed->source, u"*/15 9-17 * * 1-5"_s);
        QCOMPARE(q.handed->target, u"cron"_s);
    }

    void openInQuillboxIsRefusedForImages()
    {
        QuickPasteFixture q;
        PasteCardFixture &f = *q.card;
        // The bytes need not be a real image: the fake recognizer answers request 0 with text of
        // its own. That text is JSON which opens normally when pasted, so the refusal below comes
        // from where it was read, not from what it says.
        f.session.recognizeImage(OCRImageSource::data("x"));
        OCRRecognition read;
        read.text = u"{\"a\": 1}"_s;
        f.recognizer.answer(0, read);
        QVERIFY(QTest::qWaitFor([&] { return f.session.isOCRResult(); }, 2000));
        QTRY_VERIFY(f.find<QAbstractButton>(u"quicksight.openApp"_s));
        auto *open = f.find<QAbstractButton>(u"quicksight.openApp"_s);
        QVERIFY(!open->isEnabled());
        QCOMPARE(open->toolTip(), u"Images can't be opened in Quillbox"_s);
        // Qt drops clicks on a disabled widget, so the callback stays uncalled.
        QTest::mouseClick(open, Qt::LeftButton);
        QVERIFY(!q.handed);
    }

    void pinFollowsTheSession()
    {
        QuickPasteFixture q;
        PasteCardFixture &f = *q.card;
        QVERIFY(f.load(u"{\"a\": 1}"_s));
        // The same chip is kept across the click and has to change in place. The session is pinned
        // at once, while the chip's name may follow later, hence the waiting compare.
        auto *pin = f.find<PasteChipButton>(u"quickPaste.pin"_s);
        QVERIFY(pin);
        QCOMPARE(pin->accessibleName(), u"Pin Quick Paste"_s);
        QCOMPARE(pin->toolTip(), u"Pin Quick Paste to keep it open"_s);
        QCOMPARE(pin->options().symbolRotation, 90.0);
        QTest::mouseClick(pin, Qt::LeftButton);
        QVERIFY(f.session.isPinned());
        QTRY_COMPARE(pin->accessibleName(), u"Unpin Quick Paste"_s);
        QCOMPARE(pin->accessibleDescription(), u"Pinned"_s);
        QCOMPARE(pin->options().symbol, u"pin.fill"_s);
        QVERIFY(pin->options().bold);
    }
};

QTEST_MAIN(TestPasteHandoffControls)
#include "tst_PasteHandoffControls.moc"
