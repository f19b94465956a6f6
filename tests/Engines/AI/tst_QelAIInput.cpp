#include "Engines/AI/QelAIInput.h"

#include <QSet>
#include <QTest>

using namespace DesktopWorkspace;
using Role = QelAISource::Role;

class TestQelAIInput : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roles_data()
    {
        QTest::addColumn<Role>("role");
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("label");
        QTest::addRow("input") << Role::input << u"input"_qs << u"Input"_qs;
        QTest::addRow("before") << Role::before << u"before"_qs << u"Before"_qs;
        QTest::addRow("after") << Role::after << u"after"_qs << u"After"_qs;
        QTest::addRow("pattern") << Role::pattern << u"pattern"_qs << u"Pattern"_qs;
        QTest::addRow("sample") << Role::sample << u"sample"_qs << u"Sample"_qs;
        QTest::addRow("schema") << Role::schema << u"schema"_qs << u"Schema"_qs;
        QTest::addRow("variables") << Role::variables << u"variables"_qs << u"Variables"_qs;
        QTest::addRow("headers") << Role::headers << u"headers"_qs << u"Headers"_qs;
        QTest::addRow("response") << Role::response << u"response"_qs << u"Response"_qs;
    }
    void roles()
    {
        QFETCH(Role, role);
        QFETCH(QString, raw);
        QFETCH(QString, label);
        QCOMPARE(QelAISource::rawValue(role), raw);
        QCOMPARE(QelAISource::label(role), label);
        QCOMPARE(QelAISource::roleFromRaw(raw), std::optional<Role>(role));
    }

    void rolesInDeclaredOrderAndHashable()
    {
        QSet<Role> seen;
        for (int i = 0; i < 9; ++i)
            seen.insert(Role(i));
        QCOMPARE(seen.size(), 9);
        QCOMPARE(QelAISource::rawValue(Role(0)), u"input"_qs);
        QCOMPARE(QelAISource::rawValue(Role(8)), u"response"_qs);
    }

    void unknownRawValueGivesNoRole_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addRow("capitalised") << u"Input"_qs;
        QTest::addRow("empty") << QString();
        QTest::addRow("other") << u"body"_qs;
        QTest::addRow("padded") << u" input"_qs;
    }
    void unknownRawValueGivesNoRole()
    {
        QFETCH(QString, raw);
        QCOMPARE(QelAISource::roleFromRaw(raw), std::nullopt);
    }

    void equality()
    {
        const QelAIInput base{u"Diff"_qs, {{Role::before, u"a"_qs}, {Role::after, u"b"_qs}}, {{u"mode"_qs, u"x"_qs}}};
        QelAIInput same = base;
        QCOMPARE(same, base);
        QelAIInput swapped = base;
        std::swap(swapped.sources[0], swapped.sources[1]);
        QVERIFY(swapped != base); // sources compare in order
        QelAIInput otherRole = base;
        otherRole.sources[0].role = Role::input;
        QVERIFY(otherRole != base);
        QelAIInput otherMetadata = base;
        otherMetadata.metadata.insert(u"flags"_qs, QString());
        QVERIFY(otherMetadata != base);
        QelAIInput otherKind = base;
        otherKind.kind = u"diff"_qs;
        QVERIFY(otherKind != base);

        const QelAIAction action{u"explain_json"_qs, u"Explain Structure"_qs, u"r"_qs, u"t"_qs};
        QCOMPARE(action, (QelAIAction{u"explain_json"_qs, u"Explain Structure"_qs, u"r"_qs, u"t"_qs}));
        QVERIFY(action != (QelAIAction{u"explain_json"_qs, u"Explain Structure"_qs, u"r"_qs, u"t2"_qs}));
        QVERIFY(action != (QelAIAction{u"explain_json"_qs, u"Other"_qs, u"r"_qs, u"t"_qs}));
    }
};

QTEST_GUILESS_MAIN(TestQelAIInput)
#include "tst_QelAIInput.moc"
