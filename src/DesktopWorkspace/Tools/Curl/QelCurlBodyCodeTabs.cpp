/*
 * Builds the Body and Code tabs as fresh widget trees from the model's present state; the two
 * functions keep nothing between calls. For the body, View::bodyKind picks one kind, which both
 * marks the bar and selects the content below it: an empty state, a code view or a form table. The
 * code tab puts a column of targets beside the generated text, and both tabs draw text through
 * codeOf, which shortens what is too long. Controls only write settings to the model; they do not
 * update the tab themselves, since the inspection view rebuilds it when the model reports a
 * change.
 */
#include "DesktopWorkspace/Tools/Curl/QelCurlBodyCodeTabs.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "Engines/Curl/QelCurlCode.h"
#include "ScreenKit/QelCodeView.h"
#include "ScreenKit/QelColors.h"
#include "ScreenKit/QelEmptyState.h"
#include "ScreenKit/QelLargeTextPreview.h"
#include "ScreenKit/QelLayout.h"
#include "ScreenKit/QelPopupChip.h"
#include "DesktopWorkspace/Tools/Curl/QelCurlEdge.h"
#include "DesktopWorkspace/Tools/Curl/QelCurlInspectionView.h"
#include "DesktopWorkspace/Tools/Curl/QelCurlLink.h"
#include "DesktopWorkspace/Tools/Curl/QelCurlModel.h"
#include "DesktopWorkspace/Tools/Network/QelNetworkKitViews.h"
#include "HostPlatform/Text.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace DesktopWorkspace {

namespace {

using DesignSystem::CraftelColor;
using View = QelCurlInspectionView;

// bodyBar compares a label's position here with the numeric value of View::BodyKind, so this order
// and the enum's must stay the same.
const QStringList kindLabels{u"none"_s, u"form-data"_s, u"urlencoded"_s, u"raw"_s, u"binary"_s};

// One body kind of the bar: a ring, thick in the accent for the request's kind, and its label.
class KindIndicator : public QWidget
{
public:
    // The selection is fixed for the widget's life; a change of kind comes with a new bar. The
    // "selected" property only exposes the state, as painting reads the member.
    KindIndicator(const QString &label, bool selected, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_label(label)
        , m_selected(selected)
    {
        setObjectName(u"curl.body.kind."_s + label);
        setProperty("selected", selected);
        setAccessibleName(label);
        setFont(DesignSystem::CraftelFont::system(12));
    }
    QSize sizeHint() const override
    {
        // Ring 13, gap 5, then the label. The extra 1 makes up for the cut to int: a label 30.6
        // wide gives 49.6, kept as 49, which leaves 31 after the text's start at 18.
        return {int(13 + 5 + QFontMetricsF(font()).horizontalAdvance(m_label) + 1), 18};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal stroke = m_selected ? 4 : 1;
        // The rectangle is drawn in by half the stroke on each side, so both rings measure 13
        // across outside. With stroke 4 it starts at 2 and is 9 wide; with stroke 1 it starts at
        // 0.5 and is 12 wide.
        const QRectF ring(stroke / 2, (height() - 13) / 2.0 + stroke / 2, 13 - stroke, 13 - stroke);
        painter.setPen(QPen(QColor(m_selected ? Qel::accentValue : Qel::fieldBorder), stroke));
        painter.drawEllipse(ring);
        painter.setPen(QColor(m_selected ? CraftelColor::primaryText : Qel::mutedText));
        painter.drawText(QRectF(18, 0, width() - 18, height()), Qt::AlignLeft | Qt::AlignVCenter, m_label);
    }

private:
    QString m_label;
    bool m_selected;
};

// A code target of the Code tab: the title on the accent while selected.
class TargetButton : public QAbstractButton
{
public:
    // The checked state mirrors the selection for accessibility and lookups, while painting uses
    // m_selected.
    TargetButton(const QString &title, bool selected, QWidget *parent = nullptr)
        : QAbstractButton(parent)
        , m_selected(selected)
    {
        setText(title);
        setObjectName(u"curl.code."_s + title);
        setCheckable(true);
        setChecked(selected);
        setFont(DesignSystem::CraftelFont::system(12.5));
        setCursor(Qt::PointingHandCursor);
    }
    QSize sizeHint() const override { return {150, 26}; }
    // Left empty so that a click does not toggle the check mark. The state follows the model's
    // target, and clicking the current target would otherwise uncheck it.
    void nextCheckState() override {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (m_selected) {
            QPainterPath shape;
            shape.addRoundedRect(QRectF(rect()), 6, 6);
            painter.fillPath(shape, QColor(Qel::accentValue));
        }
        painter.setPen(m_selected ? QColor(Qt::white) : QColor(CraftelColor::primaryText));
        painter.drawText(QRectF(rect()).adjusted(8, 0, -8, 0), Qt::AlignLeft | Qt::AlignVCenter, text());
    }
    bool hitButton(const QPoint &) const override { return true; }

private:
    bool m_selected;
};

// A code view of `text`; a text too long to lay out shows its beginning, with the note that
// says so under it (the card's copy still takes the whole text).
QWidget *codeOf(const QString &text, const QelCodeLine::Kind &kind, const QString &name,
                const std::function<QelLineTints(const QString &)> &tints = {})
{
    // A short text is returned as the bare code view; a long one is wrapped in a box with a note
    // below. The given name is on the code view in both cases.
    const bool large = QelLargeTextPreview::isLarge(text);
    const QString shown = large ? QelLargeTextPreview::preview(text) : text;
    // Tints are computed from the shown text and not the full one, so their line numbers belong to
    // lines that are really laid out.
    auto *view = new QelCodeView(QelCodeLine::lines(shown, kind), tints ? tints(shown) : QelLineTints());
    view->setObjectName(name);
    if (!large)
        return view;
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(view, 1);
    // The whole size is counted on the pool: counting megabytes would hold the tab's first frame.
    auto *note = new QelNetSmall(QelLargeTextPreview::note(HostPlatform::Text::utf8Length(shown), std::nullopt));
    note->setObjectName(u"curl.largeNote"_s);
    // The worker is a child of the note and goes away with it when the tab is replaced. Until its
    // result arrives the note gives a figure based on the shown part alone.
    auto *counted = new QelLatestWork<QString>(QString(), note);
    QObject::connect(counted, &QelLatestWorkBase::valueChanged, note, [note, counted] { note->setText(counted->value()); });
    // The text is captured by value because the work runs after this function has returned.
    // QString shares its data, so this does not duplicate a large body.
    counted->submit(true, [text] { return QelLargeTextPreview::note(text); });
    note->setContentsMargins(16, 4, 16, 6);
    layout->addWidget(note);
    return box;
}

// Draws the five kinds with the request's one marked; they are indicators and cannot be clicked.
// The format chip and the flip link are added for a raw body only.
QWidget *bodyBar(QelCurlModel &model, View::BodyKind kind)
{
    auto *bar = new QelCurlEdge(QelCurlEdge::Edge::bottom, CraftelColor::hairline);
    bar->setObjectName(u"curl.body.bar"_s);
    bar->setFixedHeight(40);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 0, 16, 0);
    row->setSpacing(14);
    for (int index = 0; index < kindLabels.size(); ++index)
        row->addWidget(new KindIndicator(kindLabels[index], index == kind));
    row->addStretch(1);
    if (kind == View::raw) {
        // The chip says JSON only if the parser produced a formatted preview; without one there is
        // nothing to switch to, so the link is left out too.
        const bool json = model.parsed().bodyPreviewJSON.has_value();
        auto *chip = new QelPopupChip(json ? u"JSON"_s : u"Text"_s, std::nullopt, false);
        chip->setObjectName(u"curl.body.format"_s);
        row->addWidget(chip);
        if (json) {
            // The link's text names the form a click leads to, while its accessible description
            // names the form shown now.
            auto *flip = new QelCurlLink(model.showsRawBody() ? u"Beautify"_s : u"Original"_s, 12);
            flip->setObjectName(u"curl.body.raw"_s);
            flip->setAccessibleDescription(model.showsRawBody() ? u"Raw"_s : u"Formatted"_s);
            // The setting is read again at the click, so the handler flips the model's current
            // value and not the one from build time.
            QObject::connect(flip, &QAbstractButton::clicked, flip, [&model] { model.setShowsRawBody(!model.showsRawBody()); });
            row->addWidget(flip);
        }
    }
    return bar;
}

} // namespace

// The bar and the content come from the same kind, so they cannot disagree.
QWidget *QelCurlBodyCodeTabs::bodyTab(QelCurlModel &model, const QString &query)
{
    const QelCurlModel::Parsed &parsed = model.parsed();
    const View::BodyKind kind = View::bodyKind(parsed);
    auto *tab = new QWidget;
    tab->setObjectName(u"curl.body"_s);
    auto *layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bodyBar(model, kind));
    QWidget *content = nullptr;
    switch (kind) {
    case View::noBody:
        content = new QelEmptyState(u"curl"_s, u"No body"_s, u"Add -d, --data-raw, --json or -F to send one."_s, {}, false,
                                    new QWidget);
        break;
    case View::raw:
    case View::binary: {
        // JSON colouring needs both a preview and the formatted mode. When the user asks for the
        // original text it is drawn plain, even if it is JSON.
        const bool json = !model.showsRawBody() && parsed.bodyPreviewJSON;
        const QelCodeLine::Kind lineKind = json ? QelCodeLine::Kind(QelCodeLine::Json{}) : QelCodeLine::Plain{QelTone::Ink};
        content = codeOf(model.bodyText(), lineKind, u"curl.body.text"_s);
        break;
    }
    case View::formData:
    case View::urlencoded: {
        QList<View::TableRow> rows;
        for (const QelCurlModel::Row &row : parsed.form) {
            // The find text is matched against key, space and value as one string, so "name jo"
            // finds a field name with the value john. The multipart flag decides whether formRow
            // may read a leading @ as a file.
            if (View::passes(row.key + u' ' + row.value, query))
                rows.append(View::formRow(row, parsed.request.isMultipart));
        }
        auto *column = new QWidget;
        auto *columnLayout = new QVBoxLayout(column);
        columnLayout->setContentsMargins(16, 14, 16, 14);
        columnLayout->setSpacing(10);
        // With no row left the table is omitted and just the empty padded column remains.
        if (!rows.isEmpty())
            columnLayout->addWidget(View::table(rows, {u"Key"_s, u"Value"_s, u"Description"_s}));
        columnLayout->addStretch(1);
        content = qelVerticalScroll(column);
        content->setObjectName(u"curl.body.form"_s);
        break;
    }
    }
    layout->addWidget(content, 1);
    return tab;
}

// Puts the settings column, 170 wide, beside the code, which takes the rest of the width.
QWidget *QelCurlBodyCodeTabs::codeTab(QelCurlModel &model)
{
    auto *tab = new QWidget;
    tab->setObjectName(u"curl.code"_s);
    auto *row = new QHBoxLayout(tab);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto *targets = new QelCurlEdge(QelCurlEdge::Edge::trailing, CraftelColor::hairline);
    targets->setFixedWidth(170);
    auto *column = new QVBoxLayout(targets);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(2);
    auto *env = new QCheckBox(u"Secrets from env"_s);
    env->setObjectName(u"curl.code.env"_s);
    env->setFont(DesignSystem::CraftelFont::system(12));
    env->setContentsMargins(8, 0, 8, 8);
    // Set before the signal is connected, so showing the current value does not write it back to
    // the model.
    env->setChecked(model.envSecrets());
    QObject::connect(env, &QCheckBox::toggled, env, [&model](bool on) { model.setEnvSecrets(on); });
    column->addWidget(env);
    // The index is cast straight to a target, so the target values must run from 0 to targetCount
    // - 1 without gaps.
    for (int index = 0; index < QelCurlCode::targetCount; ++index) {
        const QString title = QelCurlCode::title(QelCurlCode::Target(index));
        auto *button = new TargetButton(title, model.codeTarget() == index);
        QObject::connect(button, &QAbstractButton::clicked, button, [&model, index] {
            // Clicking the current target leaves the model alone.
            if (model.codeTarget() != index)
                model.setCodeTarget(index);
        });
        column->addWidget(button);
    }
    column->addStretch(1);
    row->addWidget(targets);

    row->addWidget(codeOf(model.code(), QelCodeLine::Code{}, u"curl.code.text"_s, [](const QString &shown) {
                       QelLineTints tints;
                       for (const int line : QelCurlCode::sensitiveLines(shown))
                           tints.insert(line - 1, QelLineTint::hit);
                       return tints;
                   }),
                   1);
    return tab;
}

} // namespace DesktopWorkspace
