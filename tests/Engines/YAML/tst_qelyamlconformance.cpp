#include "Engines/YAML/QelYAML.h"
#include "Support/YAMLSuiteValues.h"

#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QTest>

using namespace DesktopWorkspace;

namespace {

// What the reader's refusal names: "Tags are not supported at …" names tags.
std::optional<QString> unsupportedForm(const QString &message)
{
    static const QRegularExpression named(u"^(.+?) are not supported\\b"_qs);
    const auto match = named.match(message);
    return match.hasMatch() ? std::optional(match.captured(1)) : std::nullopt;
}

// Cases where the reader's own grammar reads the text otherwise than YAML 1.2 does, on
// purpose; each row says why. A row whose case reads the suite's way, or is refused,
// fails the test so that it is taken out.
const QHash<QString, QString> &knownDifferences()
{
    // None so far: every case the reader reads, it reads as YAML does.
    static const QHash<QString, QString> rows;
    return rows;
}

} // namespace

class TestQelYAMLConformance : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void suite();
};

void TestQelYAMLConformance::suite()
{
    const QString folder = conformanceSuite(u"yaml-test-suite"_qs);
    if (folder.isEmpty())
        QSKIP("The YAML test suite (../shared/conformance/yaml-test-suite) is not beside the sources");

    int agree = 0, refused = 0, different = 0, invalidRefused = 0, invalidAccepted = 0, streams = 0;
    QMap<QString, int> forms;
    QStringList faults;
    const auto fault = [&](const QString &id, const QString &what) { faults.append(id + u": "_qs + what); };

    for (const YAMLSuiteCase &suiteCase : yamlSuiteCases(folder)) {
        const QString &id = suiteCase.id;
        const bool invalid = suiteCase.invalid;
        const QString &yaml = suiteCase.yaml;
        const auto result = QelYAML::documents(yaml);
        const bool known = knownDifferences().contains(id);

        if (invalid) {
            if (!result)
                ++invalidRefused;
            else if (known)
                ++invalidAccepted;
            else
                fault(id, u"accepted, though YAML refuses it"_qs);
            continue;
        }

        const QList<QelJSON> expected = yamlSuiteValues(suiteCase.json);
        if (!result) {
            const auto form = unsupportedForm(result.error().message);
            if (!form) {
                fault(id, u"refused without naming what is not supported: "_qs + result.error().message);
            } else if (known) {
                fault(id, u"refused, so no longer a known difference"_qs);
            } else {
                ++forms[*form];
                ++(expected.size() == 1 ? refused : streams);
            }
            continue;
        }
        QStringList readTexts;
        for (const QelYAML::Document &document : *result)
            readTexts.append(document.value.toJSONText());
        const QString read = readTexts.isEmpty() ? u"nothing"_qs : readTexts.join(u" "_qs);
        bool same = result->size() == expected.size();
        for (qsizetype k = 0; same && k < expected.size(); ++k)
            same = sameYAMLValue(result->at(k).value, expected[k]);
        if (same && known)
            fault(id, u"reads as YAML does, so no longer a known difference"_qs);
        else if (same)
            ++(expected.size() == 1 ? agree : streams);
        else if (known)
            ++different;
        else
            fault(id, u"read as "_qs + read + u", YAML reads %1 documents: "_qs.arg(expected.size())
                          + suiteCase.json.simplified());

        // What the reader read, written back and read again, is the same value; a single
        // document also through parse().
        for (const QelYAML::Document &document : *result) {
            const QelJSON &value = document.value;
            // The writer's block style holds collections; a scalar is not a document of its own.
            if (!value.isArray() && !value.isObject())
                continue;
            const QString written = QelYAML::render(value);
            const auto again = QelYAML::parse(written);
            if (!again || !*again || (*again)->toJSONText() != value.toJSONText())
                fault(id, u"written back as "_qs + written + u" it reads "_qs
                              + (!again ? again.error().message : *again ? (*again)->toJSONText() : u"nothing"_qs));
        }
        if (result->size() == 1) {
            const auto single = QelYAML::parse(yaml);
            if (!single || !*single || !sameYAMLValue(**single, result->first().value))
                fault(id, u"one document, but parse() reads it otherwise"_qs);
        }
    }

    QStringList named;
    for (auto form = forms.cbegin(); form != forms.cend(); ++form)
        named.append(u"%1 %2"_qs.arg(form.value()).arg(form.key()));
    qInfo("valid: %d agree, %d refused with a reason, %d known differences; %d streams of other than one document"
          " read alike or refused; invalid: %d refused, %d accepted (known differences)",
          agree, refused, different, streams, invalidRefused, invalidAccepted);
    qInfo("refused: %s", qPrintable(named.join(u", "_qs)));
    for (const QString &line : std::as_const(faults))
        qWarning("%s", qPrintable(line));
    QVERIFY2(faults.isEmpty(), qPrintable(u"%1 cases read otherwise than YAML does, listed above"_qs.arg(faults.size())));
}

QTEST_GUILESS_MAIN(TestQelYAMLConformance)
#include "tst_qelyamlconformance.moc"
