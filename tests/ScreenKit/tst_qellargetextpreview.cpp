#include "ScreenKit/QelLargeTextPreview.h"
#include "ScreenKit/QelTextArea.h"
#include "HostPlatform/Text.h"
#include "HostPlatform/UserDefaults.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace DesktopWorkspace;

namespace {

// Lines of `unit` until the text is past the preview threshold, `extra` more lines after that.
QString largeText(const QString &unit, int extra = 0)
{
    QString text;
    while (text.size() <= QelLargeTextPreview::threshold)
        text += unit;
    for (int i = 0; i < extra; ++i)
        text += unit;
    return text;
}

} // namespace

class TestQelLargeTextPreview : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_defaults = std::make_unique<HostPlatform::UserDefaults>(m_dir.filePath(QStringLiteral("defaults.ini")));
        m_editor = std::make_unique<QelTextArea>(QelTextArea::Options{}, *m_defaults);
        m_replaced.clear();
        m_input = new QelLargeTextInput(m_editor.get(), [this](const QString &text) {
            m_replaced.append(text);
            m_input->show(text);
        });
    }
    void cleanup()
    {
        m_editor.reset();
        m_defaults.reset();
    }

    // The note tells the preview's size at once and the whole text's once it is counted; the
    // count is the one the note of the whole text gives.
    void noteGainsTheWholeSizeOnceCounted_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addRow("ascii") << largeText(QStringLiteral("1,\"Item 1, large\",Oslo,5.25\n"));
        QTest::addRow("multi-byte") << largeText(QStringLiteral("1;Zürich;東京;🙂\n"));
    }
    void noteGainsTheWholeSizeOnceCounted()
    {
        QFETCH(QString, text);
        m_input->show(text);
        QVERIFY(m_input->isPreviewing());
        QCOMPARE(m_editor->textView()->text(), QelLargeTextPreview::preview(text));
        QVERIFY(!m_input->note()->isHidden());
        const qsizetype shown = HostPlatform::Text::utf8Length(QelLargeTextPreview::preview(text));
        QCOMPARE(m_input->note()->text(), QelLargeTextPreview::note(shown, std::nullopt));
        QTRY_COMPARE(m_input->note()->text(), QelLargeTextPreview::note(text));
    }

    // A count still running when the text is replaced never reaches the note.
    void countOfAReplacedTextIsDropped_data()
    {
        QTest::addColumn<bool>("replacedByLarge");
        QTest::addRow("by a larger text") << true;
        QTest::addRow("by a short text") << false;
    }
    void countOfAReplacedTextIsDropped()
    {
        QFETCH(bool, replacedByLarge);
        const QString first = largeText(QStringLiteral("a,b,c\n"));
        const QString second = replacedByLarge ? largeText(QStringLiteral("a,b,c\n"), 100'000) : QStringLiteral("a,b\n1,2\n");
        m_input->show(first);
        m_input->show(second);
        if (replacedByLarge) {
            QTRY_COMPARE(m_input->note()->text(), QelLargeTextPreview::note(second));
        } else {
            QVERIFY(!m_input->isPreviewing());
            QCOMPARE(m_editor->textView()->text(), second);
        }
        QTest::qWait(200);
        QCOMPARE(m_input->note()->isHidden(), !replacedByLarge);
        if (replacedByLarge)
            QCOMPARE(m_input->note()->text(), QelLargeTextPreview::note(second));
        else
            QVERIFY(!m_input->note()->text().contains(u" of "));
    }

    // Clear on a preview empties the whole text the tool keeps, so the editor takes typing again
    // and nothing of the old text's result stays; a short text is the editor's own to clear.
    void clearEmptiesTheWholeText_data()
    {
        QTest::addColumn<bool>("large");
        QTest::addRow("preview") << true;
        QTest::addRow("short text") << false;
    }
    void clearEmptiesTheWholeText()
    {
        QFETCH(bool, large);
        m_input->show(large ? largeText(QStringLiteral("<item id=\"1\"/>\n")) : QStringLiteral("<a/>"));
        m_editor->clearEditor();
        QCOMPARE(m_replaced, large ? QStringList{QString()} : QStringList());
        QVERIFY(!m_input->isPreviewing());
        QVERIFY(!m_editor->textView()->isReadOnly());
        QVERIFY(m_editor->textView()->text().isEmpty());
        QVERIFY(m_input->note()->isHidden());
    }

private:
    QStringList m_replaced;
    QTemporaryDir m_dir;
    std::unique_ptr<HostPlatform::UserDefaults> m_defaults;
    std::unique_ptr<QelTextArea> m_editor;
    QelLargeTextInput *m_input = nullptr;
};

QTEST_MAIN(TestQelLargeTextPreview)
#include "tst_qellargetextpreview.moc"
