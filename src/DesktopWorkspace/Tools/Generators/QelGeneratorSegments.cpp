/*
 * Lays out one button per generator kind and passes clicks on to the owner's action. A click by
 * itself changes nothing on screen: the owner hears which kind was picked, and the row lights it
 * only when setSelected is called with it. Buttons are created in the order of the model's
 * allKinds and later found again by index, so the two lists must keep the same order and length.
 */
#include "DesktopWorkspace/Tools/Generators/QelGeneratorSegments.h"

#include "ScreenKit/QelRibbon.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QPainter>

namespace DesktopWorkspace {

namespace {

using Kind = QelGeneratorModel::Kind;

// The checked state and the face's isOn mean the same thing and are kept equal by setOn, so change
// them only through it.
class KindButton : public QAbstractButton
{
public:
    KindButton(Kind kind, QWidget *parent)
        : QAbstractButton(parent)
    {
        const QelGeneratorSegments::Face face = QelGeneratorSegments::face(kind);
        m_face.icon = face.icon;
        m_face.title = face.title;
        setObjectName(u"generator.type."_qs + QelGeneratorModel::rawValue(kind));
        setToolTip(face.name + u" · "_qs + face.subtitle);
        setAccessibleName(face.name);
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        // Makes Qt repaint on enter and leave, which paintEvent relies on because it reads
        // underMouse().
        setAttribute(Qt::WA_Hover);
    }

    void setOn(bool on)
    {
        m_face.isOn = on;
        setChecked(on);
        update();
    }

    QSize sizeHint() const override { return m_face.sizeHint().toSize(); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    // A click runs this before clicked is emitted; the default would toggle the checkable button
    // and leave isChecked out of step with the painted face.
    void nextCheckState() override {} // the ribbon's owner decides what is on

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        m_face.paint(painter, QRectF(rect()), underMouse());
    }

private:
    QelRibbonFace m_face;
};

} // namespace

QelGeneratorSegments::Face QelGeneratorSegments::face(Kind kind)
{
    switch (kind) {
    case Kind::password: return {u"Password"_qs, u"password"_qs, u"Password"_qs, u"Length & character sets"_qs};
    case Kind::lorem: return {u"Lorem"_qs, u"article"_qs, u"Lorem ipsum"_qs, u"Placeholder paragraphs"_qs};
    case Kind::fakeData: return {u"Fake data"_qs, u"person"_qs, u"Fake data"_qs, u"Names, emails, phones"_qs};
    case Kind::numbers: return {u"Numbers"_qs, u"_123"_qs, u"Numbers"_qs, u"Random integers"_qs};
    case Kind::uuid: return {u"UUID"_qs, u"fingerprint"_qs, u"UUID"_qs, u"v4, v7, NIL"_qs};
    case Kind::ulid: return {u"ULID"_qs, u"fingerprint"_qs, u"ULID / NanoID"_qs, u"Short, sortable IDs"_qs};
    case Kind::string: return {u"String"_qs, u"text_fields"_qs, u"Random String"_qs, u"Alphanumeric, hex, custom"_qs};
    case Kind::secret: return {u"Secret"_qs, u"key"_qs, u"Secret / API Key"_qs, u"128–512-bit tokens"_qs};
    case Kind::hmac: return {u"HMAC"_qs, u"hash"_qs, u"HMAC"_qs, u"Keyed signatures"_qs};
    }
    // Reached only by a value outside the cases above, which gets empty strings. With no default
    // label, compilers can warn when a new kind lacks a case.
    return {};
}

QelGeneratorSegments::QelGeneratorSegments(Kind selected, std::function<void(Kind)> action, QWidget *parent)
    : QWidget(parent)
    , m_selected(selected)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    for (Kind kind : QelGeneratorModel::allKinds) {
        auto *button = new KindButton(kind, this);
        button->setOn(kind == selected);
        // Each connection holds its own copy of the action and its kind, so nothing here depends
        // on the constructor's arguments afterwards.
        connect(button, &QAbstractButton::clicked, this, [action, kind] { action(kind); });
        row->addWidget(button, 0, Qt::AlignVCenter);
        m_buttons.append(button);
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void QelGeneratorSegments::setSelected(Kind kind)
{
    m_selected = kind;
    // Visits every button, so the old selection goes off as the new one goes on. The cast holds
    // because the constructor appends nothing but KindButtons. The action is not called, so an
    // owner may call this while handling its own change.
    for (qsizetype i = 0; i < m_buttons.size(); ++i)
        static_cast<KindButton *>(m_buttons.at(i))->setOn(QelGeneratorModel::allKinds.at(size_t(i)) == kind);
}

QAbstractButton *QelGeneratorSegments::button(Kind kind) const
{
    for (qsizetype i = 0; i < m_buttons.size(); ++i) {
        if (QelGeneratorModel::allKinds.at(size_t(i)) == kind)
            return m_buttons.at(i);
    }
    // A kind that is not in allKinds has no button.
    return nullptr;
}

} // namespace DesktopWorkspace
