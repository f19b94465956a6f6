/*
 * Builds a scrolling list from a proposal: each change is cut into hunks, and each hunk becomes a
 * row with its lines on the left and an Approve button on the right. Everything is laid out once
 * in the constructor, so a changed proposal needs a new widget. A press hands the change's role
 * and the hunk's id to the callback; nothing here edits text or removes the row.
 */
#include "ScreenKit/QelRepairReview.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "Engines/InputRepair/QelRepairHunks.h"
#include "ScreenKit/QelColors.h"
#include "ScreenKit/QelRepairTextButton_p.h"
#include "ScreenKit/QelTextColor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace DesktopWorkspace {

namespace {

using DesignSystem::CraftelColor;
using DesignSystem::CraftelDynamicColor;

// One removed or added line on its colour at 10%.
class HunkLine : public QWidget
{
public:
    HunkLine(bool added, const QString &line, QWidget *parent)
        : QWidget(parent)
        , m_color(added ? CraftelColor::success : CraftelColor::danger)
    {
        setObjectName(added ? QStringLiteral("tool.fixInput.addedLine") : QStringLiteral("tool.fixInput.removedLine"));
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(6, 2, 6, 2);
        layout->setSpacing(6);
        const QFont font = DesignSystem::CraftelFont::monospaced(12);
        auto *marker = qelTextLabel(added ? QStringLiteral("+") : QStringLiteral("\u2212"), font, m_color, this);
        marker->setFixedWidth(12);
        marker->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        layout->addWidget(marker, 0, Qt::AlignTop);
        auto *text = qelTextLabel(line.isEmpty() ? QStringLiteral(" ") : line, font, m_color, this);
        text->setObjectName(QStringLiteral("tool.fixInput.lineText"));
        // The Ignored policy drops the text's own width from the layout, so a long line can't
        // widen the review, whose horizontal scroll bar is off.
        text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        text->setMinimumWidth(0);
        // The full text is kept apart because resizeEvent overwrites the label with a shortened
        // copy, and a line cut from that copy could not grow back when the widget widens.
        m_full = text->text();
        m_text = text;
        layout->addWidget(text, 1, Qt::AlignTop);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), m_color.withOpacity(0.10));
    }

    // The layout has already handled the resize when this runs, so the label's width is the new
    // one.
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        // One line, cut at its end.
        m_text->setText(m_text->fontMetrics().elidedText(m_full, Qt::ElideRight, std::max(0, m_text->width())));
    }

private:
    CraftelDynamicColor m_color;
    QString m_full;
    QLabel *m_text = nullptr;
};

// The lines of one hunk, clipped to a rounded rectangle.
class HunkLines : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // Paints nothing, so the one-pixel gaps between the lines show what lies behind.
    void paintEvent(QPaintEvent *) override {}
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 6, 6);
        // A mask clips the child lines as well, which a rounded shape painted here would not; it
        // is tied to the size, so every resize builds it again.
        setMask(QRegion(path.toFillPolygon().toPolygon()));
    }
};

} // namespace

QelRepairReview::QelRepairReview(const QelInputRepairProposal &proposal, Approve onApprove, QWidget *parent)
    : QScrollArea(parent)
{
    setObjectName(QStringLiteral("tool.fixInput.review"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setMaximumHeight(heightLimit);
    viewport()->setAutoFillBackground(false);

    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // A role heading serves only to tell several changes apart: a single change gets none, two get
    // one each.
    const bool headed = proposal.changes.size() >= 2;
    for (const QelInputRepairProposal::Change &change : proposal.changes) {
        if (headed) {
            auto *header = qelTextLabel(QelAISource::label(change.role), DesignSystem::CraftelFont::system(12, QFont::DemiBold),
                                        CraftelColor::tertiaryText, content);
            header->setObjectName(QStringLiteral("tool.fixInput.reviewHeader"));
            column->addWidget(header);
        }
        for (const QelRepairHunks::Hunk &hunk : QelRepairHunks::hunks(change.before, change.after)) {
            auto *row = new QWidget(content);
            row->setObjectName(QStringLiteral("tool.fixInput.hunk"));
            auto *rowLayout = new QHBoxLayout(row);
            rowLayout->setContentsMargins(0, 0, 0, 0);
            rowLayout->setSpacing(10);
            auto *lines = new HunkLines(row);
            auto *linesLayout = new QVBoxLayout(lines);
            linesLayout->setContentsMargins(0, 0, 0, 0);
            linesLayout->setSpacing(1);
            for (const QString &line : hunk.removed)
                linesLayout->addWidget(new HunkLine(false, line, lines));
            for (const QString &line : hunk.added)
                linesLayout->addWidget(new HunkLine(true, line, lines));
            rowLayout->addWidget(lines, 1, Qt::AlignTop);
            // Copies for the button's lambda, which runs after the loop's references are gone. The
            // hunks are cut for each change on its own, so the id is sent together with the role.
            const QelAISource::Role role = change.role;
            const int id = hunk.id;
            auto *approve = new QelRepairTextButton(QStringLiteral("Approve"),
                                                    DesignSystem::CraftelFont::system(12, QFont::DemiBold),
                                                    QelChromeColors::currentAccent(),
                                                    [onApprove, role, id] {
                                                        if (onApprove)
                                                            onApprove(role, id);
                                                    },
                                                    row);
            approve->setObjectName(QStringLiteral("tool.fixInput.approveHunk"));
            rowLayout->addWidget(approve, 0, Qt::AlignTop);
            column->addWidget(row);
        }
    }
    // Takes up spare height, so a few short rows stay at the top instead of spreading out.
    column->addStretch(1);
    // setWidget takes ownership of the content, which was made without a parent, and it comes
    // after the layout is in place, as QScrollArea requires.
    setWidget(content);
    // The banner's tint shows through: setWidget makes the content opaque.
    content->setAutoFillBackground(false);
}

QSize QelRepairReview::sizeHint() const
{
    // Without a content widget the size is the invalid (-1, -1), which passes through unchanged.
    // Content 300 high gives 240, content 100 high gives 100.
    const QSize content = widget() ? widget()->sizeHint() : QSize();
    return QSize(content.width(), std::min(content.height(), heightLimit));
}

} // namespace DesktopWorkspace
