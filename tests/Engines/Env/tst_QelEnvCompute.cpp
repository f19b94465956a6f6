#include "Engines/Env/QelEnvCompute.h"

#include "PeerProgram.h"

#include "HostPlatform/Cancellation.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace DesktopWorkspace;
using namespace Qt::StringLiterals;
namespace Env = DesktopWorkspace::QelEnvCompute;
using Kind = Env::Kind;

Q_DECLARE_METATYPE(Env::Kind)

namespace {

// Lines that each name the one before: the first holds `seed`, every later one `copies` times
// the line before in `form` ("${%1}", "$%1", ...), after `prefix`.
QString chained(int lines, int copies, const QString &form, const QString &prefix = {}, const QString &seed = u"xxxxxxxxxx"_s)
{
    QString text = prefix + u"A1="_s + seed + u'\n';
    for (int i = 2; i <= lines; ++i) {
        text += prefix + u'A' + QString::number(i) + u'=';
        for (int c = 0; c < copies; ++c)
            text += form.arg(u'A' + QString::number(i - 1));
        text += u'\n';
    }
    return text;
}

// The peak resident memory of this process so far, in kB (VmHWM), or none off Linux.
std::optional<qint64> peakResidentKB()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').front().toLongLong();
    }
    return std::nullopt;
}

// What `bash` prints for `script` run in `dir` with no environment at all.
QStringList bashValues(const QString &dir, const QString &script, qsizetype count)
{
    QProcess process;
    process.setWorkingDirectory(dir);
    process.setProcessEnvironment(QProcessEnvironment());
    process.start(u"bash"_s, {u"-c"_s, script});
    if (!process.waitForFinished(60'000))
        return {};
    QStringList values = QString::fromUtf8(process.readAllStandardOutput()).split(QChar(0));
    values.resize(count);
    return values;
}

} // namespace

class TestQelEnvCompute : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void values_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addRow("comment after blanks") << "KEY = value # note" << "KEY" << "value";
        QTest::addRow("hash inside a word") << "KEY=a#b" << "KEY" << "a#b";
        QTest::addRow("only a comment after the blank") << "KEY= # note" << "KEY" << ""; // bash: empty
        QTest::addRow("double quotes") << R"(KEY="a # b\nc\"d")" << "KEY" << "a # b\nc\"d";
        QTest::addRow("apostrophes keep backslashes") << R"(KEY='a\nb')" << "KEY" << R"(a\nb)";
        // A quoted value ends at its closing quote; the comment after it is no part of it.
        QTest::addRow("quoted then comment") << R"(KEY="value" # note)" << "KEY" << "value";
        QTest::addRow("set keyword") << "set B=x" << "B" << "x";
        QTest::addRow("export and a tab") << "export\tC=1" << "C" << "1";
    }
    void values()
    {
        QFETCH(QString, line);
        QFETCH(QString, key);
        QFETCH(QString, value);
        const Env::Parsed parsed = Env::parse(line);
        QCOMPARE(parsed.variables.size(), 1);
        QCOMPARE(parsed.variables[0].key, key);
        QCOMPARE(parsed.variables[0].value, value);
        QCOMPARE(parsed.sourceKind, ".env"); // only "export " and a blank makes shell input
    }

    void kinds_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<Kind>("kind");
        QTest::addRow("empty") << "KEY" << "" << Kind::empty;
        QTest::addRow("empty secret") << "API_TOKEN" << "" << Kind::empty;
        QTest::addRow("token") << "GITHUB_TOKEN" << "abc" << Kind::secret;
        QTest::addRow("password") << "db_password" << "abc" << Kind::secret;
        QTest::addRow("apikey") << "APIKEY" << "abc" << Kind::secret;
        QTest::addRow("dsn") << "SENTRY_DSN" << "https://x" << Kind::secret;
        QTest::addRow("key not at the end") << "KEY_NAME" << "abc" << Kind::text;
        QTest::addRow("half") << "N" << "0.5" << Kind::number;
        QTest::addRow("negative") << "N" << "-3" << Kind::number;
        QTest::addRow("exponent") << "N" << "1e5" << Kind::text;
        QTest::addRow("plus") << "N" << "+1" << Kind::text;
        QTest::addRow("yes") << "N" << "Yes" << Kind::boolean;
        QTest::addRow("null") << "N" << "null" << Kind::text;
        QTest::addRow("path") << "P" << "/usr/bin:/bin" << Kind::list;
        QTest::addRow("home path") << "P" << "~/bin:$HOME/bin" << Kind::list;
        QTest::addRow("a:b") << "P" << "a:b" << Kind::text;
        QTest::addRow("socket url") << "P" << "file:///var/run/app.sock" << Kind::url;
        QTest::addRow("windows") << "P" << "C:\\Windows;C:\\Tools" << Kind::list;
    }
    void kinds()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(Kind, kind);
        QCOMPARE(Env::classify(key, value), kind);
    }

    void masks_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("masked");
        QTest::addRow("short") << "abc" << "\u2022\u2022\u2022\u2022";
        // Five to seven characters would show most of the value: bullets only.
        QTest::addRow("five") << "abcde" << "\u2022\u2022\u2022\u2022";
        QTest::addRow("seven") << "abcdefg" << "\u2022\u2022\u2022\u2022";
        QTest::addRow("eight") << "abcdefgh" << "\u2022\u2022\u2022\u2022efgh";
        QTest::addRow("ten") << "abcdefghij" << "\u2022\u2022\u2022\u2022ghij";
        QTest::addRow("underscore kept") << "ab_cdefghij" << "ab_\u2022\u2022\u2022\u2022ghij";
    }
    void masks()
    {
        QFETCH(QString, value);
        QFETCH(QString, masked);
        QCOMPARE(Env::mask(value), masked);
    }

    void exports_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("output");
        const QString two = "PORT=8080\nNAME=app";
        QTest::addRow("shell") << two << 2 << "export PORT='8080'\nexport NAME='app'";
        QTest::addRow("docker") << two << 3 << "-e PORT='8080' \\\n-e NAME='app'";
        QTest::addRow("kubernetes") << two << 4
                                    << "env:\n  - name: PORT\n    value: \"8080\"\n  - name: NAME\n    value: \"app\"";
        QTest::addRow("compose") << two << 5 << "environment:\n  PORT: \"8080\"\n  NAME: app";
        QTest::addRow("json") << two << 1 << "{\n  \"PORT\": \"8080\",\n  \"NAME\": \"app\"\n}";
        QTest::addRow("apostrophe") << "N=it's" << 2 << "export N='it'\\''s'";
        QTest::addRow("last value wins") << "export A=1\nA=2" << 2 << "export A='2'";
        QTest::addRow("masked shell") << "API_TOKEN=abcdefghij" << 2 << "export API_TOKEN=\"${API_TOKEN}\"";
        // Text bash would not take as one word is read as a .env reader reads it: its references
        // stay references in the export, not frozen between apostrophes.
        QTest::addRow("words and a reference") << "G=Hello ${NAME} world" << 2 << "export G=\"Hello ${NAME} world\"";
        QTest::addRow("reference before a name character") << "A=$X\nB=${A}b" << 2
                                                           << "export A=\"$X\"\nexport B=\"${X}b\"";
        QTest::addRow("masked compose") << "API_TOKEN=abcdefghij" << 5 << "environment:\n  API_TOKEN: ${API_TOKEN}";
        QTest::addRow("compose quoting") << "A=1e5\nB=null\nC=-x\nD=a: b\nE=" << 5
                                         << "environment:\n  A: \"1e5\"\n  B: \"null\"\n  C: \"-x\"\n  D: \"a: b\"\n  E: \"\"";
        QTest::addRow("nothing to export") << "" << 3 << "";
        QTest::addRow("empty kubernetes") << "" << 4 << "env:\n";
    }
    void exports()
    {
        QFETCH(QString, input);
        QFETCH(int, format);
        QFETCH(QString, output);
        const Env::Result result = Env::compute(input, format, true, std::nullopt);
        QCOMPARE(result.output, output);
        QCOMPARE(result.copyText, output);
    }

    // Each export means in its target what the Shell export means to bash: bash sources the
    // Shell export, a reader that follows Compose's interpolation rules ($$ is "$", $NAME and
    // ${NAME} with :- - :? ? :+ + from the environment) reads the Compose export, one that
    // follows Kubernetes' ($$ is "$", $(NAME) an earlier variable of the list, any other "$"
    // kept) reads the Kubernetes export, and JSON is read as it stands. A value the target
    // cannot mean so is named in a note, and keeps the text as written.
    void exportsMeanWhatTheShellExportMeans()
    {
        if (QStandardPaths::findExecutable(u"bash"_s).isEmpty())
            QSKIP("bash is not installed");
        if (peerOutput(u"python3"_s, {u"-c"_s, u"import yaml; print('yes')"_s}) != u"yes\n"_s)
            QSKIP("python3 with PyYAML is not installed");
        const QString input = u"APP_HOME=/opt/app\n"
                              u"PATH_EXTRA=\"$APP_HOME/bin:$PATH\"\n"
                              u"PRICE='costs $5 or $$ or $'\n"
                              u"CMD='echo $(date) $$(HOME)'\n"
                              u"GREETING=\"hi ${USER:-nobody}\"\n"
                              u"QUOTED=\"it's \\$HOME\"\n"
                              u"PLAIN=value\n"_s;
        const QStringList keys{u"APP_HOME"_s, u"PATH_EXTRA"_s, u"PRICE"_s, u"CMD"_s, u"GREETING"_s, u"QUOTED"_s, u"PLAIN"_s};
        const QStringList unread{u"PATH_EXTRA"_s, u"GREETING"_s}; // references outside the list
        const QList<Env::Variable> variables = Env::parse(input).variables;
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const auto write = [&](const QString &name, const QString &text) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(text.toUtf8());
        };
        write(u"shell.sh"_s, Env::exportText(variables, 2, false));
        write(u"compose.yaml"_s, Env::exportText(variables, 5, false));
        write(u"kubernetes.yaml"_s, Env::exportText(variables, 4, false));
        write(u"values.json"_s, Env::exportText(variables, 1, false));
        QProcess process;
        process.setWorkingDirectory(dir.path());
        const QString readers = QFINDTESTDATA("tst_QelEnvCompute_readers.py");
        QVERIFY(!readers.isEmpty());
        process.start(u"python3"_s, {readers, keys.join(u',')});
        QVERIFY(process.waitForFinished(60'000));
        QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());
        const QJsonObject read = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
        const QJsonObject bash = read[u"bash"_s].toObject();
        QCOMPARE(bash[u"PATH_EXTRA"_s].toString(), u"/opt/app/bin:/usr/bin:/bin"_s);
        QCOMPARE(bash[u"PRICE"_s].toString(), u"costs $5 or $$ or $"_s);
        QCOMPARE(bash[u"QUOTED"_s].toString(), u"it's $HOME"_s);
        // Compose reads every reference as bash does.
        QCOMPARE(read[u"compose"_s].toObject(), bash);
        const QStringList composeNotes = Env::exportNotes(variables, 5, false);
        QVERIFY2(composeNotes.isEmpty(), qPrintable(composeNotes.join(u'\n')));
        // Kubernetes and JSON expand no reference to the environment: those values keep their
        // text, and a note names each.
        for (const QString &target : {u"kubernetes"_s, u"json"_s}) {
            const QJsonObject values = read[target].toObject();
            const int format = target == u"json" ? 1 : 4;
            const QStringList notes = Env::exportNotes(variables, format, false);
            QCOMPARE(notes.size(), unread.size());
            for (const QString &key : keys) {
                const bool noted = std::any_of(notes.begin(), notes.end(), [&](const QString &note) {
                    return note.startsWith(key + u" holds "_s);
                });
                QCOMPARE(noted, unread.contains(key));
                const QString expected = unread.contains(key)
                    ? StructuredData::ShellValue::text(variables[keys.indexOf(key)].pieces)
                    : bash[key].toString();
                QCOMPARE(values[key].toString(), expected);
            }
        }
        QVERIFY(Env::exportText(variables, 4, false).startsWith(u"# PATH_EXTRA holds $PATH, which Kubernetes"_s));
        QVERIFY(Env::compute(input, 1, false, std::nullopt).facts.contains(
            u"GREETING holds ${USER:-nobody}, which JSON does not expand as the shell does: it keeps the text as written."_s));
    }

    void table()
    {
        const Env::Result duplicated = Env::compute(u"export A=1\nA=2", 0, true, std::nullopt);
        QCOMPARE(duplicated.variables.size(), 2);
        QVERIFY(duplicated.variables[0].duplicate && duplicated.variables[1].duplicate);
        QCOMPARE(duplicated.sourceKind, "Shell");
        QCOMPARE(duplicated.status, "1 variable");
        QCOMPARE(duplicated.facts, QStringList{"1 duplicated"});
        QVERIFY(duplicated.warning);

        const Env::Result secret = Env::compute(u"API_TOKEN=abcdefghij\n\n1KEY=x\nnothing", 0, true, std::nullopt);
        QCOMPARE(secret.facts, QStringList({"1 secret hidden", "2 invalid lines"}));
        QCOMPARE(secret.invalid, QList<Env::InvalidLine>({{3, "1KEY=x"}, {4, "nothing"}}));
        QCOMPARE(secret.copyText, "API_TOKEN=\u2022\u2022\u2022\u2022ghij");
        QCOMPARE(Env::compute(u"API_TOKEN=abcdefghij", 0, false, std::nullopt).facts, QStringList{"1 secret"});

        const Env::Result exported = Env::compute(u"A_TOKEN=abcdefghij\nB_SECRET=x", 2, true, std::nullopt);
        QCOMPARE(exported.status, ".env \u2192 Shell");
        QCOMPARE(exported.facts, QStringList{"2 secrets kept as references"});
        QVERIFY(Env::compute(u"A_TOKEN=abcdefghij", 2, false, std::nullopt).facts.isEmpty());
        // Kubernetes passes ${A_TOKEN} on as text: the export says so at its top.
        const Env::Result kubernetes = Env::compute(u"A_TOKEN=abcdefghij", 4, true, std::nullopt);
        QCOMPARE(kubernetes.facts, (QStringList{"Secret kept as ${A_TOKEN}", "1 note at the top"}));
        QVERIFY(kubernetes.output.startsWith("# A_TOKEN is hidden as ${A_TOKEN}, which Kubernetes passes on as text"));
    }

    void json()
    {
        const Env::Result result = Env::compute(uR"({"PORT": 8080, "DEBUG": true, "X": null})", 0, true, std::nullopt);
        QCOMPARE(result.sourceKind, "JSON");
        QCOMPARE(result.variables.size(), 3);
        QCOMPARE(result.variables[0].value, "8080");
        QCOMPARE(result.variables[0].kind, Kind::number);
        QCOMPARE(result.variables[1].kind, Kind::boolean);
        QCOMPARE(result.variables[2].kind, Kind::empty);
        QCOMPARE(result.variables[2].line, 1);
        QVERIFY(result.invalid.isEmpty());

        const Env::Result broken = Env::compute(u"{\"A\": ", 0, true, std::nullopt);
        QVERIFY(broken.jsonError);
        QCOMPARE(broken.status, "Invalid JSON");
        QCOMPARE(broken.facts, QStringList{*broken.jsonError});
        QCOMPARE(Env::compute(u"[1,2]", 0, true, std::nullopt).invalid.size(), 1);
    }

    void folders()
    {
        const Env::Result result = Env::compute(u"X=1\nPATH=/usr/bin::/usr/bin", 0, true, u"PATH"_s);
        QCOMPARE(result.listLine, 2);
        QCOMPARE(result.status, "3 folders");
        QCOMPARE(result.facts, QStringList{"1 duplicate path"});
        QVERIFY(result.warning);
        QStringList statuses;
        for (const Env::Folder &folder : result.folders)
            statuses.append(folder.status);
        QCOMPARE(statuses, QStringList({"DUPLICATE", "EMPTY", "DUPLICATE"}));
        QCOMPARE(result.copyText, "/usr/bin\n\n/usr/bin");

        const Env::Result empties = Env::compute(u"P=/a::/b:", 0, true, u"P"_s);
        QCOMPARE(empties.facts, QStringList{"1 duplicate path"});
        QCOMPARE(empties.folders[1].status, "EMPTY");
        QCOMPARE(empties.folders[3].status, "EMPTY");
        QCOMPARE(Env::folderPaths(u"C:\\Windows;C:\\Tools"), QStringList({"C:\\Windows", "C:\\Tools"}));

        const Env::Result gone = Env::compute(u"X=1", 0, true, u"PATH"_s);
        QVERIFY(!gone.listLine);
        QCOMPARE(gone.status, "1 variable");
    }

    // Each line names the one before more than once, or a long value again and again: a few
    // kilobytes would expand to gigabytes, as a 5 MB file did to 16 GB. Reading stops at the
    // line whose references pass 10,000,000 characters and says so; what was read before it
    // holds at most that many characters more than the input, and the process's peak memory
    // grows by less than 1 GB.
    void expansionIsBounded_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("stopLine");
        const QString million(1'000'000, u'x');
        for (const QString &form : {u"${%1}"_s, u"$%1"_s, u"\"${%1}\""_s}) {
            QTest::addRow("doubling %s", qPrintable(form)) << chained(40, 2, form) << 20;
            QTest::addRow("tripling %s", qPrintable(form)) << chained(40, 3, form) << 14;
            QTest::addRow("exported doubling %s", qPrintable(form)) << chained(40, 2, form, u"export "_s) << 20;
        }
        // A value bash would not read as one word still expands as a .env reader does.
        QTest::addRow("doubling with blanks") << chained(40, 2, u"${%1} "_s) << 20;
        QString big = u"BIG="_s + million + u'\n';
        for (int i = 0; i < 20; ++i)
            big += u"C"_s + QString::number(i) + u"=$BIG\n"_s;
        QTest::addRow("a long value named often") << big << 12;
        // The finding's file: 5 MB of lines that each add to the one before.
        QString file = u"VAR_1=\"line 1 \"\n"_s;
        for (int i = 2; file.size() < 5'000'000; ++i)
            file += u"VAR_%1=\"line %1 ${VAR_%2}\"\n"_s.arg(i).arg(i - 1);
        QTest::addRow("5 MB of growing lines") << file << 1494;
    }
    void expansionIsBounded()
    {
        QFETCH(QString, input);
        QFETCH(int, stopLine);
        const std::optional<qint64> before = peakResidentKB();
        const Env::Parsed parsed = Env::readLines(input);
        QCOMPARE(parsed.expansionStopped, std::optional(stopLine));
        QCOMPARE(parsed.variables.size(), stopLine - 1);
        qsizetype held = 0;
        for (const Env::Variable &variable : parsed.variables)
            held += variable.value.size();
        QVERIFY(held <= input.size() + StructuredData::ShellValue::Scope::limit);
        const Env::Result result = Env::compute(input, 0, true, std::nullopt);
        QCOMPARE(result.status, u"References expand past 10,000,000 characters"_s);
        QCOMPARE(result.facts, QStringList{u"Reading stopped at line %1"_s.arg(stopLine)});
        QVERIFY(result.variables.isEmpty() && result.copyText.isEmpty() && result.warning);
        QCOMPARE(Env::compute(input, 2, true, std::nullopt).output, QString());
        if (const std::optional<qint64> after = peakResidentKB(); before && after)
            QVERIFY2(*after - *before < 1'000'000, qPrintable(QString::number(*after - *before) + u" kB"_s));
    }

    // Up to the limit every reference expands; apostrophes expand none.
    void expansionUpToTheLimit()
    {
        const Env::Parsed doubled = Env::readLines(chained(19, 2, u"${%1}"_s));
        QVERIFY(!doubled.expansionStopped);
        QCOMPARE(doubled.variables.back().value.size(), 10 << 18);
        const Env::Parsed quoted = Env::readLines(chained(40, 2, u"'${%1}'"_s));
        QVERIFY(!quoted.expansionStopped);
        QCOMPARE(quoted.variables.back().value, u"${A39}${A39}"_s);
    }

    // A reading whose input was replaced stops at once rather than running on.
    void stopsWhenCancelled()
    {
        const HostPlatform::CancellationToken token;
        token.cancel();
        const HostPlatform::CancellationScope scope(token);
        QVERIFY_THROWS_EXCEPTION(HostPlatform::Cancelled, Env::readLines(chained(5000, 1, u"${%1}"_s)));
    }

    // Generated files (syntaxes × value shapes: literal words, references to a name set above,
    // never set or set below, in braces or not, inside other text): bash sourcing the file with
    // no environment gives each variable the value the table shows with every name used
    // before it is set read as empty, those names are the ones unsetNames() gives, and bash
    // sourcing the Shell export gives the same values again: no reference is frozen.
    void referencesMeanWhatBashReads()
    {
        if (QStandardPaths::findExecutable(u"bash"_s).isEmpty())
            QSKIP("bash is not installed");
        QRandomGenerator random(162);
        const QStringList syntaxes{u"%1=%2"_s, u"export %1=%2"_s, u"%1=\"%2\""_s, u"%1='%2'"_s};
        // @I the line, @P the name set on the line before, @L the name set on the last line.
        const QStringList shapes{u"w@I"_s, u"${@P}"_s, u"$@P"_s, u"${UNSET_@I}"_s, u"$UNSET_@I"_s, u"a${@P}b"_s,
                                 u"${@P}:${UNSET_@I}"_s, u"${@L}"_s, u"x$@P/${@L}y"_s};
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        int compared = 0;
        for (int file = 0; file < 60; ++file) {
            constexpr int lines = 8;
            QString text;
            QList<QStringList> expectedUnset; // per line
            for (int i = 0; i < lines; ++i) {
                const QString key = u"V%1_%2"_s.arg(file).arg(i);
                const QString previous = u"V%1_%2"_s.arg(file).arg(std::max(0, i - 1));
                const QString later = u"V%1_%2"_s.arg(file).arg(lines - 1);
                const int syntax = int(random.bounded(syntaxes.size()));
                const QString value = i == 0 ? u"first"_s
                                             : QString(shapes[int(random.bounded(shapes.size()))])
                                                   .replace(u"@I"_s, QString::number(i))
                                                   .replace(u"@P"_s, previous)
                                                   .replace(u"@L"_s, later);
                text += syntaxes[syntax].arg(key, value) + u'\n';
            }
            QFile source(dir.filePath(u"f.env"_s));
            QVERIFY(source.open(QIODevice::WriteOnly | QIODevice::Truncate));
            source.write(text.toUtf8());
            source.close();
            const QList<Env::Variable> variables = Env::readLines(text).variables;
            QCOMPARE(variables.size(), lines);
            QString print;
            for (const Env::Variable &variable : variables)
                print += u" printf '%s\\0' \"$"_s + variable.key + u"\";"_s;
            const QStringList bash = bashValues(dir.path(), u"set -a; . ./f.env;"_s + print, lines);
            QFile exported(dir.filePath(u"shell.sh"_s));
            QVERIFY(exported.open(QIODevice::WriteOnly | QIODevice::Truncate));
            exported.write(Env::exportText(variables, 2, false).toUtf8());
            exported.close();
            const QStringList shell = bashValues(dir.path(), u". ./shell.sh;"_s + print, lines);
            QSet<QString> set;
            for (qsizetype i = 0; i < variables.size(); ++i) {
                const Env::Variable &variable = variables[i];
                QString empty;
                QStringList unset;
                for (const StructuredData::ShellValue::Piece &piece : variable.pieces) {
                    if (!piece.reference)
                        empty += piece.text;
                    else if (const auto name = StructuredData::ShellValue::referenceName(piece.text); name && !unset.contains(*name))
                        unset.append(*name);
                }
                QVERIFY2(std::none_of(unset.begin(), unset.end(), [&](const QString &name) { return set.contains(name); }),
                         qPrintable(text));
                QCOMPARE(Env::unsetNames(variable), unset);
                QVERIFY2(bash[i] == empty, qPrintable(text + u"\n"_s + variable.key + u": "_s + bash[i] + u" / "_s + empty));
                QVERIFY2(shell[i] == bash[i], qPrintable(Env::exportText(variables, 2, false)));
                set.insert(variable.key);
                ++compared;
            }
        }
        QCOMPARE(compared, 480);
    }

    // A name used before it is set is marked in the table; a hidden secret in JSON says it
    // stands for the value, as in Kubernetes.
    void unsetNamesAndHiddenSecrets()
    {
        const Env::Result one = Env::compute(u"A=${X}/bin\nB=$A"_s, 0, true, std::nullopt);
        QCOMPARE(one.variables[1].value, u"${X}/bin"_s);
        QCOMPARE(one.facts, QStringList{u"${X} is used before it is set: empty unless the environment sets it"_s});
        QVERIFY(one.warning);
        const Env::Result two = Env::compute(u"A=$B\nB=${C}\nH=~/x\nD=${E:-e}"_s, 0, true, std::nullopt);
        QCOMPARE(two.facts, QStringList{u"2 names are used before they are set: empty unless the environment sets them"_s});
        const Env::Result json = Env::compute(u"PRIVATE_KEY=abcdefghij"_s, 1, true, std::nullopt);
        QCOMPARE(json.output, u"{\n  \"PRIVATE_KEY\": \"${PRIVATE_KEY}\"\n}"_s);
        QVERIFY(json.facts.contains(
            u"PRIVATE_KEY is hidden as ${PRIVATE_KEY}, which JSON keeps as text: Show secrets writes its value."_s));
        QVERIFY(json.warning);
    }

    // Lines that made the comment and number rules backtrack quadratically (minutes each).
    void longLines()
    {
        const QString line = "KEY=a" + QString(200000, ' ') + "b";
        QCOMPARE(Env::parse(line).variables[0].value.size(), 200002);
        const QString digits = "N=" + QString(200000, '1') + "x";
        // N alone is a YAML 1.1 Boolean, so the key is quoted.
        QVERIFY(Env::exportText(Env::parse(digits).variables, 5, true).endsWith("\"N\": " + digits.sliced(2)));
    }
};

QTEST_GUILESS_MAIN(TestQelEnvCompute)
#include "tst_QelEnvCompute.moc"
