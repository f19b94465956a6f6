/*
 * Pins how severities and error kinds convert to and from their raw values, and how source
 * locations and diagnostics compare and hash. Qt Test runs each _data slot before the slot of the
 * same name and calls that slot once per row, with QFETCH picking up the columns by name. Expected
 * enumerators travel through the tables as plain ints and are compared after a cast. The slots
 * share no state, so they can run alone or in another order.
 */
#include "CoreTypes/CraftelError.h"
#include "CoreTypes/DiagnosticSeverity.h"
#include "CoreTypes/ErrorKind.h"
#include "CoreTypes/InputDiagnostic.h"
#include "CoreTypes/SourceRange.h"

#include <QSet>
#include <QTest>

using namespace CoreTypes;

class TestDiagnostics : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void severityRawValues_data();
    void severityRawValues();
    void severityOrder();
    void errorKindRawValues_data();
    void errorKindRawValues();
    void errorKindCases();
    void locationsCompareAllFields();
    void diagnosticEquality_data();
    void diagnosticEquality();
    void craftelErrorDefaults();
};

// Gives each severity the number it must convert from and back to: 0, 1 and 2. The neighbours on
// both sides, 3 and -1, must yield no value.
void TestDiagnostics::severityRawValues_data()
{
    QTest::addColumn<int>("raw");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("severity");
    QTest::addRow("info") << 0 << true << int(DiagnosticSeverity::info);
    QTest::addRow("warning") << 1 << true << int(DiagnosticSeverity::warning);
    QTest::addRow("error") << 2 << true << int(DiagnosticSeverity::error);
    // The severity column is filler in the two rejected rows; the test reads it only where valid
    // is true.
    QTest::addRow("3") << 3 << false << 0;
    QTest::addRow("-1") << -1 << false << 0;
}

void TestDiagnostics::severityRawValues()
{
    QFETCH(int, raw);
    QFETCH(bool, valid);
    QFETCH(int, severity);
    const auto made = DiagnosticSeverity::fromRawValue(raw);
    QCOMPARE(made.has_value(), valid);
    // The optional may be dereferenced only in the accepted rows, so the round trip back to the
    // number sits inside this guard.
    if (valid) {
        QCOMPARE(int(*made), severity);
        QCOMPARE(made->rawValue(), raw);
    }
}

void TestDiagnostics::severityOrder()
{
    const DiagnosticSeverity info = DiagnosticSeverity::info;
    const DiagnosticSeverity warning = DiagnosticSeverity::warning;
    const DiagnosticSeverity error = DiagnosticSeverity::error;
    QVERIFY(info < warning);
    QVERIFY(warning < error);
    // The reverse direction rules out a comparison that answers true for every pair.
    QVERIFY(!(error < warning));
    // Fixes both the number of cases and their order, from least to most severe. A new severity
    // has to be added to this list and to the rows above.
    QCOMPARE(DiagnosticSeverity::allCases(), (QList<DiagnosticSeverity>{info, warning, error}));
}

void TestDiagnostics::errorKindRawValues_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<int>("kind"); // -1: no value
    QTest::addRow("invalidInput") << "invalidInput" << int(ErrorKind::invalidInput);
    QTest::addRow("unsupportedFormat") << "unsupportedFormat" << int(ErrorKind::unsupportedFormat);
    QTest::addRow("tooLarge") << "tooLarge" << int(ErrorKind::tooLarge);
    QTest::addRow("permissionDenied") << "permissionDenied" << int(ErrorKind::permissionDenied);
    QTest::addRow("networkFailure") << "networkFailure" << int(ErrorKind::networkFailure);
    QTest::addRow("cancelled") << "cancelled" << int(ErrorKind::cancelled);
    QTest::addRow("internalFailure") << "internalFailure" << int(ErrorKind::internalFailure);
    // A near match is no match: neither letter case nor surrounding space is forgiven. The real
    // spelling is tooLarge.
    QTest::addRow("lower case") << "toolarge" << -1;
    QTest::addRow("upper case") << "TooLarge" << -1;
    QTest::addRow("padded") << " tooLarge" << -1;
    QTest::addRow("empty") << "" << -1;
}

void TestDiagnostics::errorKindRawValues()
{
    QFETCH(QString, raw);
    QFETCH(int, kind);
    const auto made = ErrorKind::fromRawValue(raw);
    // The sign of kind doubles as the expected validity, which works because the enumerators
    // convert to non-negative ints. For "toolarge" the row holds -1, so has_value() must be false.
    QCOMPARE(made.has_value(), kind >= 0);
    if (made) {
        QCOMPARE(int(*made), kind);
        QCOMPARE(made->rawValue(), raw);
    }
}

void TestDiagnostics::errorKindCases()
{
    // Pins the count and the two ends of the list. The order of the five kinds in between is not
    // checked here.
    const QList<ErrorKind> cases = ErrorKind::allCases();
    QCOMPARE(cases.size(), 7);
    QCOMPARE(cases.first(), ErrorKind::invalidInput);
    QCOMPARE(cases.last(), ErrorKind::internalFailure);
    // A set drops duplicates, so 7 entries left from a list of 7 means that no kind is listed
    // twice. This also exercises the hash and equality of ErrorKind.
    QSet<ErrorKind> distinct(cases.begin(), cases.end());
    QCOMPARE(distinct.size(), 7);
}

void TestDiagnostics::locationsCompareAllFields()
{
    const SourceLocation a{1, 2, 3};
    QCOMPARE(a, (SourceLocation{1, 2, 3}));
    // Differs from a in the third field alone, so a comparison that stops after two fields fails
    // here.
    QVERIFY(a != (SourceLocation{1, 2, 4}));
    // Holds the same numbers with the first two exchanged, so each field must be compared with its
    // own counterpart.
    QVERIFY(a != (SourceLocation{2, 1, 3}));
    const SourceRange range{a, {1, 5, 6}};
    // The same two locations with start and end exchanged make a different range.
    QVERIFY(range != (SourceRange{{1, 5, 6}, a}));
    // Separately built but equal ranges must hash alike, or lookups in a QSet or QHash would miss
    // them.
    QCOMPARE(qHash(range), qHash(SourceRange{a, {1, 5, 6}}));
    // Three entries go in and two remain: the repeated a collapses, while {1, 2, 4} stays although
    // it differs in one field.
    QSet<SourceLocation> set{a, a, SourceLocation{1, 2, 4}};
    QCOMPARE(set.size(), 2);
}

void TestDiagnostics::diagnosticEquality_data()
{
    // The same literal stands again in diagnosticEquality(). Both copies must stay in step, or the
    // "identical" row fails and the other rows no longer differ in a single field.
    const InputDiagnostic base{QUuid::fromString(u"6f1c5e2a-0d1b-4b7e-9a51-1a2b3c4d5e6f"),
                               DiagnosticSeverity::warning, "json.trailingComma", "Trailing comma",
                               std::nullopt, std::nullopt};
    QTest::addColumn<InputDiagnostic>("other");
    QTest::addColumn<bool>("equal");

    QTest::addRow("identical") << base << true;
    InputDiagnostic otherId = base;
    otherId.id = QUuid::fromString(u"00000000-0000-4000-8000-000000000001");
    QTest::addRow("only the id differs") << otherId << false;
    InputDiagnostic zeroRange = base;
    // The optional now holds a default range, where base holds none. The two must stay
    // distinguishable.
    zeroRange.range = SourceRange{};
    QTest::addRow("absent range vs all-zero range") << zeroRange << false;
    InputDiagnostic emptyPath = base;
    // The same distinction for the path: an optional holding a null QString is not an optional
    // without a value.
    emptyPath.fieldPath = QString();
    QTest::addRow("absent path vs empty path") << emptyPath << false;
    InputDiagnostic severity = base;
    severity.severity = DiagnosticSeverity::error;
    QTest::addRow("severity") << severity << false;
    InputDiagnostic message = base;
    message.message = "Other";
    QTest::addRow("message") << message << false;
}

void TestDiagnostics::diagnosticEquality()
{
    QFETCH(InputDiagnostic, other);
    QFETCH(bool, equal);
    const InputDiagnostic base{QUuid::fromString(u"6f1c5e2a-0d1b-4b7e-9a51-1a2b3c4d5e6f"),
                               DiagnosticSeverity::warning, "json.trailingComma", "Trailing comma",
                               std::nullopt, std::nullopt};
    // Compares the result of == with the expected bool, since most rows expect inequality, which a
    // direct QCOMPARE of the two diagnostics would report as a failure.
    QCOMPARE(base == other, equal);
    // Equal diagnostics must hash alike. The reverse is no general rule, as unequal values may
    // collide, so the else branch speaks just for the rows listed; a new row could trip it with a
    // correct hash.
    if (equal)
        QCOMPARE(qHash(base), qHash(other));
    else
        QVERIFY(qHash(base) != qHash(other)); // these pairs differ in hash too
}

void TestDiagnostics::craftelErrorDefaults()
{
    // The two empty braces leave the diagnostics list empty and the underlying description without
    // a value, which the last two checks confirm.
    const CraftelError error{ErrorKind::tooLarge, "file.tooLarge", {}, {}};
    QCOMPARE(error.kind, ErrorKind::tooLarge);
    QCOMPARE(error.kind.rawValue(), u"tooLarge"_qs);
    QCOMPARE(error.code, u"file.tooLarge"_qs);
    QVERIFY(error.diagnostics.isEmpty());
    QVERIFY(!error.underlyingDescription.has_value());
}

// Runs the slots without creating an application object, as they need no event loop. The moc
// output is included below because a class with Q_OBJECT is defined in a source file.
QTEST_APPLESS_MAIN(TestDiagnostics)
#include "tst_diagnostics.moc"
