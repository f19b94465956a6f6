/*
 * Builds the panel for one log entry in a single pass: the constructor lays out a header strip
 * and, below it, two scrolling columns. The left column is made from the rows of fields, the right
 * one from messageText and joinedLines. These static functions work on an entry alone and need no
 * widget. The panel keeps its own copy of the entry for the copy button, and showing another entry
 * takes another panel.
 */
#include "DesktopWorkspace/Tools/Logs/QelLogLineDetail.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "Engines/JSON/QelJSONPlainText.h"
#include "ScreenKit/QelBarIcon.h"
#include "ScreenKit/QelClipboard.h"
#include "ScreenKit/QelCopyFlash.h"
#include "ScreenKit/QelKVList.h"
#include "ScreenKit/QelPopupChip.h"
#include "ScreenKit/QelRule.h"
#include "ScreenKit/QelTextColor.h"
#include "DesktopWorkspace/Tools/Logs/QelLogCell.h"
#include "Engines/Log/LogText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace DesktopWorkspace {

namespace {
using DesignSystem::CraftelColor;
using DesignSystem::CraftelFont;

QString trimBlanks(QStringView text)
{
    return LogFeature::LogText::trimBlanks(text).toString();
}


// A text of a section, on its rounded box, selectable.
class SectionBox : public QLabel
{
public:
    explicit SectionBox(const QString &text)
        : QLabel(text)
    {
        // Without this, QLabel guesses the format, and a log line that holds tags could be
        // rendered as rich text instead of being shown as written.
        setTextFormat(Qt::PlainText);
        setFont(CraftelFont::monospaced(12));
        setWordWrap(true);
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        setContentsMargins(12, 10, 12, 10);
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
        qelSetTextColor(this, CraftelColor::primaryText);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        {
            // The inner scope ends this painter before QLabel starts its own, since a widget can
            // have one active painter at a time. The box is filled first so that the text lands on
            // top of it.
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            QPainterPath box;
            box.addRoundedRect(QRectF(rect()), 10, 10);
            painter.fillPath(box, CraftelColor::chipFill.resolve());
        }
        QLabel::paintEvent(event);
    }
};

// Stacks a caption over a boxed text that is cut for display with a limit of 4000. The widget
// comes back without a parent, so the caller has to put it into a layout.
QWidget *section(const QString &title, const QString &text)
{
    auto *widget = new QWidget;
    auto *column = new QVBoxLayout(widget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(qelTextLabel(title, CraftelFont::system(11.5, QFont::DemiBold), CraftelColor::captionText));
    column->addWidget(new SectionBox(truncatedForDisplay(text, 4000)));
    return widget;
}

QScrollArea *scrolling(QWidget *content)
{
    auto *area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    // The content follows the width of the viewport, so wrapped labels break their lines there.
    // That matters because the horizontal bar is off and wider content could not be reached by
    // one.
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    area->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    area->setWidget(content);
    return area;
}
} // namespace

// The order of the checks is the order of the rows. Empty values give no row, except for the
// level, which is listed regardless. The members of extra come after the known fields and may
// carry the same keys.
QList<std::pair<QString, QString>> QelLogLineDetail::fields(const QelLogLine &line)
{
    QList<std::pair<QString, QString>> rows;
    if (!line.timestamp.isEmpty())
        rows.append({QStringLiteral("time"), line.timestamp});
    rows.append({QStringLiteral("level"), line.level});
    const QString source = line.displaySource();
    if (!source.isEmpty())
        rows.append({QStringLiteral("source"), source});
    // When the source shown above is the file itself, a second row would repeat it. A source
    // "auth" in an entry from "api.log" gives both rows.
    if (!line.source.isEmpty() && line.source != source)
        rows.append({QStringLiteral("file"), line.source});
    // One half may be missing: with no method and the path "/users" the joined text is " /users",
    // and trimming takes the leading blank away.
    if (const QelLogRequestFields &request = *line.request; !request.method.isEmpty() || !request.path.isEmpty())
        rows.append({QStringLiteral("endpoint"), trimBlanks(QString(request.method + u' ' + request.path))});
    if (!line.status.isEmpty())
        rows.append({QStringLiteral("status"), line.status});
    if (!line.duration.isEmpty())
        rows.append({QStringLiteral("duration"), line.duration});
    if (!line.request->trace.isEmpty())
        rows.append({QStringLiteral("trace_id"), line.request->trace});
    for (const QelJSON::Member &member : line.extra) {
        QString value;
        // Nested values are written out as JSON, while plain ones go through jsonPlainText.
        if (member.value.isArray() || member.value.isObject())
            QelJSON::write(member.value, value);
        else
            value = jsonPlainText(member.value);
        rows.append({member.key.view().toString(), value});
    }
    if (line.origin && !line.origin->rule.isEmpty())
        rows.append({QStringLiteral("rule"), line.origin->rule});
    return rows;
}

// The first piece is the entry's own line and is left out. A raw text of "Failed\n  at a\n  at b"
// gives "at a\nat b".
QString QelLogLineDetail::joinedLines(const QelLogLine &line)
{
    const QList<QStringView> pieces = QStringView(line.raw).split(u'\n');
    if (pieces.size() < 2)
        return {};
    QStringList rest;
    for (qsizetype i = 1; i < pieces.size(); ++i)
        rest.append(trimBlanks(pieces[i]));
    return rest.join(u'\n');
}

QString QelLogLineDetail::messageText(const QelLogLine &line)
{
    return line.message.isEmpty() ? line.raw : line.message;
}

QString QelLogLineDetail::title(const QelLogLine &line)
{
    return QStringLiteral("Line %1").arg(line.id + 1);
}

QelLogLineDetail::QelLogLineDetail(const QelLogLine &line, std::function<void()> close, QWidget *parent)
    : QWidget(parent)
    , m_line(line)
{
    setObjectName(QStringLiteral("logs.detail"));
    setAccessibleName(title(line));
    setFixedHeight(panelHeight);
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, CraftelColor::surface.resolve());
    setPalette(background);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *topRule = new QelRule(CraftelColor::hairline);
    topRule->setFixedHeight(1);
    column->addWidget(topRule);

    auto *header = new QWidget;
    header->setFixedHeight(44);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(10, 0, 10, 0);
    headerRow->setSpacing(2);
    QLabel *heading = qelTextLabel(title(line), CraftelFont::system(12, QFont::DemiBold), CraftelColor::captionText);
    heading->setObjectName(QStringLiteral("logs.detail.title"));
    heading->setContentsMargins(6, 0, 0, 0);
    headerRow->addWidget(heading);
    headerRow->addStretch(1);
    auto *copy = new QelBarIcon(QStringLiteral("copy"), QStringLiteral("Copy line"), QStringLiteral("Copy line"));
    copy->setObjectName(QStringLiteral("logs.detail.copy"));
    // The click comes after the constructor has returned, when its line argument may be gone, so
    // the copy reads m_line. It takes the raw text with its continuation lines.
    connect(copy, &QAbstractButton::clicked, this, [this] { qelClipboard(this).writeString(m_line.raw); });
    headerRow->addWidget(copy);
    auto *closeButton = new QelBarIcon(QStringLiteral("close"), QStringLiteral("Close"), QStringLiteral("Close"));
    closeButton->setObjectName(QStringLiteral("logs.detail.close"));
    // The callback is moved into the handler, so the parameter must not be used after this point.
    // It may be empty, and calling an empty std::function throws.
    connect(closeButton, &QAbstractButton::clicked, this, [close = std::move(close)] {
        if (close)
            close();
    });
    headerRow->addWidget(closeButton);
    column->addWidget(header);
    auto *midRule = new QelRule(CraftelColor::hairline);
    midRule->setFixedHeight(1);
    column->addWidget(midRule);

    auto *body = new QWidget;
    auto *bodyRow = new QHBoxLayout(body);
    bodyRow->setContentsMargins(16, 8, 16, 8);
    bodyRow->setSpacing(16);

    auto *fieldList = new QWidget;
    fieldList->setObjectName(QStringLiteral("logs.detail.fields"));
    auto *fieldColumn = new QVBoxLayout(fieldList);
    fieldColumn->setContentsMargins(0, 0, 0, 0);
    fieldColumn->setSpacing(0);
    for (const auto &[key, value] : fields(line)) {
        QWidget *valueView = nullptr;
        // The choice goes by the key, so a member of extra named "level" is drawn as a badge as
        // well.
        if (key == u"level") {
            valueView = new QelBadge(value, QelLogCell::badgeKind(value));
        } else {
            QLabel *text = qelTextLabel(truncatedForDisplay(value, QelKVList::displayLimit), CraftelFont::code(),
                                 CraftelColor::primaryText);
            text->setWordWrap(true);
            valueView = text;
        }
        // The row gets the uncut value next to the view, which may show a shortened one.
        fieldColumn->addWidget(new QelKVRow(key, valueView, 100, value));
    }
    fieldColumn->addStretch(1);
    bodyRow->addWidget(scrolling(fieldList), 1);

    auto *sections = new QWidget;
    sections->setObjectName(QStringLiteral("logs.detail.sections"));
    auto *sectionColumn = new QVBoxLayout(sections);
    sectionColumn->setContentsMargins(0, 0, 0, 0);
    sectionColumn->setSpacing(6);
    QWidget *message = section(QStringLiteral("Message"), messageText(line));
    message->setObjectName(QStringLiteral("logs.detail.message"));
    sectionColumn->addWidget(message);
    if (const QString joined = joinedLines(line); !joined.isEmpty()) {
        QWidget *joinedSection = section(QStringLiteral("Joined lines"), joined);
        joinedSection->setObjectName(QStringLiteral("logs.detail.joined"));
        // These 6 pixels add to the column's spacing of 6, which puts 12 between the two sections.
        joinedSection->setContentsMargins(0, 6, 0, 0);
        sectionColumn->addWidget(joinedSection);
    }
    sectionColumn->addStretch(1);
    bodyRow->addWidget(scrolling(sections), 1);
    // The body takes the height that is left: 200 less the header's 44 and two rules of 1 is 154,
    // and its own margins of 8 above and below leave 138 for the scrolling columns.
    column->addWidget(body, 1);
}

} // namespace DesktopWorkspace
