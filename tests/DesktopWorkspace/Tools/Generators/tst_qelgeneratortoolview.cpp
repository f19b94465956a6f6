/*
 * Drives the generator view together with a real model, by clicking its controls and reading the
 * results back from the model's options and output. It covers the kind ribbon, the option rows,
 * the length field and slider, the empty password state and copying. Changes are also made on the
 * model directly, to see that the widgets follow. Each test builds its model before the view that
 * refers to it, and shows the view because visibility and clicks depend on that.
 */
#include "ScreenKit/QelBarIcon.h"
#include "ScreenKit/QelClipboard.h"
#include "ScreenKit/QelEnvironment.h"
#include "ScreenKit/QelPaneCard.h"
#include "ScreenKit/QelPaneContext.h"
#include "ScreenKit/QelPaneState.h"
#include "ScreenKit/QelPopupChip.h"
#include "ScreenKit/QelQueryField.h"
#include "ScreenKit/QelSegmented.h"
#include "ScreenKit/QelTxQueryTools.h"
#include "DesktopWorkspace/Tools/Generators/QelGeneratorSegments.h"
#include "DesktopWorkspace/Tools/Generators/QelGeneratorToolView.h"
#include "DesktopWorkspace/Tools/Generators/QelThinSlider.h"

#include <QImage>
#include <QLabel>
#include <QUrl>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>

using namespace DesktopWorkspace;

using Kind = QelGeneratorModel::Kind;
using O = QelGeneratorOptions;

namespace {

// Keeps the last written text in memory, so a test can read what was copied without touching the
// system clipboard.
class FakeClipboard : public AppContracts::ClipboardService
{
public:
    QString text;
    void writeString(const QString &value) override { text = value; }
    std::optional<QString> readString() const override { return text; }
    QImage readImage() const override { return {}; }
    QList<QUrl> readFileURLs() const override { return {}; }
};

} // namespace

class TestQelGeneratorToolView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ribbonAndBar()
    {
        QelGeneratorModel model;
        QelGeneratorToolView view(model);
        view.show();
        // Password is the kind a new model starts with, so its segment is checked before anything
        // is clicked.
        QAbstractButton *password = view.segments()->button(Kind::password);
        QCOMPARE(password->objectName(), u"generator.type.pwd"_qs);
        QCOMPARE(password->toolTip(), u"Password · Length & character sets"_qs);
        QVERIFY(password->isChecked());
        auto *chip = view.findChild<QelPopupChip *>(u"generator.format"_qs);
        auto *generate = view.findChild<QelBarIcon *>(u"generator.generate"_qs);
        for (Kind kind : QelGeneratorModel::allKinds) {
            view.segments()->button(kind)->click();
            QCOMPARE(model.type(), kind);
            // isVisible() is true just when the parents are shown too, which is why the view was
            // shown first. The format chip belongs to fake data alone, and the generate button is
            // missing for hmac alone.
            QCOMPARE(chip->isVisible(), kind == Kind::fakeData);
            QCOMPARE(generate->isVisible(), kind != Kind::hmac);
        }
        // The selected kind again changes nothing: the pane stays.
        QWidget *pane = view.pane();
        // This counts on hmac being the last of allKinds, so that the loop has left it selected.
        // The pane pointer would differ if the click had built the pane again.
        view.segments()->button(Kind::hmac)->click();
        QCOMPARE(view.pane(), pane);
    }

    void generateDrawsNewValues()
    {
        QelGeneratorModel model;
        model.setType(Kind::uuid);
        QelGeneratorToolView view(model);
        view.show();
        // A copy, taken before the click, because the model's own list is replaced when new values
        // are drawn.
        const QStringList before = *model.output().list;
        view.findChild<QelBarIcon *>(u"generator.generate"_qs)->click();
        // The button raises the nonce from 0 to 1, and the values change although no other option
        // did.
        QCOMPARE(model.options().nonce, 1);
        QVERIFY(*model.output().list != before);
    }

    // Clicking a segment of the options row (Version, Count, Type) rebuilds that row while the
    // click is still being delivered to the segment: the counts that crashed the application.
    void optionSegmentsClickedAsAUserDoes_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("pattern");
        const QString v7 = u"^[0-9a-f]{8}-[0-9a-f]{4}-7[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"_qs;
        // 26 characters of 5 bits have room for 130 bits, but a ULID has 128. The first character
        // thus holds 3 bits and stays within 0 to 7.
        const QString ulid = u"^[0-7][0-9A-HJKMNP-TV-Z]{25}$"_qs;
        for (const char *count : {"10", "25", "100"})
            QTest::addRow("v7 %s", count) << Kind::uuid << u"Version"_qs << u"v7"_qs << QString::fromLatin1(count) << v7;
        for (const char *count : {"5", "25", "100"})
            QTest::addRow("ulid %s", count) << Kind::ulid << u"Type"_qs << u"ULID"_qs << QString::fromLatin1(count) << ulid;
    }
    void optionSegmentsClickedAsAUserDoes()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, first);
        QFETCH(QString, choice);
        QFETCH(QString, count);
        QFETCH(QString, pattern);
        QelGeneratorModel model;
        QelGeneratorToolView view(model);
        view.resize(1100, 700);
        view.show();
        // Simulated mouse clicks need widgets that are laid out and on screen, so the test waits
        // for the window.
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.segments()->button(kind)->click();
        QCoreApplication::processEvents();
        // Finds a segment by the text of its row label and its own text. It searches afresh on
        // each call because a click rebuilds the row, and a button pointer kept from before could
        // point to a deleted widget.
        const auto segment = [&view](const QString &label, const QString &option) -> QAbstractButton * {
            for (auto *row : view.findChildren<QelLabeledSegmented *>()) {
                if (!row->isVisible() || !row->findChild<QLabel *>() || row->findChild<QLabel *>()->text() != label)
                    continue;
                for (QelSegmentButton *button : row->segmented()->buttons()) {
                    if (button->item().label == option)
                        return button;
                }
            }
            return nullptr;
        };
        // The version or type is chosen first and the count second, so the second click lands on a
        // row that the first one has rebuilt.
        for (const auto &[label, option] : {std::pair{first, choice}, std::pair{u"Count"_qs, count}}) {
            QAbstractButton *button = segment(label, option);
            QVERIFY2(button, qPrintable(label + u' ' + option));
            // Sends a real press and release through the widget, unlike click(). The events
            // processed next let any deferred deletion or rebuild happen before the following
            // lookup.
            QTest::mouseClick(button, Qt::LeftButton);
            QCoreApplication::processEvents();
        }
        const QStringList values = *model.output().list;
        QCOMPARE(values.size(), count.toInt());
        const QRegularExpression form(pattern);
        for (qsizetype i = 0; i < values.size(); ++i) {
            QVERIFY2(form.match(values.at(i)).hasMatch(), qPrintable(values.at(i)));
            // Both forms start with the time, so they sort as text. The strict comparison also
            // demands that values made within the same millisecond keep rising, and that none
            // repeats.
            if (i > 0)
                QVERIFY2(values.at(i - 1) < values.at(i), qPrintable(values.at(i - 1) + u" then "_qs + values.at(i)));
        }
    }

    void lengthField_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("expected");
        // A number outside 4 to 128 is moved to the nearer end.
        QTest::addRow("above") << "200" << 128;
        QTest::addRow("below") << "2" << 4;
        // Anything but ASCII digits is dropped and the rest is read as one number, so 3a5 means
        // 35. If nothing is left, the length stays at the 20 it had.
        QTest::addRow("letters between") << "3a5" << 35;
        QTest::addRow("cleared") << "" << 20;
        QTest::addRow("letters only") << "abc" << 20;
        QTest::addRow("arabic digits") << u"\u0663\u0665"_qs << 20;
        // Too large for an int. It is ignored like a text without digits, and not clamped to 128
        // as 200 is.
        QTest::addRow("overflow") << "99999999999" << 20;
    }

    void lengthField()
    {
        QFETCH(QString, typed);
        QFETCH(int, expected);
        QelGeneratorModel model;
        QelGeneratorToolView view(model);
        view.show();
        auto *field = view.findChild<QelQueryField *>(u"generator.lengthField"_qs);
        // The signal is emitted directly, so the handler gets the raw text whatever the field
        // itself would let a user type.
        Q_EMIT field->textEdited(typed);
        QCOMPARE(model.options().passwordChars, expected);
    }

    void sliderNeverLowersATypedLength()
    {
        QelGeneratorModel model;
        QelGeneratorToolView view(model);
        view.resize(800, 500);
        view.show();
        auto *slider = view.findChild<QelThinSlider *>(u"generator.length"_qs);
        // The left edge means 4 and the right edge means 50. The slider covers less than the
        // field, which goes up to 128.
        QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(0, 10));
        QCOMPARE(model.options().passwordChars, 4);
        QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(slider->width() - 1, 10));
        QCOMPARE(model.options().passwordChars, 50);
        model.set(&O::passwordChars, 80);
        // A length past the slider's end shows as a full track.
        QCOMPARE(slider->fraction(), 1.0);
        slider->increment();
        // A step up from 80 must not pull the value back to the slider's own limit of 50. The step
        // down counts from the real length too, so it gives 79 and not 49.
        QCOMPARE(model.options().passwordChars, 80);
        slider->decrement();
        QCOMPARE(model.options().passwordChars, 79);
    }

    void noSetShowsDash()
    {
        QelGeneratorModel model;
        QelGeneratorToolView view(model);
        view.show();
        // Walks the four set switches through pointers to members. After the last one there is no
        // character left to draw, so a dash takes the password's place and the strength meter is
        // hidden.
        for (auto field : {&O::passwordUpper, &O::passwordLower, &O::passwordDigits, &O::passwordSymbols})
            model.set(field, false);
        QCOMPARE(view.findChild<QLabel *>(u"generator.password"_qs)->text(), u"—"_qs);
        QVERIFY(!view.findChild<QWidget *>(u"generator.meter"_qs)->isVisible());
    }

    void copyOutputTakesTheKindsText()
    {
        QelGeneratorModel model;
        FakeClipboard clipboard;
        // Declared after the model and the clipboard, so it is destroyed before them, along with
        // the view it owns.
        QWidget host;
        QelEnvironment::set<QelClipboardKey>(&host, &clipboard);
        QelPaneContext context;
        // Asks the model at the time of the click, so the copied text follows later changes of
        // kind and format.
        context.output = [&model] { return model.copyText(); };
        QelEnvironment::set<QelPaneContextKey>(&host, context);
        auto *view = new QelGeneratorToolView(model, &host);
        host.show();
        QelBarIcon *copy = view->queryTools()->copyButton();
        copy->click();
        QCOMPARE(clipboard.text, model.output().list->first());

        // The password left on the card is not what a list kind copies.
        QCOMPARE(copy->label(), u"Copy"_qs);
        view->segments()->button(Kind::uuid)->click();
        QCOMPARE(copy->label(), u"Copy all"_qs);
        copy->click();
        QCOMPARE(clipboard.text, model.copyText());
        // Four line feeds mean five values, the default count, with none after the last value.
        QCOMPARE(clipboard.text.count(u'\n'), 4);

        view->segments()->button(Kind::fakeData)->click();
        QCOMPARE(model.type(), Kind::fakeData);
        // Kept to show that switching the format to JSON writes the same people in another form
        // and draws no new ones.
        const QList<QStringList> rows = *model.output().table;
        model.set(&O::fakeFormat, 1);
        copy->click();
        QVERIFY2(clipboard.text.startsWith(u"[\n  {\n    \"name\": "_qs), qPrintable(clipboard.text.left(80)));
        QCOMPARE(*model.output().table, rows);
    }
};

// Widgets need a full QApplication, which this macro creates.
QTEST_MAIN(TestQelGeneratorToolView)
#include "tst_qelgeneratortoolview.moc"
