/*
 * Pins down the status code table and the lookups built on it: search by text and class, class
 * labels, exact matches, details and reason phrases. Many expected lists are taken from the table
 * itself through range(), so they hold just the codes it lists, in its order, and table()
 * separately fixes its size, order and ends. Results are reduced to bare numbers by codesOf()
 * before they are compared, which leaves the wording to the detail and reason phrase tests.
 */
#include "Engines/Network/QelHTTPStatusReference.h"

#include <QTest>

#include <limits>

using namespace DesktopWorkspace;

namespace {

// Keeps the order of the entries, so a comparison also fails when the right codes come back in the
// wrong order.
QList<qint64> codesOf(const QList<QelHTTPStatusReference::Code> &found)
{
    QList<qint64> codes;
    for (const QelHTTPStatusReference::Code &entry : found)
        codes.append(entry.code);
    return codes;
}

// Both ends are included and gaps are skipped: range(400, 499) gives the listed 4xx codes, not a
// hundred numbers.
QList<qint64> range(qint64 first, qint64 last)
{
    QList<qint64> codes;
    for (const QelHTTPStatusReference::Code &entry : QelHTTPStatusReference::codes()) {
        if (entry.code >= first && entry.code <= last)
            codes.append(entry.code);
    }
    return codes;
}

} // namespace

class TestQelHTTPStatusReference : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The size is checked first because first() and last() need a list that isn't empty, and a
    // failed QCOMPARE leaves the function.
    void table()
    {
        const QList<QelHTTPStatusReference::Code> &codes = QelHTTPStatusReference::codes();
        QCOMPARE(codes.size(), 64);
        // Strictly rising codes also rule out duplicates. The loop starts at 1 because each step
        // looks back one entry.
        for (qsizetype i = 1; i < codes.size(); ++i)
            QVERIFY(codes[i - 1].code < codes[i].code);
        QCOMPARE(codes.first(), (QelHTTPStatusReference::Code{100, "Continue", "Send the request body."}));
        QCOMPARE(codes.last().code, 511);
    }

    void search_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<qint64>("category");
        QTest::addColumn<QList<qint64>>("expected");
        // A short selection is what an empty query gives when no class is chosen; zero and
        // negative categories both mean no class.
        const QList<qint64> common = {200, 201, 204, 301, 304, 400, 401, 403, 404, 409, 429, 500, 502, 503};
        QTest::addRow("empty, no class") << "" << qint64(0) << common;
        QTest::addRow("blank, negative class") << " \n" << qint64(-3) << common;
        // With a class chosen, an empty query lists that class instead of the short selection. A
        // category is one less than the first digit of its codes, so 3 stands for 4xx and 4 for
        // 5xx.
        QTest::addRow("empty, client errors") << "" << qint64(3) << range(400, 451);
        QTest::addRow("code with blanks") << " 404\n" << qint64(0) << QList<qint64>{404};
        QTest::addRow("code prefix") << "40" << qint64(0) << range(400, 409);
        QTest::addRow("class pattern") << "4xx" << qint64(0) << range(400, 499);
        QTest::addRow("class pattern in capitals") << "4XX" << qint64(0) << range(400, 499);
        // The pattern without a digit matches the whole table, while a digit with a single x is
        // searched as words and finds nothing.
        QTest::addRow("every code") << "xx" << qint64(0) << range(100, 599);
        QTest::addRow("4x is words") << "4x" << qint64(0) << QList<qint64>{};
        // The word comes from the description of 418, so a word search reads more than the code
        // number.
        QTest::addRow("teapot") << "teapot" << qint64(0) << QList<qint64>{418};
        // RFC 9110 section 15.4, "Redirection 3xx" (Python's HTTPStatus 300 to 399, and 306 the
        // RFC keeps as unused): the class's own word finds the whole class
        QTest::addRow("class word") << "redirect" << qint64(0) << range(300, 308);
        QTest::addRow("class words") << "server error" << qint64(0) << range(500, 599);
        QTest::addRow("words ignore case") << "TOO" << qint64(0) << QList<qint64>{408, 413, 414, 425, 429, 431};
        // Query and class must both hold. No category covers 1xx, so a code that exists is still
        // filtered out here, whereas the next row's prefix 5 and class 4 agree and keep all listed
        // 5xx codes.
        QTest::addRow("1xx has no class") << "100" << qint64(1) << QList<qint64>{};
        QTest::addRow("class keeps its codes") << "5" << qint64(4) << range(500, 599);
        QTest::addRow("class 5") << "" << qint64(5) << QList<qint64>{};
        // Turning this category into a code range by multiplying by 100 would overflow qint64; the
        // expected answer is simply no codes, as for class 5.
        QTest::addRow("huge class") << "xx" << std::numeric_limits<qint64>::max() << QList<qint64>{};
    }

    void search()
    {
        QFETCH(QString, query);
        QFETCH(qint64, category);
        QFETCH(QList<qint64>, expected);
        QCOMPARE(codesOf(QelHTTPStatusReference::search(query, category)), expected);
    }

    // Labels depend on the range alone, not on the table: 299 isn't listed and still has one.
    // Outside 100 to 599 the label is empty, and -404 must not pass for 404.
    void classLabel_data()
    {
        QTest::addColumn<qint64>("code");
        QTest::addColumn<QString>("label");
        QTest::addRow("1xx") << qint64(101) << "Informational";
        QTest::addRow("2xx") << qint64(299) << "Success";
        QTest::addRow("3xx") << qint64(300) << "Redirection";
        QTest::addRow("4xx") << qint64(404) << "Client error";
        QTest::addRow("5xx") << qint64(599) << "Server error";
        QTest::addRow("99") << qint64(99) << "";
        QTest::addRow("600") << qint64(600) << "";
        QTest::addRow("negative") << qint64(-404) << "";
    }

    void classLabel()
    {
        QFETCH(qint64, code);
        QFETCH(QString, label);
        QCOMPARE(QelHTTPStatusReference::classLabel(code), label);
    }

    // A match needs a listed code from 400 up in these rows; 101 is refused though it is a real
    // code, and 299 because the table lacks it. Blanks around the number are dropped, but a longer
    // number such as 4040 isn't cut to fit.
    void exactMatch_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("category"); // -1: no match
        QTest::addColumn<QList<qint64>>("codes");
        QTest::addRow("common code") << "404" << qint64(3) << QList<qint64>{404};
        QTest::addRow("rare code alone") << "418" << qint64(3) << QList<qint64>{418};
        QTest::addRow("server error, blanks around") << " 503\n" << qint64(4) << QList<qint64>{503};
        QTest::addRow("informational never matches") << "101" << qint64(-1) << QList<qint64>{};
        QTest::addRow("class pattern") << "4xx" << qint64(-1) << QList<qint64>{};
        QTest::addRow("unlisted") << "299" << qint64(-1) << QList<qint64>{};
        QTest::addRow("four characters") << "4040" << qint64(-1) << QList<qint64>{};
    }
    void exactMatch()
    {
        QFETCH(QString, text);
        QFETCH(qint64, category);
        QFETCH(QList<qint64>, codes);
        const auto match = QelHTTPStatusReference::exactMatch(text);
        // The -1 in the category column marks rows without a match, so the sign alone says whether
        // a value is expected. Those rows must return before the optional is read below.
        QCOMPARE(match.has_value(), category >= 0);
        if (!match)
            return;
        QCOMPARE(match->category, category);
        QCOMPARE(codesOf(match->codes), codes);
        QCOMPARE(match->code.code, text.trimmed().toLongLong());
    }

    // Codes with a recorded detail bring their own retry advice and section number. The others
    // fall back on their class: 418 gets the 4xx advice, 505 the 5xx advice, and the 1xx and 2xx
    // rows get none. An unlisted code still yields a description and a spec.
    void detail_data()
    {
        QTest::addColumn<qint64>("code");
        QTest::addColumn<QString>("description");
        QTest::addColumn<int>("lookFor");
        QTest::addColumn<QString>("retry"); // "" for none
        QTest::addColumn<bool>("retryOK");
        QTest::addColumn<QString>("spec");
        QTest::addRow("recorded") << qint64(429)
            << "The client sent too many requests in a given time. Wait before trying again." << 2 << "Yes, after the wait"
            << true << QString::fromUtf8("RFC 6585 §4");
        QTest::addRow("recorded without look-for") << qint64(410) << QString::fromUtf8("The resource was removed on purpose and won’t return.")
            << 0 << "No" << false << QString::fromUtf8("RFC 9110 §15.5.11");
        QTest::addRow("fallback client error") << qint64(418) << "Reserved (the teapot)." << 0 << "Not without changes" << false << "RFC 9110";
        QTest::addRow("fallback server error") << qint64(505) << "Use another HTTP version." << 0 << "Maybe, with backoff" << true << "RFC 9110";
        QTest::addRow("unlisted") << qint64(299) << "No standard meaning." << 0 << "" << false << "RFC 9110";
        QTest::addRow("temporary registration") << qint64(104) << "Temporary registration; upload can resume." << 0 << "" << false
                                                << "IANA (temporary)";
        QTest::addRow("WebDAV") << qint64(207) << "Several results (WebDAV)." << 0 << "" << false << "RFC 4918";
    }
    void detail()
    {
        QFETCH(qint64, code);
        QFETCH(QString, description);
        QFETCH(int, lookFor);
        QFETCH(QString, retry);
        QFETCH(bool, retryOK);
        QFETCH(QString, spec);
        const QelHTTPStatusReference::Detail detail = QelHTTPStatusReference::detail(code);
        QCOMPARE(detail.description, description);
        QCOMPARE(detail.lookFor.size(), lookFor);
        // An empty retry column stands for an absent optional, so its text and flag are compared
        // only when it is there; retryOK has no effect in the other rows.
        QCOMPARE(detail.retry.has_value(), !retry.isEmpty());
        if (detail.retry) {
            QCOMPARE(detail.retry->text, retry);
            QCOMPARE(detail.retry->ok, retryOK);
        }
        QCOMPARE(detail.spec, spec);
    }

    void reasonPhrase()
    {
        QCOMPARE(QelHTTPStatusReference::reasonPhrase(404), std::optional<QString>(u"Not Found"_qs));
        QCOMPARE(QelHTTPStatusReference::reasonPhrase(600), std::optional<QString>());
        // The look-for hints are pairs, and the second half of the first one is checked as literal
        // text, quotes included.
        QCOMPARE(QelHTTPStatusReference::detail(451).lookFor.first().second, u"rel=\"blocked-by\""_qs);
    }
};

QTEST_GUILESS_MAIN(TestQelHTTPStatusReference)
#include "tst_QelHTTPStatusReference.moc"
