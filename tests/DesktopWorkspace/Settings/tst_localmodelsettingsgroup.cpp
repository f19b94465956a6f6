/*
 * Drives the local model settings group against a real settings file and a real data folder, and
 * reads back its status sentence, row hints and stored values. make() builds the model and its
 * settings, the group is placed on top of that model, and the test then acts through the switch,
 * the server field, a chosen path or a file put into the folder. Settings are stored at once,
 * while the status sentence follows later, so it is mostly read with a retrying compare. Expected
 * sentences come from the shared wording, adapted by sentence() to this page.
 */
#include "../../HostPlatform/LocalModel/LocalModelTestSupport.h"

#include "ScreenKit/QelSearchField.h"
#include "DesktopWorkspace/Settings/LocalModelSettingsGroup.h"
#include "DesktopWorkspace/Settings/SettingsControls.h"
#include "DesktopWorkspace/Settings/SettingsKit.h"
#include "Engines/AI/Paste/InspectionAIAvailability.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QTemporaryDir>
#include <QTest>

#include "DesignSystem/ToolText.h"

using namespace DesktopWorkspace;
using namespace HostPlatform;
using namespace Qt::Literals::StringLiterals;

class TestLocalModelSettingsGroup : public QObject
{
    Q_OBJECT

private:
    // One folder serves the whole run, and droppedModelMakesItReady() leaves a model in it. A test
    // that expects no model must clear the folder first or stand before that one.
    QString folder() const { return m_dir.filePath(u"data"_s); }
    LocalModelTesting::ModelSetup make(const QVariantMap &settings = {})
    {
        // The counter gives every setup its own file, defaults-1.ini, then defaults-2.ini, so
        // nothing stored by one test or data row is read by another.
        return LocalModelTesting::makeSetup(m_dir.filePath(u"defaults-%1.ini"_s.arg(++m_files)), folder(), {}, settings);
    }
    // The sentence as this page shows it: what sends the user here elsewhere says "above".
    static QString sentence(LocalModelReason reason, const QString &folder)
    {
        QString text = WorkspaceFeature::localModelUnavailableSentence(reason, folder);
        // "Choose a GGUF model file in Settings → General → Local model, …" thus becomes "Choose a
        // GGUF model file above, …". A sentence without the phrase comes through unchanged.
        return text.replace(u" in Settings \u2192 General \u2192 Local model"_s, u" above"_s);
    }

    // Removes itself and all files below it when the test object goes, so the tests need not
    // delete what they write.
    QTemporaryDir m_dir;
    int m_files = 0;

private Q_SLOTS:
    void newUserSeesWhyAndWhere()
    {
        // Removing a folder that is not there does no harm; the point is that no model from
        // elsewhere in the run can be found.
        QDir(folder()).removeRecursively();
        LocalModelTesting::ModelSetup setup = make();
        LocalModelSettingsGroup group(*setup.model);
        QCOMPARE(group.statusNote()->text(), sentence(LocalModelReason::modelNotInstalled, folder()));
        QVERIFY(group.statusNote()->text().contains(folder()));
        QVERIFY(group.statusNote()->text().startsWith(u"No local model is set up. Choose a GGUF model file above, "_s));
        // With no file chosen, the file row tells where a model would be looked for instead of
        // showing a path.
        QCOMPARE(group.fileRow()->hint(), u"The first .gguf file in "_s + folder());
        QVERIFY(group.enabledSwitch()->isChecked());
        QVERIFY(group.serverField()->text().isEmpty());
    }

    void longSentenceWraps()
    {
        // Shown with a one-line sentence first, then the long one.
        LocalModelTesting::ModelSetup setup = make({{QString::fromLatin1(LocalModelSettings::enabled), false}});
        QScrollArea scroll;
        // The panel takes the width of the viewport, which is what forces the long sentence to
        // wrap; otherwise the panel could keep its own width.
        scroll.setWidgetResizable(true);
        auto *panel = new QWidget;
        auto *layout = new QVBoxLayout(panel);
        auto *group = new LocalModelSettingsGroup(*setup.model);
        layout->addWidget(group);
        layout->addStretch(1);
        scroll.setWidget(panel);
        scroll.resize(560, 300);
        scroll.show();
        QVERIFY(QTest::qWaitForWindowExposed(&scroll));
        QuillboxSettingsNote *note = group->statusNote();
        // The height is taken from the text widget inside the note, so padding of the note itself
        // cannot pass for a second line.
        const QWidget *text = note->findChild<DesignSystem::ToolText *>();
        const int oneLine = QFontMetrics(note->font()).height();
        QTRY_VERIFY(text->height() < 2 * oneLine);
        // Switching on replaces the short sentence by the long one about the missing model. Twice
        // the font height is the line between one row of text and two.
        group->enabledSwitch()->click();
        QTRY_VERIFY2(text->height() >= 2 * oneLine, qPrintable(QString::number(text->height())));
    }

    void switchTurnsTheModelOffAndTheSentenceFollows()
    {
        LocalModelTesting::ModelSetup setup = make();
        LocalModelSettingsGroup group(*setup.model);
        group.enabledSwitch()->click();
        // A plain compare, since the setting must be written within the click; the sentence below
        // may take a turn of the event loop.
        QCOMPARE(setup.defaults->boolValue(QString::fromLatin1(LocalModelSettings::enabled)), std::optional(false));
        // On this very page the sentence points at the switch, not at the page.
        QTRY_COMPARE(group.statusNote()->text(), LocalModelSettingsGroup::offSentence());
        QVERIFY(!group.statusNote()->text().contains(u"Settings \u2192"_s));
        // The shared sentence keeps its directions to Settings, as it is also shown away from this
        // page. Just the group's own wording leaves them out.
        QVERIFY(WorkspaceFeature::localModelUnavailableSentence(LocalModelReason::disabled, folder())
                    .contains(u"Settings \u2192"_s));
        group.enabledSwitch()->click();
        QTRY_COMPARE(group.statusNote()->text(), sentence(LocalModelReason::modelNotInstalled, folder()));
    }

    // What is accepted is plain http to a loopback host without user info, with spaces around it
    // trimmed off. Every other row breaks one of these conditions and must store nothing.
    void serverURL_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("refused");
        QTest::addRow("loopback") << u"http://127.0.0.1:8080"_s << u"http://127.0.0.1:8080"_s << false;
        QTest::addRow("IPv6 loopback") << u" http://[::1]:9000 "_s << u"http://[::1]:9000"_s << false;
        // A host on the private network is refused as well: near is not enough, it must be this
        // machine.
        QTest::addRow("off this machine") << u"http://10.0.0.7:8080"_s << QString() << true;
        QTest::addRow("https") << u"https://127.0.0.1:8080"_s << QString() << true;
        QTest::addRow("user info") << u"http://me:pw@127.0.0.1:8080"_s << QString() << true;
        QTest::addRow("not a URL") << u"localhost 8080"_s << QString() << true;
    }

    void serverURL()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(bool, refused);
        LocalModelTesting::ModelSetup setup = make();
        LocalModelSettingsGroup group(*setup.model);
        group.serverField()->setText(typed);
        // Setting the text from code is not the end of an edit, so the commit is called directly.
        group.commitServerURL();
        const QString key = QString::fromLatin1(LocalModelSettings::serverURL);
        // A missing value and an empty one count alike here, so a refused address may leave the
        // key unset.
        QCOMPARE(setup.defaults->stringValue(key).value_or(QString()), stored);
        // The hint is the sole sign of a refusal: it must be there when the address is refused and
        // gone when it is accepted.
        QCOMPARE(group.serverRow()->hint().has_value(), refused);
        if (refused)
            QVERIFY(group.serverRow()->hint()->startsWith(u"Not used: "_s));
        // Clearing the field clears the setting and the refusal.
        group.serverField()->setText(QString());
        group.commitServerURL();
        // Both ways of clearing pass, removing the key or storing an empty text.
        QVERIFY(!setup.defaults->stringValue(key).has_value() || setup.defaults->stringValue(key)->isEmpty());
        QVERIFY(!group.serverRow()->hint());
    }

    void refusedURLKeepsTheStoredOne()
    {
        const QString key = QString::fromLatin1(LocalModelSettings::serverURL);
        // Seeds the setting before the group is built, because the field takes its first text from
        // the store.
        LocalModelTesting::ModelSetup setup = make({{key, u"http://127.0.0.1:1"_s}});
        LocalModelSettingsGroup group(*setup.model);
        QCOMPARE(group.serverField()->text(), u"http://127.0.0.1:1"_s);
        group.serverField()->setText(u"http://192.168.1.4:1"_s);
        group.commitServerURL();
        // A refusal must not touch the store: overwriting or clearing it would cost the user an
        // address that was accepted earlier.
        QCOMPARE(setup.defaults->stringValue(key), std::optional(u"http://127.0.0.1:1"_s));
    }

    void droppedModelMakesItReady()
    {
        QDir(folder()).removeRecursively();
        LocalModelTesting::ModelSetup setup = make();
        LocalModelSettingsGroup group(*setup.model);
        QCOMPARE(group.statusNote()->text(), sentence(LocalModelReason::modelNotInstalled, folder()));
        // The file is put straight into the folder and nothing is called on the model or the
        // group, so the change has to be noticed by itself.
        QVERIFY(!LocalModelTesting::makeModel(folder()).isEmpty());
        // Noticing and checking the file takes longer than a repaint, so the wait is raised from
        // Qt's usual 5 seconds to 30.
        QTRY_COMPARE_WITH_TIMEOUT(group.statusNote()->text(), LocalModelSettingsGroup::readySentence(), 30'000);
    }

    void chosenFileIsShownAndChecked()
    {
        LocalModelTesting::ModelSetup setup = make();
        LocalModelSettingsGroup group(*setup.model);
        // The name ends in .gguf but the content is plain text, so a check that trusted the suffix
        // would let it through.
        const QString path = m_dir.filePath(u"elsewhere/not-a-model.gguf"_s);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("plain text");
        // Closing flushes the buffer; the bytes have to be on disk before the path is handed over
        // to be checked.
        file.close();
        group.chooseModelFile(path);
        // The choice is stored and shown right away, before the check has an answer and although
        // the answer will be no.
        QCOMPARE(setup.defaults->stringValue(QString::fromLatin1(LocalModelSettings::modelPath)), std::optional(path));
        QCOMPARE(group.fileRow()->hint(), std::optional(path));
        QTRY_COMPARE(group.statusNote()->text(), sentence(LocalModelReason::modelInvalid, folder()));
    }

    // A chosen model that cannot serve says what is wrong with it, and which it is.
    void chosenFileProblemsAreNamed_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("says");
        QTest::addColumn<bool>("namesThePath");
        QTest::addRow("missing") << u"missing"_s << u"is not there any more"_s << true;
        QTest::addRow("a folder") << u"folder"_s << u"is a folder, not a GGUF model file"_s << true;
        QTest::addRow("not GGUF") << u"text"_s << u"is not a GGUF model"_s << false;
    }
    void chosenFileProblemsAreNamed()
    {
        QFETCH(QString, kind);
        QFETCH(QString, says);
        QFETCH(bool, namesThePath);
        LocalModelTesting::ModelSetup setup = make();
        LocalModelSettingsGroup group(*setup.model);
        // The kind is part of the folder name, so rows do not meet each other's files: "folder"
        // makes chosen-folder/model.gguf, while "missing" creates nothing at all.
        const QString path = m_dir.filePath(u"chosen-"_s + kind + u"/model.gguf"_s);
        if (kind == u"folder") {
            // Makes model.gguf itself a directory, whereas the text case below makes the parent
            // and puts a file in it.
            QVERIFY(QDir().mkpath(path));
        } else if (kind == u"text") {
            QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("plain text");
        }
        group.chooseModelFile(path);
        QTRY_VERIFY2(group.statusNote()->text().contains(says), qPrintable(group.statusNote()->text()));
        // Works in both directions: the path must appear in the first two cases and must not in
        // the third. It is compared with native separators, as the sentence shows it.
        QCOMPARE(group.statusNote()->text().contains(QDir::toNativeSeparators(path)), namesThePath);
        // It is this page: the sentence points at the controls above, not to Settings.
        QVERIFY(group.statusNote()->text().contains(u" above, or put "_s));
        QVERIFY2(!group.statusNote()->text().contains(u"Settings \u2192"_s), qPrintable(group.statusNote()->text()));
        // The user did choose a model, so the sentence for having none would hide the real
        // problem.
        QVERIFY(!group.statusNote()->text().contains(u"No local model is set up"_s));
    }
};

QTEST_MAIN(TestLocalModelSettingsGroup)
#include "tst_localmodelsettingsgroup.moc"
