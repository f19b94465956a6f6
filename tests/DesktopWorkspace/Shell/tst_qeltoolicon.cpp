#include "DesignSystem/LibraryIcon.h"
#include "DesktopWorkspace/Shell/QelToolIcon.h"
#include "DesktopWorkspace/Shell/QelToolInfo.h"

#include <QPainter>
#include <QTest>

using namespace DesktopWorkspace;

namespace {

QImage drawn(QWidget &widget)
{
    widget.resize(widget.sizeHint());
    return widget.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

class TestQelToolIcon : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void drawsTheToolsLibraryIcon_data();
    void drawsTheToolsLibraryIcon();
};

void TestQelToolIcon::drawsTheToolsLibraryIcon_data()
{
    QTest::addColumn<ToolKind>("tool");
    QTest::addColumn<qreal>("size");
    QTest::addRow("json") << ToolKind(ToolKind::json) << 24.0;
    QTest::addRow("curl") << ToolKind(ToolKind::curl) << 18.0;
    QTest::addRow("regex") << ToolKind(ToolKind::regex) << 32.0;
    QTest::addRow("uuid as generators") << ToolKind(ToolKind::uuid) << 20.0;
}

void TestQelToolIcon::drawsTheToolsLibraryIcon()
{
    QFETCH(ToolKind, tool);
    QFETCH(qreal, size);
    const DesignSystem::CraftelDynamicColor accent = DesignSystem::CraftelColor::danger;
    QelToolIcon icon(tool, size, 1, accent);
    QCOMPARE(icon.sizeHint(), QSize(qCeil(size), qCeil(size)));
    const QImage image = drawn(icon);

    QImage expected(image.size(), QImage::Format_ARGB32);
    expected.fill(icon.palette().color(icon.backgroundRole()));
    {
        QPainter painter(&expected);
        DesignSystem::LibraryIcon(DesignSystem::LibraryIcon::toolKey(QelToolInfo::forTool(tool).id.rawValue()), size,
                                  accent, 1)
            .paint(painter, QRectF(expected.rect()), icon.palette().color(icon.foregroundRole()));
    }
    QCOMPARE(image, expected);

    // The line width leaves the drawing as it is; another tool draws another glyph.
    QelToolIcon wider(tool, size, 4, accent);
    QCOMPARE(drawn(wider), image);
    QelToolIcon other(tool == ToolKind::json ? ToolKind::ocr : ToolKind::json, size, 1, accent);
    QVERIFY(drawn(other) != image);
}

QTEST_MAIN(TestQelToolIcon)
#include "tst_qeltoolicon.moc"
