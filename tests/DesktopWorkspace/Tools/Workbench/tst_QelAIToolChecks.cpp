/*
 * Runs sample texts through QelAIEngine::validateSource and compares the verdict and the
 * diagnostic sentence with expected ones. The checks are installed once before the first case,
 * then each row names a kind, a text and, for units, a category that is passed on as a setting.
 */
#include "Engines/AI/QelAIEngineSources.h"
#include "DesktopWorkspace/Tools/QelAIToolChecks.h"

#include <QTest>

using namespace DesktopWorkspace;
using Validation = QelAIParsedSource::Validation;

// The AI's local checks of the kinds whose parsers live with the tools, once installed.
class TestQelAIToolChecks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this slot once before the others, so the checks are in place by the time
    // validateSource is first used.
    void initTestCase() { installToolAISourceChecks(); }

    void checks_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("category");
        QTest::addColumn<Validation>("validation");
        QTest::addColumn<QString>("diagnostic");
        QTest::addRow("logs") << u"Logs"_qs << u"2024-01-01T00:00:00Z ERROR a\n2024-01-01T00:00:01Z INFO b"_qs << QString()
                              << Validation::parsed << u"Parsed 2 log entries; correlations remain hypotheses."_qs;
        // The number is enough for a pass; the diagnostic says that the unit itself is not judged.
        // The next row has a unit but no number and is invalid.
        QTest::addRow("units") << u"Units"_qs << u"1,536 MiB"_qs << u"Data"_qs << Validation::parsed
                               << u"Numeric value parsed; unit settings are supplied separately."_qs;
        QTest::addRow("no units") << u"Units"_qs << u"MiB"_qs << u"Data"_qs << Validation::invalid
                                  << u"No numeric unit value found."_qs;
        QTest::addRow("http") << u"HTTP Request / Response Inspector"_qs << u"GET / HTTP/1.1\nHost: a\n\n"_qs << QString()
                              << Validation::parsed << u"Imported HTTP message parsed without sending requests."_qs;
        QTest::addRow("cidr") << u"IP & CIDR Calculator"_qs << u"10.0.0.0/8"_qs << QString() << Validation::parsed
                              << u"IP address and prefix parsed; reachability is unknown."_qs;
        // An IPv4 prefix ends at 32, so a well-formed address with /99 must still be refused.
        QTest::addRow("bad cidr") << u"IP & CIDR Calculator"_qs << u"10.0.0.0/99"_qs << QString() << Validation::invalid
                                  << u"Input could not be parsed for the selected format. Ask for missing or corrected input."_qs;
        // Limited is the middle verdict: the text was scanned, but without a schema its validity
        // stays open.
        QTest::addRow("graphql") << u"GraphQL Inspector"_qs << u"query { a }"_qs << QString() << Validation::limited
                                 << u"GraphQL tokens and delimiters inspected; executable schema validity is unknown."_qs;
    }
    void checks()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(QString, category);
        QFETCH(Validation, validation);
        QFETCH(QString, diagnostic);
        QMap<QString, QString> settings;
        // Kinds without a category get an empty settings map, not an entry with an empty value.
        if (!category.isEmpty())
            settings.insert(u"category"_qs, category);
        const QelAIEngine::Check check = QelAIEngine::validateSource(text, kind, settings);
        // The diagnostic is compared first because a failure ends the function, and its text tells
        // more than the verdict.
        QCOMPARE(check.diagnostic, diagnostic);
        QCOMPARE(check.validation, validation);
    }
};

// No window or GUI application is needed for these checks.
QTEST_GUILESS_MAIN(TestQelAIToolChecks)
#include "tst_QelAIToolChecks.moc"
