/*
 * Checks the plain value types of the DesktopWorkspace contracts: which types stay apart, what
 * takes part in equality and hashing, and which raw values are accepted. Type separation is
 * checked while compiling, the rest at run time. Each test builds its own values, so none depends
 * on another.
 */
#include "CoreTypes/InputDiagnostic.h"
#include "Engines/Contracts/AppEdition.h"
#include "Engines/Contracts/WorkspaceContracts.h"

#include <QTest>

#include <type_traits>

using namespace DesktopWorkspace;

class TestWorkspaceContracts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void twinsAreDistinctTypes();
    void diagnosticsCompareEveryField();
    void severityAndKindRawValues();
    void editionAndLinks();
};

void TestWorkspaceContracts::twinsAreDistinctTypes()
{
    // Only implicit conversion is ruled out; a failing line stops the build instead of failing a
    // test run.
    static_assert(!std::is_convertible_v<InputDiagnostic, CoreTypes::InputDiagnostic>);
    static_assert(!std::is_convertible_v<CoreTypes::CraftelError, CraftelError>);
    static_assert(!std::is_convertible_v<CoreTypes::InputLimits, InputLimits>);
    static_assert(!std::is_convertible_v<LoadedFile, AppContracts::LoadedFile>);
    const InputLimits limits{};
    QCOMPARE(limits.maxBytes, 0); // the twin has no presets
    QCOMPARE(LoadedFile(u"a.txt"_qs, QByteArray()).byteCount, 0);
}

void TestWorkspaceContracts::diagnosticsCompareEveryField()
{
    const QUuid id = QUuid::createUuid();
    const InputDiagnostic a{id, DiagnosticSeverity::warning, u"c"_qs, u"m"_qs, std::nullopt, std::nullopt};
    InputDiagnostic b = a;
    QCOMPARE(a, b);
    QCOMPARE(qHash(a), qHash(b));
    // The id takes part in equality: the same code and message under a new id make a different
    // diagnostic.
    b.id = QUuid::createUuid();
    QVERIFY(!(a == b));
    InputDiagnostic ranged = a;
    ranged.range = SourceRange{};
    QVERIFY(!(a == ranged));
    // Unequal values may share a hash in general, so this asks for more than equality does: the
    // range must feed qHash too.
    QVERIFY(qHash(a) != qHash(ranged));
}

void TestWorkspaceContracts::severityAndKindRawValues()
{
    QVERIFY(DiagnosticSeverity::info < DiagnosticSeverity::warning);
    QVERIFY(DiagnosticSeverity::warning < DiagnosticSeverity::error);
    QVERIFY(!DiagnosticSeverity::fromRawValue(3));
    QVERIFY(ErrorKind::fromRawValue(u"tooLarge"));
    QVERIFY(!ErrorKind::fromRawValue(u"TooLarge"));
    QVERIFY(!ErrorKind::fromRawValue(u"too_large"));
}

void TestWorkspaceContracts::editionAndLinks()
{
    QCOMPARE(AppEdition::allCases().size(), 1);
    QVERIFY(AppEdition::fromRawValue(u"quillbox"));
    QVERIFY(!AppEdition::fromRawValue(u"qelvar"));
    const AppEdition edition;
    QCOMPARE(edition.displayName(), u"Quillbox");
    QCOMPARE(edition.tagline(), u"See what's inside.");
    QCOMPARE(edition.homeURL().scheme(), u"https");
    QCOMPARE(edition.homeURL().path(), u"/");
    QCOMPARE(edition.privacyURL().path(), u"/privacy.html");
    // The hosts are compared with each other, not with a literal, so both links must move to a new
    // domain together.
    QCOMPARE(edition.contactURL().host(), edition.termsURL().host());
}

QTEST_APPLESS_MAIN(TestWorkspaceContracts)
#include "tst_workspacecontracts.moc"
