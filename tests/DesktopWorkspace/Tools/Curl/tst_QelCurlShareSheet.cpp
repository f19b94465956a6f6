/*
 * Checks the sheet that shares a curl command with its secrets replaced. The sheet lists the
 * secrets found in the model's text as check boxes, shows a preview in which the ticked ones
 * become variables or a redaction mark, and copies that preview. Each test builds a Sheet fixture,
 * works its check boxes, mode menu, button or keys, and then compares the preview text or the fake
 * clipboard.
 */
#include "CurlScreenFixtures.h"

#include "ScreenKit/QelPopupChip.h"
#include "ScreenKit/QelPushButton.h"
#include "DesktopWorkspace/Tools/Curl/QelCurlShareSheet.h"
#include "DesktopWorkspace/Tools/Network/QelNetworkKitViews.h"

#include <QCheckBox>
#include <QMenu>
#include <QTest>
#include <QTextEdit>

using namespace DesktopWorkspace;
using namespace Qt::StringLiterals;

namespace {

// A sheet over its own model, on a host that holds a clipboard of its own.
struct Sheet
{
    FakeClipboard clipboard;
    QelCurlModel model;
    QWidget host;
    // Declared last so that it is destroyed first. The host is its parent widget, and if the host
    // went first it would delete the sheet, which this pointer would then delete again.
    std::unique_ptr<QelCurlShareSheet> sheet;

    explicit Sheet(const QString &text)
    {
        // The clipboard and the text are in place before the sheet is made, so it has both from
        // its construction on.
        QelEnvironment::set<QelClipboardKey>(&host, &clipboard);
        model.setText(text);
        sheet = std::make_unique<QelCurlShareSheet>(model, &host);
    }
    // Finds a check box by its exact label and returns null if there is none. The tests use the
    // result unchecked, so the labels they pass must match the sheet's.
    QCheckBox *toggle(const QString &label) const
    {
        for (QCheckBox *box : sheet->toggles()) {
            if (box->text() == label)
                return box;
        }
        return nullptr;
    }
};

// Holds two findings that start out differently: the bearer token is ticked and the request id is
// not.
const QString tokenCommand = u"curl https://api.example.com/me -H 'Authorization: Bearer tok_live_1234567890' "
                             "-H 'X-Request-Id: req-998877'"_s;

} // namespace

class TestQelCurlShareSheet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void highTickedLowNot()
    {
        Sheet sheet(tokenCommand);
        QCOMPARE(sheet.sheet->secrets().size(), 2);
        QVERIFY(sheet.toggle(u"Bearer token"_s)->isChecked());
        QVERIFY(!sheet.toggle(u"X-Request-Id"_s)->isChecked());
        const QString preview = sheet.sheet->previewText();
        QVERIFY(!preview.contains(u"tok_live_1234567890"));
        QVERIFY(preview.contains(u"$API_TOKEN"));
        QVERIFY(preview.contains(u"req-998877"));
        QCOMPARE(sheet.sheet->preview()->toPlainText(), preview);

        // One click must update both the computed preview and the text shown in the widget.
        sheet.toggle(u"X-Request-Id"_s)->click();
        QVERIFY(!sheet.sheet->previewText().contains(u"req-998877"));
        QCOMPARE(sheet.sheet->preview()->toPlainText(), sheet.sheet->previewText());
    }

    void redactedMode()
    {
        Sheet sheet(tokenCommand);
        QelPopupChip *chip = sheet.sheet->modeChip();
        QCOMPARE(chip->title(), u"Use $VARIABLES"_s);
        // The second menu entry is the redacted mode. Changing the mode swaps the replacement text
        // but leaves the ticks alone.
        chip->menu()->actions().at(1)->trigger();
        QCOMPARE(sheet.sheet->modeChip()->title(), u"Use [REDACTED]"_s);
        const QString preview = sheet.sheet->previewText();
        QVERIFY(preview.contains(u"[REDACTED]"));
        QVERIFY(!preview.contains(u"$API_TOKEN"));
        QVERIFY(preview.contains(u"req-998877")); // the choice did not change
    }

    void untickingAllGivesTheCommand()
    {
        Sheet sheet(tokenCommand);
        for (QCheckBox *box : sheet.sheet->toggles()) {
            // Only ticked boxes are clicked, since a click on an unticked one would tick it. With
            // nothing left to replace, the preview is the command exactly as typed.
            if (box->isChecked())
                box->click();
        }
        QCOMPARE(sheet.sheet->previewText(), tokenCommand);
    }

    void copyEqualsPreview()
    {
        Sheet sheet(tokenCommand);
        // Read before the click, so the clipboard is compared with what the sheet showed at the
        // time of copying.
        const QString preview = sheet.sheet->previewText();
        auto *copy = sheet.sheet->findChild<QelPushButton *>(u"curl.share.copy"_s);
        QVERIFY(copy && copy->isPrimary());
        copy->click();
        QCOMPARE(sheet.clipboard.text, preview);
        QCOMPARE(sheet.sheet->result(), int(QDialog::Accepted));
    }

    void keys()
    {
        // Each key closes its sheet, so each gets a fresh one. Escape leaves the clipboard empty,
        // while Return copies the preview as the button does.
        Sheet escape(tokenCommand);
        escape.sheet->show();
        QTest::keyClick(escape.sheet.get(), Qt::Key_Escape);
        QVERIFY(escape.clipboard.text.isEmpty());
        QVERIFY(!escape.sheet->isVisible());

        Sheet enter(tokenCommand);
        enter.sheet->show();
        QTest::keyClick(enter.sheet.get(), Qt::Key_Return);
        QCOMPARE(enter.clipboard.text, enter.sheet->previewText());
        QVERIFY(!enter.sheet->isVisible());
    }

    void onlyCopyCarriesAnIdentifier()
    {
        Sheet sheet(tokenCommand);
        QStringList names;
        // The search covers nested widgets too. After the preview's own name is removed, exactly
        // one name may remain, so a second widget with the copy name would also fail the test.
        for (const QWidget *widget : sheet.sheet->findChildren<QWidget *>()) {
            if (widget->objectName().startsWith(u"curl."))
                names.append(widget->objectName());
        }
        names.removeAll(u"curl.share.preview"_s);
        QCOMPARE(names, QStringList{u"curl.share.copy"_s});
    }

    // A command without secrets and one whose quote is never closed must end the same way: the
    // note is shown and the preview equals the text.
    void nothingToReplace_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addRow("no secrets") << u"curl https://x.test/"_s;
        QTest::addRow("does not parse") << u"curl 'https://x.test/"_s;
    }
    void nothingToReplace()
    {
        QFETCH(QString, text);
        Sheet sheet(text);
        const auto *note = sheet.sheet->findChild<QelNetNote *>();
        QVERIFY(note);
        QCOMPARE(note->text(), u"No secrets found in this command"_s);
        QCOMPARE(sheet.sheet->previewText(), text);
    }

    void sameVariableForTwoFindings()
    {
        // Both headers carry a bearer token, so the two findings may suggest the same variable
        // name. Whatever names are given, each chosen secret's variable must appear in the preview
        // after a dollar sign.
        Sheet sheet(u"curl https://x.test/ -H 'Authorization: Bearer aaaa1111' -H 'X-Auth: Bearer bbbb2222'"_s);
        const QString preview = sheet.sheet->previewText();
        for (const QelCurlShare::Secret &secret : sheet.sheet->chosen())
            QVERIFY(preview.contains(u'$' + secret.variable));
    }
};

QTEST_MAIN(TestQelCurlShareSheet)
#include "tst_QelCurlShareSheet.moc"
