/*
 * Checks the escape tool at two levels. The first tests pass escapeOutcome's result to
 * escapeStatus or escapeTintedLine with no widget involved; the rest build a QelEscapeView over
 * three shared objects. QelEscapeModel holds mode and format, QelUtilityModel holds the text, and
 * QelCopyFlash remembers what was last copied. Text travels both ways between the editor and the
 * utility model. Short input shows its result at once, while long input arrives later through the
 * event loop.
 */
#include "DesktopWorkspace/Tools/Security/QelEscapeView.h"

#include "ScreenKit/QelCopyFlash.h"
#include "ScreenKit/QelEmptyState.h"
#include "ScreenKit/QelPopupChip.h"
#include "ScreenKit/QelTextArea.h"
#include "DesktopWorkspace/Tools/Encoding/QelEscapeModel.h"
#include "DesktopWorkspace/Tools/Utility/QelUtilityModel.h"

#include <QLabel>
#include <QMenu>
#include <QTest>

using namespace DesktopWorkspace;
namespace E = DesktopWorkspace::QelEscape;

// These let the optionals serve as column types for addColumn and QFETCH in tintedLine.
Q_DECLARE_METATYPE(std::optional<E::Kind>)
Q_DECLARE_METATYPE(std::optional<int>)

class TestQelEscapeView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Mode 0 escapes and mode 1 unescapes. No format is passed for these rows, so unescaping picks
    // one itself; for "plain", which holds no escapes, it settles on URL with 0 sequences.
    void status_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("facts");
        QTest::addRow("empty escape") << QString() << 0 << u"No input"_qs << QStringList();
        QTest::addRow("empty unescape") << QString() << 1 << u"No input"_qs << QStringList();
        // Three code points joined by U+200D, five UTF-16 units in a QString, form one visible
        // character. The fact counts what the user sees, not QString::size().
        QTest::addRow("one emoji of several scalars") << u"\U0001F469\u200D\U0001F4BB"_qs << 0 << u"6 formats"_qs
                                                      << QStringList{u"1 characters"_qs};
        QTest::addRow("one sequence") << u"a%20b"_qs << 1 << u"Unescaped"_qs << QStringList{u"URL"_qs, u"1 sequence"_qs};
        QTest::addRow("no sequences") << u"plain"_qs << 1 << u"Unescaped"_qs << QStringList{u"URL"_qs, u"0 sequences"_qs};
        // Columns count from 1: in "ab%zz" the bad "%" is at index 2, so column 3.
        QTest::addRow("failure with column") << u"ab%zz"_qs << 1 << u"Invalid escape"_qs << QStringList{u"Column 3"_qs};
        // "%C3" is a well-formed percent escape, but its byte begins a UTF-8 sequence that never
        // ends. The fault lies in the decoded bytes, and no column is given.
        QTest::addRow("failure without column") << u"%C3"_qs << 1 << u"Invalid escape"_qs << QStringList();
    }
    void status()
    {
        QFETCH(QString, input);
        QFETCH(int, mode);
        QFETCH(QString, text);
        QFETCH(QStringList, facts);
        const QelJWTStatus status = escapeStatus(escapeOutcome(input, mode, std::nullopt));
        QCOMPARE(status.text, text);
        QCOMPARE(status.facts, facts);
    }

    // The line tint follows the fault the engine located, not line 1.
    void tintedLine_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<std::optional<E::Kind>>("format");
        QTest::addColumn<std::optional<int>>("line");
        // Lines count from 0 here, so the third line is 2.
        QTest::addRow("url fault on line 3") << u"a\nb\n%zz"_qs << std::optional(E::Kind::url) << std::optional(2);
        // The quote is never closed. That is a failure without a position, and no line is tinted,
        // just as on success.
        QTest::addRow("shell fault has no place") << u"a\n'b"_qs << std::optional(E::Kind::shell) << std::optional<int>();
        QTest::addRow("success") << u"a%20b"_qs << std::optional<E::Kind>() << std::optional<int>();
    }
    void tintedLine()
    {
        QFETCH(QString, input);
        QFETCH(std::optional<E::Kind>, format);
        QFETCH(std::optional<int>, line);
        QCOMPARE(escapeTintedLine(escapeOutcome(input, 1, format)), line);
    }

    void pageFollowsModeAndFormat()
    {
        QelEscapeModel model;
        QelUtilityModel utility;
        QelCopyFlash flash;
        QelEscapeView view(model, utility, flash);
        view.resize(900, 600);
        view.show();
        QVERIFY(view.findChild<QelEmptyState *>());
        QVERIFY(!view.formatChip()->isVisibleTo(&view));

        // The text is stored under the base64 kind, and this view reads and writes that same
        // entry. Using another kind here would leave the page empty.
        utility.setInput(ToolKind::base64, u"echo 'it''s' > \"a b.txt\""_qs);
        QCOMPARE(view.editor()->text(), u"echo 'it''s' > \"a b.txt\""_qs);
        QCOMPARE(view.verdict().text, u"6 formats"_qs);
        QVERIFY(view.findChild<QWidget *>(u"escape.copy.Shell"_qs));

        model.setMode(1);
        QVERIFY(view.formatChip()->isVisibleTo(&view));
        QVERIFY(view.formatChip()->title().startsWith(u"Auto \u00b7 "));
        QVERIFY(view.findChild<QWidget *>(u"escape.detected"_qs));
        // Choosing a format turns detection off: the chip loses its "Auto" prefix and the note
        // about the detected format goes away.
        model.setFormat(E::Kind::shell);
        QCOMPARE(view.formatChip()->title(), u"Shell"_qs);
        QVERIFY(!view.findChild<QWidget *>(u"escape.detected"_qs));
        QCOMPARE(view.verdict().text, u"Unescaped"_qs);
        bool checked = false;
        for (QAction *action : view.formatChip()->menu()->actions())
            checked |= action->text() == u"\u2713 Shell";
        QVERIFY(checked);

        // The opposite direction: an edit reaches the utility model. The format is still Shell, so
        // the unclosed quote fails.
        view.editor()->setText(u"'open"_qs);
        QCOMPARE(utility.input(ToolKind::base64), u"'open"_qs);
        QCOMPARE(view.verdict().text, u"Invalid escape"_qs);
        // The same widget class serves for the empty page and for a failure, so isError() is what
        // tells them apart.
        auto *failure = view.findChild<QelEmptyState *>();
        QVERIFY(failure && failure->isError());
        QCOMPARE(failure->titleLabel()->text(), u"Can\u2019t unescape this"_qs);
    }

    void copyMarksOneRowAtATime()
    {
        QelEscapeModel model;
        QelUtilityModel utility;
        QelCopyFlash flash;
        // Set before the view is built, so its rows exist as soon as the constructor returns and
        // can be looked up.
        utility.setInput(ToolKind::base64, u"a b"_qs);
        QelEscapeView view(model, utility, flash);
        auto *url = view.findChild<QAbstractButton *>(u"escape.copy.URL"_qs);
        auto *shell = view.findChild<QAbstractButton *>(u"escape.copy.Shell"_qs);
        QVERIFY(url && shell);
        url->click();
        QCOMPARE(flash.copied(), std::optional(int(E::Kind::url)));
        // The flash holds a single kind, so the second copy replaces the first. Both buttons were
        // found before the first click, so copying must not rebuild the rows.
        shell->click();
        QCOMPARE(flash.copied(), std::optional(int(E::Kind::shell)));
    }

    void largeInputsLandFromTheBackground()
    {
        QelEscapeModel model;
        QelUtilityModel utility;
        QelCopyFlash flash;
        QelEscapeView view(model, utility, flash);
        utility.setInput(ToolKind::base64, QString(40'000, u'a'));
        // shown() is the outcome on screen, which can trail the input. Its size reaching 40,000
        // proves the new result has landed, and only then is the verdict worth checking.
        QTRY_COMPARE(view.shown().input.size(), 40'000);
        QCOMPARE(view.verdict().text, u"6 formats"_qs);
    }
};

QTEST_MAIN(TestQelEscapeView)
#include "tst_QelEscapeView.moc"
