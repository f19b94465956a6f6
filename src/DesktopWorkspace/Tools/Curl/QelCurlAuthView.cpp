/*
 * Builds the Auth tab in one pass: the constructor takes a single snapshot of the model's
 * credential summary and lays out a narrow column naming the credential type beside a scrolling
 * column of details. The kind in that snapshot picks which rows appear, and the helpers above the
 * constructor supply the label rows, the masked frame and the claim list. Nothing here listens for
 * model changes, so a newer credential needs a new view, which the inspection view makes when its
 * content key changes. The JWT link is the one control that calls back into the model.
 */
#include "DesktopWorkspace/Tools/Curl/QelCurlAuthView.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "ScreenKit/QelColors.h"
#include "ScreenKit/QelKVList.h"
#include "ScreenKit/QelLayout.h"
#include "ScreenKit/QelSecretField.h"
#include "DesktopWorkspace/Tools/Curl/QelCurlEdge.h"
#include "DesktopWorkspace/Tools/Curl/QelCurlLink.h"
#include "DesktopWorkspace/Tools/Curl/QelCurlModel.h"
#include "DesktopWorkspace/Tools/Network/QelNetworkKitViews.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace DesktopWorkspace {

namespace {

using DesignSystem::CraftelColor;
using Kind = QelCurlAuthInfo::Kind;

// A rounded box: filled (the type pill) or outlined (the masked value's field frame).
class Frame : public QWidget
{
public:
    // No fill selects the outlined look, so the optional picks the style as well as the colour.
    Frame(std::optional<DesignSystem::CraftelDynamicColor> fill, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_fill(fill)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // The 0.25 inset is half the 0.5 pen: a pen is centred on its path, so the stroke covers 0
        // to 0.5 and is not cut off at the widget's edge.
        shape.addRoundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), 7, 7);
        if (m_fill) {
            painter.fillPath(shape, QColor(*m_fill));
        } else {
            painter.fillPath(shape, QColor(CraftelColor::surface));
            painter.setPen(QPen(QColor(Qel::fieldBorder), 0.5));
            painter.drawPath(shape);
        }
    }

private:
    std::optional<DesignSystem::CraftelDynamicColor> m_fill;
};

// Pairs a label of fixed 90 width with a value that takes the remaining width, so values line up
// from row to row. The row has no parent until the caller puts it in a layout.
QWidget *fieldRow(const QString &label, QWidget *value)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    auto *key = qelNetLabel(label, DesignSystem::CraftelFont::system(12.5), CraftelColor::tertiaryText);
    key->setObjectName(u"curl.auth.label"_s);
    key->setFixedWidth(90);
    layout->addWidget(key);
    layout->addWidget(value, 1);
    return row;
}

QWidget *maskedField(const QString &value)
{
    auto *frame = new Frame(std::nullopt);
    frame->setFixedHeight(28);
    auto *layout = new QHBoxLayout(frame);
    layout->setContentsMargins(8, 0, 2, 0);
    // The last argument is the reveal time, 15 seconds. The stretch after this widget keeps it at
    // the left of the frame.
    auto *masked = new QelMaskedValue(value, true, 0, 15);
    masked->setObjectName(u"curl.auth.secret"_s);
    layout->addWidget(masked);
    layout->addStretch(1);
    return frame;
}

// Lists the signing algorithm first, then the claims in the order the token holds them.
QWidget *claimList(const QelCurlToken &token)
{
    QList<QelKV> items{QelKV::row(u"alg"_s, token.algorithm, true, std::nullopt, true, std::nullopt)};
    for (const QelCurlClaim &claim : token.claims) {
        std::optional<DesignSystem::CraftelDynamicColor> color;
        // Only exp is coloured, by the token's expired flag; the other claims leave the colour
        // unset.
        if (claim.key == u"exp")
            color = token.expired ? CraftelColor::dangerText : CraftelColor::successText;
        // A claim 1700000000 with the hint "in 2 h" shows as "1700000000 · in 2 h". The bare value
        // is passed separately as the row's last argument, without the hint.
        const QString shown = claim.hint.isEmpty() ? claim.value : claim.value + u" \u00b7 "_s + claim.hint;
        items.append(QelKV::row(claim.key, shown, true, color, true, claim.value));
    }
    auto *list = new QelKVList(items, 90, false);
    list->setObjectName(u"curl.auth.claims"_s);
    return list;
}

} // namespace

// The model is used by reference, also from the link's click handler, so it must outlive this
// view.
QelCurlAuthView::QelCurlAuthView(QelCurlModel &model, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"curl.auth"_s);
    const QelCurlAuthInfo info = model.authInfo();
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto *type = new QelCurlEdge(QelCurlEdge::Edge::trailing, CraftelColor::hairline);
    // The two columns share the width 1 to 2, and these limits then bound the left one. At 720
    // wide it gets 240; at 1200 its third would be 400 and is held to 300, the rest going to the
    // details.
    type->setMaximumWidth(300);
    type->setMinimumWidth(200);
    auto *typeLayout = new QVBoxLayout(type);
    typeLayout->setContentsMargins(16, 16, 16, 16);
    typeLayout->setSpacing(8);
    typeLayout->addWidget(new QelNetSection(u"Auth Type"_s));
    auto *pill = new Frame(CraftelColor::chipFill);
    pill->setObjectName(u"curl.auth.type"_s);
    pill->setFixedHeight(30);
    auto *pillLayout = new QHBoxLayout(pill);
    pillLayout->setContentsMargins(10, 0, 10, 0);
    auto *title = qelNetLabel(info.title, DesignSystem::CraftelFont::system(13, QFont::Medium), CraftelColor::primaryText);
    title->setObjectName(u"curl.auth.title"_s);
    pillLayout->addWidget(title);
    pillLayout->addStretch(1);
    typeLayout->addWidget(pill);
    typeLayout->addStretch(1);
    row->addWidget(type, 1);

    auto *details = new QWidget;
    auto *layout = new QVBoxLayout(details);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);
    if (info.kind == Kind::none) {
        layout->addWidget(new QelNetNote(DesignSystem::CraftelStatusGlyph::Kind::info, u"No credentials in this command."_s));
        layout->addWidget(new QelNetSmall(u"Authorization, -u, --oauth2-bearer, API-key headers and token cookies show here."_s));
    } else if (info.kind == Kind::basic) {
        auto *user = new QelNetValueField(info.username, QString(), true, std::nullopt);
        user->setObjectName(u"curl.auth.username"_s);
        layout->addWidget(fieldRow(u"Username"_s, user));
        layout->addWidget(fieldRow(u"Password"_s, maskedField(info.password)));
        layout->addWidget(new QelNetSection(u"Sent as"_s));
        auto *sent = new QelNetValueField(info.sentAs, QString(), true, QelNetColors::cardFill);
        sent->setObjectName(u"curl.auth.sentAs"_s);
        layout->addWidget(new QelNetCard(QelNetColors::cardFill, sent));
    } else {
        // The row is named "Token" for a bearer credential and after the summary's title for the
        // other kind; any remaining kind uses the name of the header that carries it.
        const QString label = info.kind == Kind::bearer ? u"Token"_s : info.kind == Kind::other ? info.title : info.header;
        layout->addWidget(fieldRow(label, maskedField(info.secret)));
        // The token is optional: a secret without a decoded JWT gets just its masked row, with no
        // claims and no link.
        if (info.token) {
            layout->addWidget(new QelNetSection(u"Decoded JWT"_s));
            layout->addWidget(new QelNetCard(QelNetColors::cardFill, claimList(*info.token)));
            auto *open = new QelCurlLink(u"Open in JWT Decoder"_s, 12.5);
            open->setObjectName(u"curl.auth.openJWT"_s);
            // The raw token is copied into the handler because the summary is local to this
            // constructor. The model's callback is looked up at click time, so it may be set after
            // the view is built; while it is unset a click does nothing.
            connect(open, &QAbstractButton::clicked, this, [&model, raw = info.token->raw] {
                if (model.onOpenJWT())
                    model.onOpenJWT()(raw);
            });
            layout->addWidget(open, 0, Qt::AlignLeft);
        }
    }
    // Warnings are shown only beside a credential. Any tone other than info gets the warning
    // glyph.
    if (info.kind != Kind::none) {
        for (const auto &[tone, text] : info.warnings) {
            auto *note = new QelNetNote(tone == QelCurlAuthInfo::Tone::info ? DesignSystem::CraftelStatusGlyph::Kind::info
                                                                            : DesignSystem::CraftelStatusGlyph::Kind::warning,
                                        text);
            note->setObjectName(u"curl.auth.warning"_s);
            layout->addWidget(note);
        }
    }
    // The stretch takes the spare height, so the rows stay packed at the top.
    layout->addStretch(1);
    row->addWidget(qelVerticalScroll(details), 2);
}

} // namespace DesktopWorkspace
