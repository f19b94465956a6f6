#include "ScreenKit/QelColors.h"
#include "DesktopWorkspace/Tools/Utility/QelUtilityModel.h"

#include <QSignalSpy>
#include <QTimeZone>
#include <QTest>

using namespace DesktopWorkspace;

namespace {

const QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(12, 0), QTimeZone::utc());

QString rowValue(const QelUtilityContent &page, const QString &label)
{
    for (const QelOutputRow &row : page.rows)
        if (row.label == label)
            return row.value;
    return QStringLiteral("<none>");
}

QStringList rowLabels(const QelUtilityContent &page)
{
    QStringList labels;
    for (const QelOutputRow &row : page.rows)
        labels.append(row.label);
    return labels;
}

QStringList rowValues(const QelUtilityContent &page)
{
    QStringList values;
    for (const QelOutputRow &row : page.rows)
        values.append(row.value);
    return values;
}

template<typename Case>
const Case *control(const QelUtilityContent &page, const QString &label)
{
    for (const QelControl &c : page.controls)
        if (const auto *found = std::get_if<Case>(&c.value); found && found->label == label)
            return found;
    return nullptr;
}

} // namespace

class TestQelUtilityModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void revisions()
    {
        QelUtilityModel model;
        QSignalSpy changed(&model, &QelModel::changed);
        QCOMPARE(model.inputRevision(ToolKind::text), 0u);
        model.setInput(ToolKind::text, QStringLiteral("a"));
        model.setInput(ToolKind::text, QStringLiteral("a"));
        QCOMPARE(model.inputRevision(ToolKind::text), 1u);
        QCOMPARE(changed.size(), 1);
        model.setInput(ToolKind::text, QStringLiteral("b"));
        QCOMPARE(model.inputRevision(ToolKind::text), 2u);
        model.clearInput(ToolKind::text);
        model.clearInput(ToolKind::text);
        QCOMPARE(model.inputRevision(ToolKind::text), 3u);
        QCOMPARE(model.inputRevision(ToolKind::url), 0u);
        // An empty text is an entry of its own: writing it where none was counts.
        model.setInput(ToolKind::url, QString());
        QCOMPARE(model.inputRevision(ToolKind::url), 1u);
        QCOMPARE(changed.size(), 4);
        // Options notify only when they change.
        model.setSqlIndent(0);
        model.setUnitValue(QStringLiteral("1536"));
        QCOMPARE(changed.size(), 4);
        model.setSqlIndent(1);
        QCOMPARE(changed.size(), 5);
    }

    void inputBindingFollowsCronMode()
    {
        QelUtilityModel model;
        const QelStringBinding plain = model.inputBinding(ToolKind::dateTime);
        model.setTimeMode(1);
        const QelStringBinding cron = model.inputBinding(ToolKind::dateTime);
        cron.set(QStringLiteral("*/5 * * * *"));
        QCOMPARE(model.cronText(), QStringLiteral("*/5 * * * *"));
        QCOMPARE(model.input(ToolKind::dateTime), QString());
        // The mode was decided when the binding was made.
        plain.set(QStringLiteral("1700000000"));
        QCOMPARE(model.input(ToolKind::dateTime), QStringLiteral("1700000000"));
        QCOMPARE(cron.get(), QStringLiteral("*/5 * * * *"));
    }

    // Just under the threshold the page is computed at once; at it, in the background.
    void backgroundBoundary_data()
    {
        QTest::addColumn<int>("bytes");
        QTest::addColumn<bool>("background");
        QTest::addRow("31,999 bytes") << 31999 << false;
        QTest::addRow("32,000 bytes") << 32000 << true;
        // é is two UTF-8 bytes: 16,000 of them reach the threshold in 16,000 characters.
        QTest::addRow("16,000 two-byte characters") << -16000 << true;
    }

    void backgroundBoundary()
    {
        QFETCH(int, bytes);
        QFETCH(bool, background);
        QelUtilityModel model;
        const QString text = bytes > 0 ? QString(bytes, u'a') : QString(-bytes, u'\u00E9');
        model.setInput(ToolKind::text, text);
        QelUtilityContent page = model.content(ToolKind::text, now);
        const QString characters = QString::number(text.size());
        if (!background) {
            QCOMPARE(page.meta, QStringLiteral("Click a row to copy it"));
            QCOMPARE(rowValue(page, "Characters"), characters);
            return;
        }
        QCOMPARE(page.meta, QStringLiteral("Working\u2026"));
        QVERIFY(page.rows.isEmpty());
        QSignalSpy changed(&model, &QelModel::changed);
        QTRY_COMPARE(model.completed(), 1u);
        QVERIFY(!changed.isEmpty());
        page = model.content(ToolKind::text, now);
        QCOMPARE(page.meta, QStringLiteral("Click a row to copy it"));
        QCOMPARE(rowValue(page, "Characters"), characters);
        // Asking again under the same key computes nothing new.
        model.content(ToolKind::text, now);
        QCOMPARE(model.completed(), 1u);
    }

    // Typing into a large input: the previous rows stay, dimmed, and only the newest
    // input's result is stored.
    void staleResultsDropped()
    {
        QelUtilityModel model;
        model.setInput(ToolKind::text, QString(40000, u'a'));
        model.content(ToolKind::text, now);
        QTRY_COMPARE(model.completed(), 1u);
        model.setInput(ToolKind::text, QString(40001, u'a'));
        QelUtilityContent page = model.content(ToolKind::text, now);
        QCOMPARE(page.meta, QStringLiteral("Working\u2026"));
        QCOMPARE(page.metaColor, QelUtilityContent::dimColor());
        QCOMPARE(rowValue(page, "Characters"), QStringLiteral("40000"));
        model.setInput(ToolKind::text, QString(50000, u'a'));
        model.content(ToolKind::text, now);
        QTRY_COMPARE(model.completed(), 2u);
        QTest::qWait(50); // nothing further lands
        QCOMPARE(model.completed(), 2u);
        QCOMPARE(rowValue(model.content(ToolKind::text, now), "Characters"), QStringLiteral("50000"));
    }

    // A large run still going when the input shrinks is stopped: the small input shows at once
    // and nothing older is stored afterwards.
    void shrinkingInputStopsTheBackgroundRun()
    {
        QelUtilityModel model;
        model.setInput(ToolKind::text, QString(60000, u'a'));
        model.content(ToolKind::text, now);
        model.setInput(ToolKind::text, QStringLiteral("ab"));
        QCOMPARE(rowValue(model.content(ToolKind::text, now), "Characters"), QStringLiteral("2"));
        QTest::qWait(200);
        QCOMPARE(model.completed(), 0u);
        QCOMPARE(rowValue(model.content(ToolKind::text, now), "Characters"), QStringLiteral("2"));
    }

    // An option of the key recomputes an unchanged input.
    void optionsInTheKey()
    {
        QelUtilityModel model;
        model.setInput(ToolKind::base64, QStringLiteral("aGk="));
        QCOMPARE(rowLabels(model.content(ToolKind::base64, now)), (QStringList{"Base64", "Data URI"}));
        model.setBase64Mode(1);
        const QelUtilityContent decoded = model.content(ToolKind::base64, now);
        QCOMPARE(rowLabels(decoded), (QStringList{"UTF-8 text", "Hex", "Bytes"}));
        QCOMPARE(rowValue(decoded, "UTF-8 text"), QStringLiteral("hi"));
        QCOMPARE(decoded.meta, QStringLiteral("2 bytes \u00B7 valid UTF-8"));
    }

    void copyText()
    {
        QelUtilityContent page;
        QCOMPARE(page.copyText(), QString());
        page.single = true;
        QCOMPARE(page.copyText(), QString());
        QelOutputRow first;
        first.label = QStringLiteral("Hex");
        first.value = QStringLiteral("0x FF");
        first.raw = QStringLiteral("0xFF");
        QelOutputRow second;
        second.label = QStringLiteral("Bytes");
        second.value = QStringLiteral("1");
        page.rows = {first, second};
        QCOMPARE(page.copyText(), QStringLiteral("0xFF"));
        page.single = false;
        QCOMPARE(page.copyText(), QStringLiteral("Hex: 0xFF\nBytes: 1"));
    }

    void emptyMessages()
    {
        QelUtilityModel model;
        QCOMPARE(model.content(ToolKind::json, now).emptyMessage, QStringLiteral("Paste something on the left"));
        QCOMPARE(model.content(ToolKind::units, now).emptyMessage, QStringLiteral("Nothing to show"));
        model.setInput(ToolKind::json, QStringLiteral(" x "));
        QCOMPARE(model.content(ToolKind::json, now).emptyMessage, QStringLiteral("Nothing to show"));
        model.setInput(ToolKind::json, QStringLiteral(" \n "));
        QCOMPARE(model.content(ToolKind::json, now).emptyMessage, QStringLiteral("Paste something on the left"));
    }

    void textPage()
    {
        QelUtilityModel model;
        QelUtilityContent page = model.content(ToolKind::text, now);
        QCOMPARE(page.inputLabel, QStringLiteral("Text"));
        QVERIFY(page.rows.isEmpty());
        QVERIFY(page.meta.isEmpty());
        model.setInput(ToolKind::text, QStringLiteral("  "));
        page = model.content(ToolKind::text, now);
        QCOMPARE(page.rows.size(), 17);
        QCOMPARE(page.rows[8].label, QStringLiteral("UPPER"));
        QCOMPARE(page.rows[8].id, 8);
        QCOMPARE(page.rows[8].tag->text, QStringLiteral("case"));
        QCOMPARE(page.rows[0].tag->text, QStringLiteral("stats"));
        QVERIFY(!page.rows[1].tag);
        model.setInput(ToolKind::text, QStringLiteral("b\na"));
        page = model.content(ToolKind::text, now);
        QCOMPARE(page.rows.size(), 21);
        QCOMPARE(page.rows[17].label, QStringLiteral("Sorted lines"));
        QCOMPARE(page.rows[17].value, QStringLiteral("a\nb"));
        QCOMPARE(page.rows[17].tag->text, QStringLiteral("lines"));
        QCOMPARE(page.rows[20].id, 20);
    }

    void encodingPage_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("inputKind");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("inputLabel");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("meta");
        QTest::addRow("base64 of text") << 0 << 0 << 0 << "hi?>" << "Text"
                                        << QStringList{"aGk/Pg==", "data:text/plain;charset=utf-8;base64,aGk/Pg=="}
                                        << u"4 bytes → 8 chars"_qs;
        QTest::addRow("base64url of hex") << 0 << 1 << 1 << "61 62" << "Hex bytes"
                                          << QStringList{"YWI", "data:application/octet-stream;base64,YWI="}
                                          << u"2 bytes → 3 chars"_qs;
        QTest::addRow("bad hex") << 0 << 0 << 1 << "6" << "Hex bytes" << QStringList{}
                                 << u"Hex must be pairs of 0–9, a–f"_qs;
        QTest::addRow("decode a data URI") << 1 << 0 << 1 << " data:text/plain;base64,/w== " << "Base64"
                                           << QStringList{"ff", "1"} << u"1 bytes · binary"_qs;
        QTest::addRow("invalid base64") << 1 << 1 << 0 << "a" << "Base64" << QStringList{} << "Invalid Base64";
        QTest::addRow("escape as JSON") << 0 << 2 << 0 << u"é\n"_qs << "Text" << QStringList{u"\"é\\n\""_qs}
                                        << u"2 → 5 characters"_qs;
        QTest::addRow("format 9 is Backslashes") << 1 << 9 << 0 << "a\\tb" << "Escaped" << QStringList{"a\tb"}
                                                 << u"4 → 3 characters"_qs;
        QTest::addRow("unescape failure") << 1 << 4 << 0 << "\\u12" << "Escaped" << QStringList{}
                                          << u"Bad \\u escape near “\\u12”"_qs;
    }

    void encodingPage()
    {
        QFETCH(int, mode);
        QFETCH(int, format);
        QFETCH(int, inputKind);
        QFETCH(QString, input);
        QFETCH(QString, inputLabel);
        QFETCH(QStringList, values);
        QFETCH(QString, meta);
        QelUtilityModel model;
        model.setBase64Mode(mode);
        model.setEncodeFormat(format);
        model.setBase64Input(inputKind);
        model.setInput(ToolKind::base64, input);
        const QelUtilityContent page = model.content(ToolKind::base64, now);
        QCOMPARE(page.inputLabel, inputLabel);
        QCOMPARE(rowValues(page), values);
        QCOMPARE(page.meta, meta);
        QCOMPARE(page.metaColor, toneColor(values.isEmpty() ? QelTone::Red : QelTone::Dim));
        QCOMPARE(control<QelControl::Menu>(page, "Format")->selected, std::min(format, 7));
        QCOMPARE(control<QelControl::Segmented>(page, "Input") != nullptr, mode == 0 && format < 2);
        QCOMPARE(model.encodeFormat(), format);
    }

    void controlsWriteTheModel()
    {
        QelUtilityModel model;
        const QelUtilityContent page = model.content(ToolKind::url, now);
        control<QelControl::Segmented>(page, "Mode")->select(1);
        QCOMPARE(model.urlMode(), 1);
        const QelUtilityContent encode = model.content(ToolKind::url, now);
        control<QelControl::Segmented>(encode, "Scope")->select(1);
        QCOMPARE(model.urlScope(), 1);
        const auto select = control<QelControl::Segmented>(encode, "Scope")->select;
        {
            QelUtilityModel gone;
            const auto orphan = control<QelControl::Segmented>(gone.content(ToolKind::url, now), "Mode")->select;
            Q_UNUSED(orphan);
        }
        select(0);
        QCOMPARE(model.urlScope(), 0);
    }

    void urlPage_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("scope");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QStringList>("rows"); // "label=value"
        QTest::addColumn<QString>("meta");
        QTest::addRow("component") << 1 << 0 << u"a b&c=d/é"_qs
                                   << QStringList{"encodeURIComponent=a%20b%26c%3Dd%2F%C3%A9",
                                                  "Form (+ for spaces)=a+b%26c%3Dd%2F%C3%A9"}
                                   << u"9 → 22 chars"_qs;
        QTest::addRow("full URI") << 1 << 1 << u"a b&c=d/é"_qs
                                  << QStringList{"encodeURI=a%20b&c=d/%C3%A9", "Form (+ for spaces)=a+b%26c%3Dd%2F%C3%A9"}
                                  << u"9 → 16 chars"_qs;
        // The URL tool's third scope reads as a component here.
        QTest::addRow("scope 2") << 1 << 2 << " 😀" << QStringList{"encodeURIComponent=%20%F0%9F%98%80",
                                                                  "Form (+ for spaces)=+%F0%9F%98%80"}
                                 << u"3 → 15 chars"_qs;
        QTest::addRow("empty encode") << 1 << 0 << "" << QStringList{"encodeURIComponent=", "Form (+ for spaces)="}
                                      << u"0 → 0 chars"_qs;
        QTest::addRow("decode") << 2 << 0 << "a+b%20c" << QStringList{"Decoded=a b c"} << "Decoded 7 chars";
        QTest::addRow("malformed") << 2 << 0 << "a%2" << QStringList{} << "Malformed percent-encoding";
        QTest::addRow("parse")
            << 0 << 0 << "  shop.example.com/a%20b?x=1&y=two#top%21 "
            << QStringList{"Protocol=https", "Host=shop.example.com", "Port=(default)", "Path=/a b",
                           "Origin=https://shop.example.com", "x=1", "y=two", "Fragment=top!"}
            << "2 query params";
        QTest::addRow("parse with port and user")
            << 0 << 0 << "http://me:secret@h.test:8080/"
            << QStringList{"Protocol=http", "Host=h.test", "Port=8080", "Path=/", "Origin=http://h.test:8080",
                           "User=me"}
            << "0 query params";
        QTest::addRow("other scheme without host") << 0 << 0 << "mailto:someone@example.com"
                                                   << QStringList{"Protocol=mailto", "Host=", "Port=(default)",
                                                                  "Path=someone@example.com", "Origin=null"}
                                                   << "0 query params";
        QTest::addRow("invalid URL") << 0 << 0 << "https://exa mple.com/" << QStringList{} << "Invalid URL";
        QTest::addRow("empty parse") << 0 << 0 << "   " << QStringList{} << "";
        QTest::addRow("stray mode reads as parse") << 7 << 0 << "a.test" << QStringList{"Protocol=https",
                                                                                        "Host=a.test",
                                                                                        "Port=(default)", "Path=/",
                                                                                        "Origin=https://a.test"}
                                                   << "0 query params";
    }

    void urlPage()
    {
        QFETCH(int, mode);
        QFETCH(int, scope);
        QFETCH(QString, input);
        QFETCH(QStringList, rows);
        QFETCH(QString, meta);
        QelUtilityModel model;
        model.setUrlMode(mode);
        model.setUrlScope(scope);
        model.setInput(ToolKind::url, input);
        const QelUtilityContent page = model.content(ToolKind::url, now);
        QStringList shown;
        for (const QelOutputRow &row : page.rows)
            shown.append(row.label + u'=' + row.value);
        QCOMPARE(shown, rows);
        QCOMPARE(page.meta, meta);
        // Copy Output of the URL tool is what its own screen shows, not this page.
        QCOMPARE(model.outputText(ToolKind::url, now), QString());
    }

    void sqlPage()
    {
        QelUtilityModel model;
        QelUtilityContent page = model.content(ToolKind::sql, now);
        QCOMPARE(page.inputLabel, QStringLiteral("SQL"));
        QCOMPARE(page.outputLabel, QStringLiteral("Formatted"));
        QVERIFY(page.rows.isEmpty());
        model.setInput(ToolKind::sql, QStringLiteral("select a; select b;"));
        page = model.content(ToolKind::sql, now);
        QCOMPARE(page.meta, u"2 statements · formatted locally"_qs);
        QVERIFY(page.single);
        QCOMPARE(model.outputText(ToolKind::sql, now), QStringLiteral("SELECT\n  a;\n\nSELECT\n  b;"));
        control<QelControl::Segmented>(page, "Output")->select(1);
        control<QelControl::Segmented>(page, "Keywords")->select(1);
        page = model.content(ToolKind::sql, now);
        QCOMPARE(page.outputLabel, QStringLiteral("Minified"));
        QCOMPARE(page.copyText(), QStringLiteral("select a; select b;"));
        // The indent is part of the key: the same input is laid out again.
        model.setSqlMinify(0);
        const QString twoSpaces = model.content(ToolKind::sql, now).copyText();
        model.setSqlIndent(1);
        const QString fourSpaces = model.content(ToolKind::sql, now).copyText();
        QVERIFY(twoSpaces.contains(QStringLiteral("\n  a;")));
        QVERIFY(fourSpaces.contains(QStringLiteral("\n    a;")));
    }

    void queryRowsAreTagged()
    {
        QelUtilityModel model;
        model.setInput(ToolKind::url, QStringLiteral("https://a.test/?q=1"));
        const QelUtilityContent page = model.content(ToolKind::url, now);
        QCOMPARE(page.rows[5].tag->text, QStringLiteral("query"));
        QVERIFY(!page.rows[4].tag);
    }
};

QTEST_MAIN(TestQelUtilityModel)
#include "tst_QelUtilityModel.moc"
